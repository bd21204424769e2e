/*
 * Turns pointer moves into docked window positions. The primary screen's panel is inferred from
 * the gap between its full and available geometry. The grab point of the one drag lives in a
 * process-wide state. dockMove converts the pointer into a displacement and the snap distance from
 * twips to pixels, then applies dockPosition in coordinates relative to the screen.
 * setDockDrag(true, …) must come first, or dockMove does nothing.
 */
#include "windows/DockRules.h"

#include "platform/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstdint>

namespace DockRules {

namespace {

// The drag in progress; the grab point is held as 16-bit integers, clamped by toShort.
struct DragState {
    bool dragging = false;
    int16_t grabX = 0;
    int16_t grabY = 0;
};

// A function-local static, created on first use and shared by every window.
DragState& drag()
{
    static DragState state;
    return state;
}

// Rounds to nearest in the current rounding mode (normally ties to even, so 12.5 gives 12) and
// clamps to the int16 range, so 40000.4 gives 32767.
int16_t toShort(double value)
{
    const double rounded = std::nearbyint(value);
    if (rounded > INT16_MAX)
        return INT16_MAX;
    if (rounded < INT16_MIN)
        return INT16_MIN;
    return static_cast<int16_t>(rounded);
}

struct Screen {
    QRect geometry;
    TaskbarRect taskbar;
};

Screen primaryScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the empty geometry makes dockMove do nothing and getTaskbarHeight
    // answer 0.
    if (screen == nullptr)
        return {};
    return {screen->geometry(), taskbarOf(screen->geometry(), screen->availableGeometry())};
}

}  // namespace

TaskbarRect taskbarOf(const QRect& screenGeometry, const QRect& availableGeometry)
{
    const int width = screenGeometry.width();
    const int height = screenGeometry.height();
    // An available area that is missing or lies outside the screen yields no panel rather than a
    // negative thickness.
    if (availableGeometry.isEmpty() || !screenGeometry.contains(availableGeometry))
        return {};
    // QRect's right and bottom are inclusive, so these differences are gap widths: on a 1080-high
    // screen whose available area ends at y 1039, bottom is 1079 - 1039 = 40, giving {0, 1040,
    // width, 1080}.
    const int bottom = screenGeometry.bottom() - availableGeometry.bottom();
    const int top = availableGeometry.top() - screenGeometry.top();
    const int left = availableGeometry.left() - screenGeometry.left();
    const int right = screenGeometry.right() - availableGeometry.right();
    if (bottom > 0)
        return {0, height - bottom, width, height};
    if (top > 0)
        return {0, 0, width, top};
    if (left > 0)
        return {0, 0, left, height};
    if (right > 0)
        return {width - right, 0, width, height};
    return {};
}

int bottomPanelHeight(const TaskbarRect& taskbar, const QSize& screen)
{
    // Thickness is the screen height minus the panel's top, e.g. 1080 - 1040 = 40.
    const bool spansWidth = taskbar.left < 1 && taskbar.right >= screen.width();
    if (!spansWidth || taskbar.top <= 0)
        return 0;
    return screen.height() - taskbar.top;
}

