/*
 * Uses the registry under HKEY_CURRENT_USER, with no base key, as the settings store.
 */
#include "platform/SettingsStoreFactory.h"

#include "platform/win32/RegistrySettingsStore.h"

std::unique_ptr<ISettingsStore> createSettingsStore()
{
    return std::make_unique<RegistrySettingsStore>();
}
