#pragma once

#include "platform/ISettingsStore.h"

// The settings tree in the registry under HKEY_CURRENT_USER, through the wide API: keys are the paths with
// `\` for `/` ("Software\Orvella\Skins"), values REG_SZ. A value of another type, or longer than any setting
// can be, reads as missing. Each write is one registry call, so no half-written value is ever left.
class RegistrySettingsStore final : public ISettingsStore {
public:
    // base, when given, is a key below HKEY_CURRENT_USER that stands in for it (tests keep to their own).
    explicit RegistrySettingsStore(const QString& base = QString());

    // The longest text read back, in characters: far beyond a path or a font name.
    static constexpr int kMaxTextLength = 32767;

    bool keyExists(const QString& path) const override;
    std::optional<QString> getString(const QString& path, const QString& name) const override;
    void setString(const QString& path, const QString& name, const QString& text) override;
    QStringList subkeyNames(const QString& path) const override;
    void deleteKey(const QString& path) override;

private:
    // The key's path below HKEY_CURRENT_USER as the registry writes it.
    std::wstring keyPath(const QString& path) const;

    QString m_base;
};
