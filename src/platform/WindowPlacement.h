#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Window helpers: placement in the work area, the topmost band, the hand cursor and twips.
namespace WindowPlacement {

// Centred on the work area and kept inside it (mode 1); whole-number halves dropped towards zero.
QPoint placeCentred(const QRect& workArea, const QSize& size);
// Beside the pointer at the given distance, to its right when there is room, else to its left (mode 4).
QPoint placeBesidePointer(const QRect& workArea, const QSize& size, const QPoint& pointer, const QRect& reference,
                          int distance);
// The usable area of the screen the window is on (the primary screen when it has none).
QRect workArea(const QWidget* window = nullptr);
QPoint placeWindow(const QWidget& window, const QWidget* reference, int mode, int distance);

void setTopmost(QWidget& window);
void setNotTopmost(QWidget& window);
void setHandCursor(QWidget& widget, bool hand);

// Twips per pixel from the screen's logical dpi (15 at 96 dpi).
double twipsPerPixel(const QWidget* window = nullptr);

}  // namespace WindowPlacement
