/*
 * Creates the settings store as an INI file at its default path.
 */
#include "platform/SettingsStoreFactory.h"

#include "platform/IniSettingsStore.h"

std::unique_ptr<ISettingsStore> createSettingsStore()
{
    return std::make_unique<IniSettingsStore>(IniSettingsStore::defaultFilePath());
}
