/*
 * Draws a row or column of tabs beside a page area and turns clicks and arrow keys into selection
 * changes reported through tabClick. Geometry, hit tests and selection rules come from
 * TabStripGeometry, while this widget keeps their inputs along with captions, fonts and colours.
 * Setters that accept their value call update. paint draws the background, then the page, then
 * each tab from 1 upward, and serves both paintEvent and off-screen rendering. Mouse and key input
 * both go through setSelectedTab, which clamps the index and always emits.
 */
#include "options/TabStrip.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace TabStripGeometry;

namespace {

// A one-pixel raised edge on the chosen sides: light above and left, shadow below and right.
void drawRaisedEdge(QPainter& painter, const Edges& rect, const EdgeSides& sides, const QPalette& palette)
{
    // Right and bottom are exclusive, so the lines run on the last pixel inside: for
    // Edges{0,0,71,21} they lie at x 70 and y 20.
    const int right = rect.right - 1;
    const int bottom = rect.bottom - 1;
    painter.setPen(palette.color(QPalette::Light));
    if (sides.top)
        painter.drawLine(rect.left, rect.top, right, rect.top);
    if (sides.left)
        painter.drawLine(rect.left, rect.top, rect.left, bottom);
    // The dark pen comes second, so the bottom and right lines overwrite the corner pixels they
    // share with the light lines.
    painter.setPen(palette.color(QPalette::Dark));
    if (sides.bottom)
        painter.drawLine(rect.left, bottom, right, bottom);
    if (sides.right)
        painter.drawLine(right, rect.top, right, bottom);
}

QRect toRect(const Edges& edges)
{
    // Edges keep the exclusive end, so the width is right minus left: Edges{70,0,141,21} becomes a
    // 71 by 21 QRect.
    return {edges.left, edges.top, edges.right - edges.left, edges.bottom - edges.top};
}

}  // namespace

