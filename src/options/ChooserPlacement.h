#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where a chooser opens: mode 0 leaves it to the platform, mode 4 puts it beside the pointer at the
// given distance (to the pointer's right when it fits, else to its left), always inside the work area.
struct ChooserPlacement {
    int mode = 0;
    int distance = 0;

    // The chooser's top-left; nothing when the platform places it.
    std::optional<QPoint> place(const QRect& workArea, const QSize& chooser, const QPoint& pointer,
                                const QRect& owner) const;
};
