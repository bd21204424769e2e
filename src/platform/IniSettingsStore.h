#pragma once

#include "platform/ISettingsStore.h"

#include <QSettings>

#include <memory>

// The settings store on QSettings: the INI file on Linux (Qt's layout, each value the text as written, see
// IniText), the registry (NativeFormat) on Windows.
class IniSettingsStore final : public ISettingsStore {
public:
    explicit IniSettingsStore(const QString& iniFile);
    ~IniSettingsStore() override;

    // $XDG_CONFIG_HOME/Orvella/Orvella.ini, or ~/.config/Orvella/Orvella.ini.
    static QString defaultFilePath();

    bool keyExists(const QString& path) const override;
    std::optional<QString> getString(const QString& path, const QString& name) const override;
    void setString(const QString& path, const QString& name, const QString& text) override;
    QStringList subkeyNames(const QString& path) const override;
    void deleteKey(const QString& path) override;
    void beginBatch() override;
    void endBatch() override;

private:
    static QString valueKey(const QString& path, const QString& name);
    // Writes the file unless a batch is open.
    void changed();

    std::unique_ptr<QSettings> m_settings;
    int m_batchDepth = 0;
};
