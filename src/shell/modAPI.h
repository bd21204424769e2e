#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Window helpers: placement in the work area, the topmost band, the hand cursor and twips.
namespace modAPI {

// Centred on the work area and kept inside it (mode 1); whole-number halves dropped towards zero.
QPoint PlaceCentred(const QRect& workArea, const QSize& size);
// Beside the pointer at the given distance, to its right when there is room, else to its left (mode 4).
QPoint PlaceBesidePointer(const QRect& workArea, const QSize& size, const QPoint& pointer,
                          const QRect& reference, int distance);
// The usable area of the screen the window is on (the primary screen when it has none).
QRect WorkArea(const QWidget* window = nullptr);
QPoint PlaceWindow(const QWidget& window, const QWidget* reference, int mode, int distance);

void SetTopmost(QWidget& window);
void SetNotTopmost(QWidget& window);
void SetHandCursor(QWidget& widget, bool hand);

// Twips per pixel from the screen's logical dpi (15 at 96 dpi).
double TwipsPerPixel(const QWidget* window = nullptr);

}  // namespace modAPI
