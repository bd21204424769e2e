#pragma once

#include "options/OptionsValues.h"

class ISettingsStore;

// Reads every setting the options dialog shows. A flag holding something other than "1" or "0" is read by
// its family's rule, and a number that is not one takes its default, so one odd value never stops the load.
namespace OptionsLoader {

// proposedPlayer is offered while no WinampPath is stored; it is not the value until the user makes it one.
OptionsValues load(const ISettingsStore& store, const QString& programFolder, const QString& proposedPlayer);

}  // namespace OptionsLoader
