#pragma once

#include "options/TabStripGeometry.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

class QPainter;

// A self-drawing row (or column) of tabs along one side of a page area. It holds no pages: its owner
// shows and hides its own pages when tabClick arrives. Properties are set in code; there is no designer.
class TabStrip : public QWidget {
    Q_OBJECT
public:
    explicit TabStrip(QWidget* parent = nullptr);

    int tabs() const { return m_layout.tabs; }
    int selectedTab() const { return m_selected; }
    int tabsWidth() const { return m_layout.tabsWidth; }
    int tabsHeight() const { return m_layout.tabsHeight; }
    int style() const { return m_layout.style; }
    int captionAlignment() const { return m_alignment; }
    bool useFocusRect() const { return m_useFocusRect; }
    QString caption(int index) const;
    QFont tabFont() const { return m_tabFont; }
    QFont tabFontActive() const { return m_tabFontActive; }

    // Always reports tabClick, even when the selection stays; out-of-range values are brought into range.
    void setSelectedTab(int tab);
    // Ignored below 1; captions are kept or added empty; a selection beyond the new count follows it.
    void setTabs(int count);
    void setTabsWidth(int width);
    void setTabsHeight(int height);
    // Values outside 0-7 (style) or 0-8 (alignment) are ignored.
    void setStyle(int style);
    void setCaptionAlignment(int alignment);
    void setUseFocusRect(bool use);
    void setCaption(int index, const QString& text);
    void setTabFont(const QFont& font);
    void setTabFontActive(const QFont& font);
    void setTabColor(const QColor& color);
    void setTabColorActive(const QColor& color);
    void setTextColor(const QColor& color);
    void setTextColorActive(const QColor& color);

    TabStripGeometry::Layout layout() const;
    // Draws the whole strip; the widget paints through it and tests render it into an image.
    void paint(QPainter& painter) const;

signals:
    void tabClick(int oldTab, int newTab);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void paintTab(QPainter& painter, int index) const;

    TabStripGeometry::Layout m_layout;
    int m_selected = 1;
    int m_alignment = 4;
    bool m_useFocusRect = false;
    QStringList m_captions;
    QFont m_tabFont;
    QFont m_tabFontActive;
    QColor m_tabColor;
    QColor m_tabColorActive;
    QColor m_textColor;
    QColor m_textColorActive;
};
