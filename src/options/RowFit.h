#pragma once

#include <vector>

// Makes room on a page whose controls were placed for a narrower font: controls that share a row keep their
// order, and a control the one before it now reaches moves right just enough to keep a gap. Controls placed at
// the same designed left edge form a column and move together, so the page keeps its lines. A stretchable
// control (a text box, a list) keeps its right edge and gives up width instead, and it shrinks to stay
// inside the container. All in pixels.
namespace RowFit {

struct Item {
    int left = 0;  // as designed
    int top = 0;
    int width = 0;  // as the control needs it: at least its designed width and its text's
    int height = 0;
    bool stretch = false;
};

struct Place {
    int left = 0;
    int width = 0;
    friend bool operator==(const Place&, const Place&) = default;
};

// Where each item goes, in the order given.
std::vector<Place> fit(const std::vector<Item>& items, int gap, int containerWidth);

}  // namespace RowFit
