#pragma once

#include <QWidget>

class QPainter;

// A square of one colour with a thin outline; a click on it asks for another colour.
class ColorSwatch : public QWidget {
    Q_OBJECT
public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    qint64 color() const { return m_color; }
    // 0x00BBGGRR.
    void setColor(qint64 bgr);
    void paint(QPainter& painter) const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qint64 m_color = 0;
};
