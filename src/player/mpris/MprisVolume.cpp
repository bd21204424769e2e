/*
 * Steps the MPRIS volume by kStep, clamped to 0..1; an invalid result means no new volume is to be
 * sent.
 */
#include "player/mpris/MprisVolume.h"

#include <algorithm>

namespace MprisVolume {

QVariant stepped(const QVariant& current, double step)
{
    if (!current.canConvert<double>())
        return {};
    const double volume = current.toDouble();
    if (step > 0 && volume >= 1.0)
        return {};
    return std::clamp(volume + step, 0.0, 1.0);
}

}  // namespace MprisVolume
