#pragma once

#include <QImage>
#include <QRegion>
#include <QRgb>
#include <QSize>
#include <QSizeF>

class QPainter;
class QWidget;

// Per-pixel-alpha and colour-key windows on a desktop that may or may not composite.
namespace LayeredWindow {

// Results of setLayeredColorKey.
enum ColorKeyResult { KeyDone = 0, KeyBadAlpha = 1, KeyFailed = 2 };

// The window's surface: a premultiplied ARGB image of the given size, transparent, with the picture drawn at
// (0, 0) in drawnSize (the picture's own size when empty); whatever falls outside the surface is cut off.
QImage composite(const QImage& picture, const QSize& surfaceSize, const QSizeF& drawnSize = QSizeF());

// The pixels of the surface whose alpha is above 0: where the window is seen and takes pointer input.
QRegion opaqueRegion(const QImage& surface);
// The pixels that are not exactly the key colour (alpha ignored).
QRegion regionOutsideKey(const QImage& content, QRgb key);

// Puts the surface on a painter: with translucency it replaces what is there, alpha and all; without
// (no compositing manager) it is blended over black, which is what an unblended ARGB window would show.
void paintSurface(QPainter& painter, const QImage& surface, bool translucent);

// Paints the picture as the window's per-pixel-alpha content, at the window's current size; pixels with alpha
// 0 are not shown and let pointer input through to what lies below. A null picture gives a window that shows
// nothing and takes no input. The surface is made once; resize the window first.
void makeTrans(QWidget& window, const QImage& picture, const QSizeF& drawnSize = QSizeF());
// The surface makeTrans gave the window (null when it has none).
QImage surface(const QWidget& window);

// Colour key: the window's pixels of exactly this colour become transparent and let input through; alpha is
// the window's constant opacity (0..255). Returns KeyDone, KeyBadAlpha (nothing done) or KeyFailed (the
// window cannot be layered, e.g. it is not a top-level window). The key follows the window's content each time
// it is shown or resized; call applyColorKey after changing the content otherwise.
int setLayeredColorKey(QWidget& window, QRgb key, int alpha = 255);
void applyColorKey(QWidget& window);

// A compositing manager runs (_NET_WM_CM_S0 has an owner); false under offscreen or without X11.
bool compositorRunning();

}  // namespace LayeredWindow
