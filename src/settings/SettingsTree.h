#pragma once

#include "platform/ISettingsStore.h"

// The four store operations the program uses, all below the current user's root.
namespace SettingsTree {

bool keyExists(const ISettingsStore& store, const QString& path);
// Missing values, values of another type and failed reads all come back as the empty text.
QString getString(const ISettingsStore& store, const QString& path, const QString& name);
std::optional<QString> getStringOpt(const ISettingsStore& store, const QString& path, const QString& name);
void setString(ISettingsStore& store, const QString& path, const QString& name, const QString& text);
// Deletes the key and every key below it, deepest first; failures are ignored.
void deleteTree(ISettingsStore& store, const QString& path);

QStringList subkeyNames(const ISettingsStore& store, const QString& path);
// The key first, then every key below it, breadth first.
QStringList keyTree(const ISettingsStore& store, const QString& path);

}  // namespace SettingsTree
