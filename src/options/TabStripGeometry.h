#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

// Where the tab strip's tabs, page area and captions lie, and how clicks and keys move its selection.
// All in pixels; tabs are counted from 1.
namespace TabStripGeometry {

// A rectangle by its edges. Drawing treats right and bottom as exclusive; hit tests include them.
struct Edges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool contains(const QPoint& point) const
    {
        return left <= point.x() && point.x() <= right && top <= point.y() && point.y() <= bottom;
    }
    friend bool operator==(const Edges&, const Edges&) = default;
};

struct Layout {
    QSize size;
    int tabs = 2;
    int tabsWidth = 70;
    int tabsHeight = 20;
    int style = 0;  // 0-7: the side the tabs lie on and the end they start from
};

// The sides of the selected tab that get a raised edge; the side touching the page stays open.
struct EdgeSides {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    friend bool operator==(const EdgeSides&, const EdgeSides&) = default;
};

// A selection change and the click it reports; newTab is the requested value, possibly out of range.
struct Selection {
    int selected = 1;
    int oldTab = 1;
    int newTab = 1;
};

constexpr bool isValidStyle(int style)
{
    return style >= 0 && style <= 7;
}
constexpr bool isValidAlignment(int alignment)
{
    return alignment >= 0 && alignment <= 8;
}

Edges pageArea(const Layout& layout);
// The drawn rectangle of tab index; neighbours share one pixel.
Edges tabRect(const Layout& layout, int index);
// Where a click selects tab index: the whole tab when it is selected, else the tab shrunk by one pixel.
Edges hitRect(const Layout& layout, int index, int selected);
EdgeSides selectedEdges(int style);
// The first tab whose hit rectangle holds the point, or nothing.
std::optional<int> hitTest(const Layout& layout, int selected, const QPoint& point);
// Top-left of a caption of the given size within a tab, for caption alignments 0-8.
QPoint captionPosition(const Edges& tab, const QSize& text, int alignment);

// The tabs' width for captions whose widest needs widestCaption pixels: the designed width, or more when the
// caption and padding at each end need it, but never more than a strip of stripWidth pixels holds for its tabs.
int fittedTabsWidth(int designWidth, int widestCaption, int padding, int stripWidth, int tabs);
// The tabs' height: the designed height, or the caption's height with padding above and below.
int fittedTabsHeight(int designHeight, int captionHeight, int padding);

// Setting the selection: brought into 1..tabs, the click reports the value asked for.
Selection select(int current, int tabs, int requested);
// Shrinking the tab count below the selection moves it to the last tab and reports that; else nothing.
std::optional<Selection> shrink(int current, int newTabs);
// The selection an arrow key asks for (Left/Up one back, Right/Down one on); nothing for other keys.
std::optional<int> keyTarget(int current, int key);

}  // namespace TabStripGeometry