QPoint dockPosition(const QRect& window, const QPoint& displacement, const QSize& screen, const TaskbarRect& taskbar,
                    int taskbarHeight, int snap)
{
    // Each rule puts one coordinate on an edge and lets the other follow the pointer only if the
    // window then stays fully on the screen; otherwise that coordinate keeps the window's old
    // value.
    const int W = window.width();
    const int H = window.height();
    const int SW = screen.width();
    const int SH = screen.height();
    const int nL = window.x() + displacement.x();
    const int nT = window.y() + displacement.y();
    int L = window.x();
    int T = window.y();
    const auto freeHorizontal = [&] {
        if (nL >= 0 && nL + W <= SW)
            L = nL;
    };
    // bound is the lowest usable y: the screen's height, less the bottom panel when there is one.
    const auto freeVertical = [&](int bound) {
        if (nT >= 0 && nT + H <= bound)
            T = nT;
    };
    const auto followPointer = [&] {
        L = nL;
        T = nT;
    };
    // With a panel at a side the side edges are tested first, then the top and bottom ones.
    const auto verticalRule = [&] {
        if (nT < snap) {
            T = 0;
            freeHorizontal();
        } else if (nT + H > SH - snap) {
            T = SH - H;
            freeHorizontal();
        } else {
            followPointer();
        }
    };

    const TaskbarRect& R = taskbar;
    const bool spansWidth = R.left < 1 && R.right >= SW;
    // Bottom panel: with SH 1080, H 116, Hb 40 and snap 10, nT 930 gives 930 + 116 = 1046 > 1030,
    // so T = 1080 - 116 - 40 = 924, just above the panel.
    if (spansWidth && R.top > 0) {
        const int Hb = taskbarHeight;
        if (nT < snap) {
            T = 0;
            freeHorizontal();
        } else if (nT + H > SH - snap - Hb) {
            T = SH - H - Hb;
            freeHorizontal();
        } else if (nL < snap) {
            L = 0;
            freeVertical(SH - Hb);
        } else if (nL + W > SW - snap) {
            L = SW - W;
            freeVertical(SH - Hb);
        } else {
            followPointer();
        }
    } else if (spansWidth) {
        if (nT <= R.bottom + snap) {
            T = R.bottom;
            freeHorizontal();
        } else if (nT + H > SH - snap) {
            T = SH - H;
            freeHorizontal();
        } else if (nL < snap) {
            L = 0;
            freeVertical(SH);
        } else if (nL + W > SW - snap) {
            L = SW - W;
            freeVertical(SH);
        } else {
            followPointer();
        }
    } else if (R.left < 1) {
        // A left panel that does not start at the top is not one the rules know: the window stays put.
        if (R.top > 0)
            return window.topLeft();
        // With no panel at all (every edge zero) this branch runs with R.right 0, so the left snap
        // edge is the screen's own.
        if (nL < R.right + snap) {
            L = R.right;
            freeVertical(SH);
        } else if (nL + W > SW - snap) {
            L = SW - W;
            freeVertical(SH);
        } else {
            verticalRule();
        }
    } else {
        // Right panel: the right snap edge moves in by its width, e.g. 1920 - 1880 = 40.
        const int Wt = R.right - R.left;
        if (nL < snap) {
            L = 0;
            freeVertical(SH);
        } else if (nL + W > SW - Wt - snap) {
            L = SW - Wt - W;
            freeVertical(SH);
        } else {
            verticalRule();
        }
    }
    return {L, T};
}

void setDockDrag(bool dragOn, double x, double y)
{
    DragState& state = drag();
    state.dragging = dragOn;
    // Ending a drag keeps the old grab point, which is read only while dragging.
    if (dragOn) {
        state.grabX = toShort(x);
        state.grabY = toShort(y);
    }
}

bool isDockDragging()
{
    return drag().dragging;
}

void dockMove(QWidget& window, Qt::MouseButtons buttons, double x, double y, int snapTwips)
{
    const DragState& state = drag();
    // A move with no drag started, or with any other button combination such as left plus right,
    // is ignored.
    if (!state.dragging || buttons != Qt::LeftButton)
        return;
    const Screen screen = primaryScreen();
    if (screen.geometry.isEmpty())
        return;
    const double twipsPerPixel = WindowPlacement::twipsPerPixel(&window);
    // For example, 150 twips at 15 twips per pixel gives a 10-pixel snap distance.
    const int snap = static_cast<int>(std::lround(snapTwips / twipsPerPixel));
    const QSize size = screen.geometry.size();
    const QPoint origin = screen.geometry.topLeft();
    // The pointer is given within the window, so its change from the grab point is how far the
    // window would move.
    const QPoint displacement(static_cast<int>(std::lround(x)) - state.grabX,
                              static_cast<int>(std::lround(y)) - state.grabY);
    // dockPosition works relative to the screen's top-left corner, so the origin is subtracted
    // here and added back when moving.
    const QRect place(window.pos() - origin, window.size());
    const QPoint moved =
        dockPosition(place, displacement, size, screen.taskbar, bottomPanelHeight(screen.taskbar, size), snap);
    // The window is moved only when the rules change its place.
    if (moved != place.topLeft())
        window.move(moved + origin);
}

int getTaskbarHeight()
{
    const Screen screen = primaryScreen();
    const int pixels = bottomPanelHeight(screen.taskbar, screen.geometry.size());
    // Scaled with the twips-per-pixel WindowPlacement gives without a window; 0 when there is no
    // bottom panel.
    return static_cast<int>(std::lround(pixels * WindowPlacement::twipsPerPixel()));
}

}  // namespace DockRules
