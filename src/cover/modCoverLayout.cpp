/*
 * Turns the cover picture's design size, scaled by the case factor, into twips and pixels, and
 * places the six clickable hot zones on the picture.
 */
#include "cover/modCoverLayout.h"

#include "cover/modGDIPlusResizeBasic.h"

namespace modCoverLayout {

QSizeF PictureTwips(double f)
{
    return {kDesignWidthTwips * f, kDesignHeightTwips * f};
}

// Rounds half to even, and treats a zero or negative ratio as 15 twips per pixel, the 96 dpi
// ratio: 2355 twips gives 157 pixels.
int ToPixels(double twips, double twipsPerPixel)
{
    return modGDIPlusResizeBasic::RoundHalfEven(twips / (twipsPerPixel > 0 ? twipsPerPixel : 15.0));
}

QSize ToPixels(QSizeF twips, double twipsPerPixel)
{
    return {ToPixels(twips.width(), twipsPerPixel), ToPixels(twips.height(), twipsPerPixel)};
}

QRect ToPixels(const QRectF& twips, double twipsPerPixel)
{
    return {ToPixels(twips.x(), twipsPerPixel), ToPixels(twips.y(), twipsPerPixel),
            ToPixels(twips.width(), twipsPerPixel), ToPixels(twips.height(), twipsPerPixel)};
}

// Each zone is a kZoneTwips square placed from the picture's edges: the volume pair side by side
// at the top right, Options on the right edge at 40% of the height, and Prev, Pause (at 40% of the
// width) and Next along the bottom.
std::array<HotZone, 6> HotZones(QSizeF pictureTwips)
{
    const double W = pictureTwips.width();
    const double H = pictureTwips.height();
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

}  // namespace modCoverLayout
