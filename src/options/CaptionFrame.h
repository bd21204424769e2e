#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// A captioned group frame that draws itself: a caption bar across the top (a gradient by default), the
// caption on it and an outline around the whole. It holds the controls placed inside it, and reports
// presses, clicks and double clicks on the bar apart from those elsewhere.
class CaptionFrame : public QWidget {
    Q_OBJECT
public:
    explicit CaptionFrame(QWidget* parent = nullptr);
    CaptionFrame(const QString& caption, QWidget* parent);

    QString caption() const { return m_caption; }
    int alignment() const { return m_alignment; }
    qint64 barColor() const { return m_barColor; }
    bool useGradient() const { return m_useGradient; }
    QColor outLineColor() const { return m_outLineColor; }
    int outLineStyle() const { return m_outLineStyle; }
    // The bar height the caption font gives: its text height plus one.
    int barHeight() const;

    void setCaption(const QString& caption);
    void setAlignment(int alignment);
    // 0x00BBGGRR, as the settings write colours.
    void setBarColor(qint64 bgr);
    void setUseGradient(bool use);
    void setOutLineColor(const QColor& color);
    // The pen styles 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 invisible, 6 inside frame.
    void setOutLineStyle(int style);

    void paint(QPainter& painter) const;

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    void barMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    void clicked();
    void barClick();
    void doubleClicked();
    void barDoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString m_caption = QStringLiteral("CoolXPFrame");
    int m_alignment = 0;
    qint64 m_barColor = 0xFF0000;
    bool m_useGradient = true;
    QColor m_outLineColor;
    int m_outLineStyle = 0;
    bool m_barPressed = false;
    // The release that ends a double click is not another click.
    bool m_afterDoubleClick = false;
};
