/*
 * Computes window positions inside a screen's work area, either centred or beside the pointer, and
 * sets the stay-on-top flag, the hand cursor and the twips-per-pixel scale. placeWindow takes the
 * area from the reference's screen and positions the window by its frame size.
 */
#include "platform/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement {

namespace {

// With area y 0 and height 768, y 700 and height 100 overflow to 800, so y becomes 668; a window
// taller than the area is pinned to the top.
int keepInsideVertically(const QRect& area, int y, int height)
{
    const int top = area.y();
    const int bottom = area.y() + area.height();
    if (y < top)
        y = top;
    if (y + height > bottom) {
        y = bottom - height;
        if (y < top)
            y = top;
    }
    return y;
}

QScreen* screenOf(const QWidget* window)
{
    if (window != nullptr && window->screen() != nullptr)
        return window->screen();
    return QGuiApplication::primaryScreen();
}

void setTopmostFlag(QWidget& window, bool topmost)
{
    // Already in the wanted state, the flag is left alone so the native window is not re-created;
    // a topmost one is still raised.
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topmost) {
        if (topmost)
            window.raise();
        return;
    }
    const bool visible = window.isVisible();
    // Changing window flags re-creates the native window, which hides it.
    window.setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (visible)
        window.show();
    if (topmost)
        window.raise();
}

}  // namespace

QPoint placeCentred(const QRect& workArea, const QSize& size)
{
    const int left = workArea.x();
    const int right = workArea.x() + workArea.width();
    // With area (0,0,1920,1080) and size 800x600 this gives (560,240); a window wider than the
    // area starts at the left edge instead.
    int x = left + (workArea.width() - size.width()) / 2;
    int y = workArea.y() + (workArea.height() - size.height()) / 2;
    if (x < left || x + size.width() > right)
        x = left;
    return {x, keepInsideVertically(workArea, y, size.height())};
}

QPoint placeBesidePointer(const QRect& workArea, const QSize& size, const QPoint& pointer, const QRect& reference,
                          int distance)
{
    const int left = workArea.x();
    const int right = workArea.x() + workArea.width();
    const int w = size.width();
    // With the area 0 to 1920, width 300, pointer x 1800 and distance 10, the right side would end
    // at 2110, so x becomes 1800-10-300 = 1490.
    int x = pointer.x() + distance;
    if (x + w > right)
        x = pointer.x() - distance - w;
    if (x < left)
        x = left;
    if (x + w > right) {
        x = reference.x() + reference.width() - w - distance;
        if (x + w > right)
            x = right - w - distance;
        if (x < left)
            x = left;
    }
    return {x, keepInsideVertically(workArea, pointer.y() - size.height() / 2, size.height())};
}

QRect workArea(const QWidget* window)
{
    QScreen* screen = screenOf(window);
    // With no screen at all, a 1024x768 area at the origin is assumed.
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QPoint placeWindow(const QWidget& window, const QWidget* reference, int mode, int distance)
{
    const QRect area = workArea(reference != nullptr ? reference : &window);
    const QSize size = window.frameGeometry().size();
    // Only mode 4 with a reference goes beside the pointer; any other mode, or no reference,
    // centres.
    if (mode == 4 && reference != nullptr)
        return placeBesidePointer(area, size, QCursor::pos(), reference->frameGeometry(), distance);
    return placeCentred(area, size);
}

void setTopmost(QWidget& window)
{
    setTopmostFlag(window, true);
}

void setNotTopmost(QWidget& window)
{
    setTopmostFlag(window, false);
}

void setHandCursor(QWidget& widget, bool hand)
{
    widget.setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

double twipsPerPixel(const QWidget* window)
{
    QScreen* screen = screenOf(window);
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    // At 96 dpi this is 1440/96 = 15, at 144 dpi 10; a dpi of zero or less falls back to 15.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

}  // namespace WindowPlacement
