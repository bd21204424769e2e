#pragma once

#include <QString>

// Whether the settings file can be written before anything is written to it: the store itself writes
// through a temporary file beside it and reports nothing when that fails.
namespace SettingsFileCheck {

// An existing file must be a writable file in a writable folder; a new one needs its nearest existing
// folder to be writable.
bool canWrite(const QString& file);

}  // namespace SettingsFileCheck
