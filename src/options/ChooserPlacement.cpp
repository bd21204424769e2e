/*
 * Turns a ChooserPlacement mode into the top-left point where a chooser should open, using
 * WindowPlacement.
 */
#include "options/ChooserPlacement.h"

#include "platform/WindowPlacement.h"

std::optional<QPoint> ChooserPlacement::place(const QRect& workArea, const QSize& chooser, const QPoint& pointer,
                                              const QRect& owner) const
{
    if (mode <= 0)
        return std::nullopt;
    if (mode == 4)
        return WindowPlacement::placeBesidePointer(workArea, chooser, pointer, owner, distance);
    // Any positive mode other than 4 centres the chooser in the work area.
    return WindowPlacement::placeCentred(workArea, chooser);
}
