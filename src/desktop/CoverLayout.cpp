#include "desktop/CoverLayout.h"

#include "picture/PictureLoader.h"

namespace CoverLayout {

QSizeF pictureTwips(double f)
{
    return {kDesignWidthTwips * f, kDesignHeightTwips * f};
}

int toPixels(double twips, double twipsPerPixel)
{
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

}  // namespace CoverLayout