TabStrip::TabStrip(QWidget* parent)
    : QWidget(parent)
    , m_captions{QStringLiteral("Tab 1"), QStringLiteral("Tab 2")}
    , m_tabFont(font())
    , m_tabFontActive(font())
    , m_tabColor(palette().color(QPalette::Dark))
    , m_tabColorActive(palette().color(QPalette::Button))
    , m_textColor(palette().color(QPalette::Light))
    , m_textColorActive(palette().color(QPalette::ButtonText))
{
    // Bold is flipped rather than set, so a widget font that is already bold gives a non-bold
    // active tab.
    m_tabFontActive.setBold(!m_tabFontActive.bold());
    // Focus by tab key and by click lets the arrow keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

QString TabStrip::caption(int index) const
{
    // Captions are counted from 1; index 0, or any index past the count, gives an empty string.
    return index >= 1 && index <= m_captions.size() ? m_captions.at(index - 1) : QString();
}

void TabStrip::setSelectedTab(int tab)
{
    // select clamps into 1..tabs, but the signal carries the requested value: asking for 5 with 3
    // tabs selects 3 and emits (old, 5).
    const Selection change = select(m_selected, m_layout.tabs, tab);
    m_selected = change.selected;
    update();
    emit tabClick(change.oldTab, change.newTab);
}

void TabStrip::setTabs(int count)
{
    if (count <= 0)
        return;
    m_layout.tabs = count;
    // resize keeps the leading captions and pads with empty ones, so growing the count again does
    // not bring back dropped captions.
    m_captions.resize(count);
    // The selection changes before the repaint and the signal, so slots already see the new
    // selectedTab.
    const std::optional<Selection> moved = shrink(m_selected, count);
    if (moved)
        m_selected = moved->selected;
    update();
    if (moved)
        emit tabClick(moved->oldTab, moved->newTab);
}

void TabStrip::setTabsWidth(int width)
{
    m_layout.tabsWidth = width;
    update();
}

void TabStrip::setTabsHeight(int height)
{
    m_layout.tabsHeight = height;
    update();
}

void TabStrip::setStyle(int style)
{
    if (!isValidStyle(style))
        return;
    m_layout.style = style;
    update();
}

void TabStrip::setCaptionAlignment(int alignment)
{
    if (!isValidAlignment(alignment))
        return;
    m_alignment = alignment;
    update();
}

void TabStrip::setUseFocusRect(bool use)
{
    m_useFocusRect = use;
    update();
}

void TabStrip::setCaption(int index, const QString& text)
{
    if (index < 1 || index > m_captions.size())
        return;
    m_captions[index - 1] = text;
    update();
}

void TabStrip::setTabFont(const QFont& font)
{
    m_tabFont = font;
    update();
}

void TabStrip::setTabFontActive(const QFont& font)
{
    m_tabFontActive = font;
    update();
}

void TabStrip::setTabColor(const QColor& color)
{
    m_tabColor = color;
    update();
}

void TabStrip::setTabColorActive(const QColor& color)
{
    m_tabColorActive = color;
    update();
}

void TabStrip::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void TabStrip::setTextColorActive(const QColor& color)
{
    m_textColorActive = color;
    update();
}

Layout TabStrip::layout() const
{
    Layout current = m_layout;
    current.size = size();
    return current;
}

void TabStrip::paint(QPainter& painter) const
{
    // The margin outside the page and tabs takes the parent's window colour, or this widget's own
    // when it has no parent.
    const QColor background = parentWidget() != nullptr ? parentWidget()->palette().color(QPalette::Window)
                                                        : palette().color(QPalette::Window);
    painter.fillRect(rect(), background);
    // The page is drawn first, so the selected tab's fill, which reaches one pixel into the page,
    // covers the page edge it touches.
    const Edges page = pageArea(layout());
    painter.fillRect(toRect(page), m_tabColorActive);
    drawRaisedEdge(painter, page, {true, true, true, true}, palette());
    for (int index = 1; index <= m_layout.tabs; ++index)
        paintTab(painter, index);
}

void TabStrip::paintTab(QPainter& painter, int index) const
{
    const Edges tab = tabRect(layout(), index);
    const bool selected = index == m_selected;
    if (selected) {
        painter.fillRect(toRect(tab), m_tabColorActive);
        drawRaisedEdge(painter, tab, selectedEdges(m_layout.style), palette());
        if (m_useFocusRect && hasFocus()) {
            painter.setPen(QPen(m_textColorActive, 1, Qt::DotLine));
            // Inset by two pixels from the tab: Edges{0,0,71,21} gives QRect(2,2,66,16).
            painter.drawRect(QRect(tab.left + 2, tab.top + 2, tab.right - tab.left - 5, tab.bottom - tab.top - 5));
        }
    } else {
        // Unselected tabs are filled only over their hit rectangle, one pixel inside the drawn
        // one, and get no raised edge.
        painter.fillRect(toRect(hitRect(layout(), index, m_selected)), m_tabColor);
    }
    const QFont& font = selected ? m_tabFontActive : m_tabFont;
    const QFontMetrics metrics(font);
    const QString text = caption(index);
    // The position uses the metrics of the font actually drawn, so a bold active caption is
    // aligned by its own width.
    const QPoint at = captionPosition(tab, {metrics.horizontalAdvance(text), metrics.height()}, m_alignment);
    // Printed unclipped: a caption wider than its tab runs over its neighbours.
    painter.setFont(font);
    painter.setPen(selected ? m_textColorActive : m_textColor);
    // captionPosition gives the top of the text, and drawText takes a baseline, hence the added
    // ascent.
    painter.drawText(at.x(), at.y() + metrics.ascent(), text);
}

void TabStrip::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    paint(painter);
}

void TabStrip::mousePressEvent(QMouseEvent* event)
{
    if (const std::optional<int> hit = hitTest(layout(), m_selected, event->position().toPoint()))
        setSelectedTab(*hit);
}

void TabStrip::keyPressEvent(QKeyEvent* event)
{
    // At either end the request falls outside the tabs: Left on tab 1 keeps tab 1 but emits (1,
    // 0). Keys other than the arrows go to QWidget.
    if (const std::optional<int> target = keyTarget(m_selected, event->key()))
        setSelectedTab(*target);
    else
        QWidget::keyPressEvent(event);
}

void TabStrip::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The dotted rectangle appears only while focused, so focus changes need a repaint only when
    // it is in use.
    if (m_useFocusRect)
        update();
}

void TabStrip::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (m_useFocusRect)
        update();
}
