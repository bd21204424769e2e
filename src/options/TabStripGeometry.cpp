/*
 * Computes where a tab strip's page area, tabs and captions lie from a Layout, and which tab a
 * click or an arrow key selects. It also covers how shrinking the tab count moves the selection
 * and how tab sizes grow to fit captions. Styles 0 and 1 put the tabs on top and 2 and 3 at the
 * bottom, starting from the left for 0 and 2 and from the right for 1 and 3. Styles 4 and 6 put
 * them on the left and 5 and 7 on the right, starting from the top for 4 and 5 and from the bottom
 * for 6 and 7.
 */
#include "options/TabStripGeometry.h"

#include <Qt>

#include <algorithm>

namespace TabStripGeometry {

Edges pageArea(const Layout& layout)
{
    const int w = layout.size.width();
    const int h = layout.size.height();
    Edges page{0, 0, w, h};
    // Only the side carrying tabs gives up tabsHeight or tabsWidth; styles 5, 7 and any other
    // value fall to the right-side branch.
    switch (layout.style) {
    case 0:
    case 1:
        page.top = layout.tabsHeight;
        break;
    case 2:
    case 3:
        page.bottom = h - layout.tabsHeight;
        break;
    case 4:
    case 6:
        page.left = layout.tabsWidth;
        break;
    default:
        page.right = w - layout.tabsWidth;
        break;
    }
    return page;
}

Edges tabRect(const Layout& layout, int index)
{
    const int w = layout.size.width();
    const int h = layout.size.height();
    const int c = index - 1;
    const int tw = layout.tabsWidth;
    const int th = layout.tabsHeight;
    const int n = layout.tabs;
    // Styles ending at the right or bottom leave one pixel free there, as the tabs always have.
    const int fromLeft = c * tw;
    // With w 300 and 3 tabs of width 70, tab 1 starts at 89 and tab 3 at 229, so the last tab's
    // right edge is 300.
    const int toRight = w + c * tw - n * tw - 1;
    const int fromTop = c * th;
    const int toBottom = h + c * th - n * th - 1;
    int left = 0;
    int top = 0;
    switch (layout.style) {
    case 0:
        left = fromLeft;
        break;
    case 1:
        left = toRight;
        break;
    case 2:
        left = fromLeft;
        top = h - th - 1;
        break;
    case 3:
        left = toRight;
        top = h - th - 1;
        break;
    case 4:
        top = fromTop;
        break;
    case 5:
        left = w - tw - 1;
        top = fromTop;
        break;
    case 6:
        top = toBottom;
        break;
    default:
        left = w - tw - 1;
        top = toBottom;
        break;
    }
    // Each tab is one pixel wider and taller than tabsWidth and tabsHeight, so tab 1 (0 to 71) and
    // tab 2 (70 to 141) share column 70.
    return {left, top, left + tw + 1, top + th + 1};
}

Edges hitRect(const Layout& layout, int index, int selected)
{
    Edges rect = tabRect(layout, index);
    // Hit tests include right and bottom, so unselected neighbours 0..71 and 70..141 become 1..70
    // and 71..140 and meet without gap; a selected tab keeps its full rectangle, and where it
    // overlaps an earlier tab, hitTest's loop returns the earlier one.
    if (index != selected)
        rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    return rect;
}

EdgeSides selectedEdges(int style)
{
    switch (style) {
    // Fields run left, top, right, bottom; the false one faces the page, so styles 0 and 1 leave
    // the bottom open.
    case 0:
    case 1:
        return {true, true, true, false};
    case 2:
    case 3:
        return {true, false, true, true};
    case 4:
    case 6:
        return {true, true, false, true};
    default:
        return {false, true, true, true};
    }
}

std::optional<int> hitTest(const Layout& layout, int selected, const QPoint& point)
{
    for (int index = 1; index <= layout.tabs; ++index)
        if (hitRect(layout, index, selected).contains(point))
            return index;
    return std::nullopt;
}

QPoint captionPosition(const Edges& tab, const QSize& text, int alignment)
{
    int x = tab.left + 3;
    // Alignment reads as a 3 by 3 grid: the remainder by 3 picks left, centre or right, the
    // quotient top, middle or bottom, so 4 centres both ways.
    if (alignment % 3 == 1)
        x = (tab.right - tab.left) / 2 + tab.left - text.width() / 2 - 1;
    else if (alignment % 3 == 2)
        x = tab.right - text.width() - 4;
    int y = tab.top + 2;
    if (alignment / 3 == 1)
        y = (tab.bottom - tab.top) / 2 + tab.top - text.height() / 2 - 1;
    else if (alignment / 3 == 2)
        y = tab.bottom - text.height() - 2;
    return {x, y};
}

Selection select(int current, int tabs, int requested)
{
    // max keeps the range non-empty when tabs is 0 or less, so the selection is never below 1.
    return {std::clamp(requested, 1, std::max(tabs, 1)), current, requested};
}

std::optional<Selection> shrink(int current, int newTabs)
{
    // A non-positive count changes nothing, just as setTabs ignores it.
    if (newTabs <= 0 || current <= newTabs)
        return std::nullopt;
    return Selection{newTabs, current, newTabs};
}

std::optional<int> keyTarget(int current, int key)
{
    if (key == Qt::Key_Left || key == Qt::Key_Up)
        return current - 1;
    if (key == Qt::Key_Right || key == Qt::Key_Down)
        return current + 1;
    return std::nullopt;
}

int fittedTabsWidth(int designWidth, int widestCaption, int padding, int stripWidth, int tabs)
{
    const int wanted = std::max(designWidth, widestCaption + 2 * padding);
    // Neighbouring tabs share a pixel, and the last one's right edge lies one pixel beyond its width.
    return tabs > 0 ? std::min(wanted, (stripWidth - 1) / tabs) : wanted;
}

int fittedTabsHeight(int designHeight, int captionHeight, int padding)
{
    return std::max(designHeight, captionHeight + 2 * padding);
}

}  // namespace TabStripGeometry
