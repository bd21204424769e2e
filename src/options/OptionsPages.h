#pragma once

#include "options/OptionsControls.h"

// Builds the options dialog's tab strip, its eight pages with every control, and the buttons below.
namespace OptionsPages {

inline const QString kVersionText = QStringLiteral("Beta 2 Build 32");

OptionsControls build(QWidget* dialog, double twipsPerPixel);

}  // namespace OptionsPages
