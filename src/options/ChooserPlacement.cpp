#include "options/ChooserPlacement.h"

#include "shell/modAPI.h"

std::optional<QPoint> ChooserPlacement::place(const QRect& workArea, const QSize& chooser, const QPoint& pointer,
                                              const QRect& owner) const
{
    if (mode <= 0)
        return std::nullopt;
    if (mode == 4)
        return modAPI::PlaceBesidePointer(workArea, chooser, pointer, owner, distance);
    return modAPI::PlaceCentred(workArea, chooser);
}
