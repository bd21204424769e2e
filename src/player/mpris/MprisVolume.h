#pragma once

#include <QVariant>

// The player's volume, one step at a time like the classic player's: within 0..100 %, in steps of kStep.
namespace MprisVolume {

inline constexpr double kStep = 0.05;

// The volume after one step up (step > 0) or down from `current` (MPRIS's Volume, 1.0 is 100 %); invalid when
// it stays: no number, or a volume the user raised beyond 100 % elsewhere, which a step up does not lower.
QVariant stepped(const QVariant& current, double step);

}  // namespace MprisVolume
