#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>

// The cover window's geometry: the picture area per case size factor, the six hot zones on it, and where the
// window may stand among the screens.
namespace CoverLayout {

// The picture area's design size in twips at factor 1 (157 x 152 pixels at 96 dpi).
inline constexpr double kDesignWidthTwips = 2355;
inline constexpr double kDesignHeightTwips = 2280;
// Every zone measures 375 x 375 twips (25 x 25 pixels) whatever the factor.
inline constexpr double kZoneTwips = 375;

enum class Zone { VolDown, VolUp, Options, Prev, Pause, Next };

struct HotZone {
    Zone zone;
    const char* name;     // the label's object name
    const char* tooltip;  // shown unless "Tooltips" is "1"
    QRectF twips;         // on the picture area
};

// The picture area in twips at case size factor f.
QSizeF pictureTwips(double f);
// Twips to whole pixels, halves to even.
int toPixels(double twips, double twipsPerPixel);
QSize toPixels(QSizeF twips, double twipsPerPixel);
QRect toPixels(const QRectF& twips, double twipsPerPixel);

// The zones on a picture area of W x H twips, in the order of the Zone enumeration.
std::array<HotZone, 6> HotZones(QSizeF pictureTwips);

// How much of the window, across and down, one screen must show for a stored place to stand.
inline constexpr int kMinVisiblePx = 40;

// The stored place of a window of the given size, unless no screen would show kMinVisiblePx of it in both
// directions (a monitor unplugged since, a resolution lowered, a damaged value): then the place that centres
// it on the primary screen, as on a first start. A window smaller than kMinVisiblePx needs to show whole.
// Without any screen of some size there is nothing to judge by, and the stored place stays.
QPoint placeOnScreens(QPoint stored, QSize size, const QList<QRect>& screenGeometries, QRect primary);

}  // namespace CoverLayout
