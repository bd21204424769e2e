#pragma once

#include "options/OptionsControls.h"

// Builds the options dialog's tab strip, its eight pages with every control, and the buttons below.
namespace OptionsPages {

OptionsControls build(QWidget* dialog, double twipsPerPixel);

}  // namespace OptionsPages
