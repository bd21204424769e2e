/*
 * Places items one designed column at a time, left to right. Each column moves right by the
 * largest overlap with items already placed in the same rows, and stretchable members give up
 * width instead of their right edge.
 */
#include "options/RowFit.h"

#include <algorithm>
#include <map>

namespace RowFit {

namespace {

bool shareRow(const Item& a, const Item& b)
{
    // Vertical spans are half-open: items that only touch, one ending where the other begins, do
    // not share a row.
    return a.top < b.top + b.height && b.top < a.top + a.height;
}

// A stretchable item never gets narrower than this, so it stays usable.
constexpr int kMinStretchWidth = 24;

}  // namespace

std::vector<Place> fit(const std::vector<Item>& items, int gap, int containerWidth)
{
    std::vector<Place> places(items.size());
    std::map<int, std::vector<size_t>> columns;  // by designed left edge, left to right
    for (size_t i = 0; i < items.size(); ++i)
        columns[items[i].left].push_back(i);
    std::vector<bool> placed(items.size(), false);
    for (const auto& [left, members] : columns) {
        int shift = 0;
        for (const size_t m : members)
            for (size_t j = 0; j < items.size(); ++j)
                if (placed[j] && shareRow(items[j], items[m]))
                    shift = std::max(shift, places[j].left + places[j].width + gap - left);
        for (const size_t m : members) {
            const Item& item = items[m];
            Place& place = places[m];
            place.left = left + shift;
            place.width = item.width;
            if (item.stretch) {
                const int right = std::min(left + item.width, containerWidth);
                // Example: left 100, width 80, shift 16, container 170: right = min(180, 170) =
                // 170 and width = 170 − 116 = 54; the floor of 24 holds even when that crosses the
                // container's edge.
                place.width = std::max(right - place.left, kMinStretchWidth);
            }
            placed[m] = true;
        }
    }
    return places;
}

}  // namespace RowFit
