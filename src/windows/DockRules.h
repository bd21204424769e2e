#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

// Magnetic docking: a dragged window snaps to the screen's edges and to the panel's inner edge, and is kept
// on the screen. One drag at a time.
namespace DockRules {

// The panel's rectangle the way the rules read it: edges, right and bottom exclusive, relative to the screen's
// top-left corner. All zero when there is no panel.
struct TaskbarRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const TaskbarRect&) const = default;
};

// The panel of a screen from its full and its available geometry: the side where the available area falls
// short, bottom first, then top, left, right (one panel, as the rules know only one).
TaskbarRect taskbarOf(const QRect& screenGeometry, const QRect& availableGeometry);
// Thickness of a panel at the bottom of the screen (0 when the panel lies elsewhere or there is none).
int bottomPanelHeight(const TaskbarRect& taskbar, const QSize& screen);

// The docking rules, on rectangles in one unit (pixels here): the window's place and size relative to the
// screen, the pointer's displacement since the grab, the screen's size, the panel, the height of a bottom panel
// and the snap distance. Answers the window's new top-left corner.
QPoint dockPosition(const QRect& window, const QPoint& displacement, const QSize& screen, const TaskbarRect& taskbar,
                    int taskbarHeight, int snap);

// Starts (true, with the pointer's place within the window in pixels) or ends (false) a docking drag.
void setDockDrag(bool drag, double x, double y);
bool isDockDragging();
// Moves a docking-dragged window while exactly the left button is held; x, y is the pointer within the window
// (pixels), snapTwips the snap distance in twips.
void dockMove(QWidget& window, Qt::MouseButtons buttons, double x, double y, int snapTwips);
// Height of a panel at the bottom of the primary screen, in twips.
int getTaskbarHeight();

}  // namespace DockRules
