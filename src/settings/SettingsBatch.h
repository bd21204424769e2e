#pragma once

#include "platform/ISettingsStore.h"

// Holds the store's writes together for its own lifetime: they reach the store at once when it ends, also when
// the work between stops on a failure (what was written so far stays written).
class SettingsBatch {
public:
    explicit SettingsBatch(ISettingsStore& store)
        : m_store(store)
    {
        m_store.beginBatch();
    }
    ~SettingsBatch() { m_store.endBatch(); }
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

private:
    ISettingsStore& m_store;
};
