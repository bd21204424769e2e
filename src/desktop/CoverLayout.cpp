/*
 * Converts the cover's twip design into pixels: the picture size by factor, and the six hot-zone
 * rectangles anchored to the picture's edges. It also checks whether a stored window place still
 * shows on some screen.
 */
#include "desktop/CoverLayout.h"

#include "picture/PictureLoader.h"

#include <algorithm>

namespace CoverLayout {

QSizeF pictureTwips(double f)
{
    return {kDesignWidthTwips * f, kDesignHeightTwips * f};
}

int toPixels(double twips, double twipsPerPixel)
{
    // A non-positive ratio falls back to 15 twips per pixel; halves round to even, so 22.5 pixels
    // gives 22.
    return PictureLoader::roundHalfEven(twips / (twipsPerPixel > 0 ? twipsPerPixel : 15.0));
}

QSize toPixels(QSizeF twips, double twipsPerPixel)
{
    return {toPixels(twips.width(), twipsPerPixel), toPixels(twips.height(), twipsPerPixel)};
}

QRect toPixels(const QRectF& twips, double twipsPerPixel)
{
    return {toPixels(twips.x(), twipsPerPixel), toPixels(twips.y(), twipsPerPixel),
            toPixels(twips.width(), twipsPerPixel), toPixels(twips.height(), twipsPerPixel)};
}

std::array<HotZone, 6> HotZones(QSizeF pictureTwips)
{
    const double W = pictureTwips.width();
    const double H = pictureTwips.height();
    // At factor 1 (2355 x 2280), the right column starts at x 1980 and volume down at x 1605.
    // Options sits at y 912, the bottom row at y 1905, and pause at x 942.
    const double z = kZoneTwips;
    return {{
        {Zone::VolDown, "lblVolDown", "Volume down...", QRectF(W - z - z, 0, z, z)},
        {Zone::VolUp, "lblVolUp", "Volume up...", QRectF(W - z, 0, z, z)},
        {Zone::Options, "lblOptions", "Options...", QRectF(W - z, 0.4 * H, z, z)},
        {Zone::Prev, "lblPrev", "Previous", QRectF(0, H - z, z, z)},
        {Zone::Pause, "lblPause", "Play/Pause", QRectF(0.4 * W, H - z, z, z)},
        {Zone::Next, "lblNext", "Next", QRectF(W - z, H - z, z, z)},
    }};
}

namespace {

// The length of [a, a + aLength) that lies in [b, b + bLength); wide, as stored places can be any int.
qint64 overlap(qint64 a, qint64 aLength, qint64 b, qint64 bLength)
{
    // Disjoint ranges give a negative difference, which is clamped to 0.
    return std::max<qint64>(0, std::min(a + aLength, b + bLength) - std::max(a, b));
}

}  // namespace

QPoint placeOnScreens(QPoint stored, QSize size, const QList<QRect>& screenGeometries, QRect primary)
{
    // The need is capped by the window's size: a 25-pixel-wide window must show all 25, while a
    // 200-wide one needs only 40.
    const qint64 needX = std::min<qint64>(kMinVisiblePx, std::max(size.width(), 0));
    const qint64 needY = std::min<qint64>(kMinVisiblePx, std::max(size.height(), 0));
    bool anyScreen = false;
    for (const QRect& screen : screenGeometries) {
        if (screen.isEmpty())
            continue;
        anyScreen = true;
        // A 200-wide window at x -170 on a screen starting at 0 shows 30 pixels across, too few,
        // so that screen does not hold it.
        if (overlap(stored.x(), size.width(), screen.x(), screen.width()) >= needX &&
            overlap(stored.y(), size.height(), screen.y(), screen.height()) >= needY)
            return stored;
    }
    if (!anyScreen)
        return stored;
    // Centres by integer halves of the leftover space on the primary screen.
    return {primary.x() + (primary.width() - size.width()) / 2, primary.y() + (primary.height() - size.height()) / 2};
}

}  // namespace CoverLayout
