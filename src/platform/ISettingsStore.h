#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The per-user settings tree: keys addressed by paths below the user's root ("Software/Orvella/Skins"),
// each holding named text values. On Linux an INI file, on Windows the registry.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;

    // True when the key holds a value or a subkey.
    virtual bool keyExists(const QString& path) const = 0;
    // The text of a value; nothing when the key or value is missing or is not a text.
    virtual std::optional<QString> getString(const QString& path, const QString& name) const = 0;
    // Creates the key and every missing key above it; never leaves a half-written store behind.
    virtual void setString(const QString& path, const QString& name, const QString& text) = 0;
    virtual QStringList subkeyNames(const QString& path) const = 0;
    // Deletes one key with its values (not its subkeys, which the caller deletes first).
    virtual void deleteKey(const QString& path) = 0;

    // Changes made between the two reach the store together when the outermost batch ends, so a save of many
    // values writes the file once; reads see them at once. A store whose every write is cheap keeps these.
    virtual void beginBatch() {}
    virtual void endBatch() {}
};
