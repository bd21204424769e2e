#pragma once

#include "settings/ISettingsStore.h"

// The four store operations the program uses, all below the current user's root.
namespace modRegbasic {

bool RegKeyExists(const ISettingsStore& store, const QString& path);
// Missing values, values of another type and failed reads all come back as the empty text.
QString RegGetString(const ISettingsStore& store, const QString& path, const QString& name);
std::optional<QString> RegGetStringOpt(const ISettingsStore& store, const QString& path, const QString& name);
void RegSetString(ISettingsStore& store, const QString& path, const QString& name, const QString& text);
// Deletes the key and every key below it, deepest first; failures are ignored.
void RegDeleteTree(ISettingsStore& store, const QString& path);

QStringList RegSubkeyNames(const ISettingsStore& store, const QString& path);
// The key first, then every key below it, breadth first.
QStringList RegKeyTree(const ISettingsStore& store, const QString& path);

}  // namespace modRegbasic
