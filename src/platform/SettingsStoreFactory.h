#pragma once

#include "platform/ISettingsStore.h"

#include <memory>

// The user's settings store: the registry on Windows, the INI file elsewhere.
std::unique_ptr<ISettingsStore> createSettingsStore();
