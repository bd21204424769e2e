/*
 * Reads and writes the settings that Schema::Value entries describe, through SettingsTree,
 * applying each entry's Kind. Empty stored text falls back to the default, ProgramFile defaults
 * are joined to the program folder, and flags follow their family.
 */
#include "settings/Schema.h"

#include "settings/SettingsTree.h"

namespace Schema {

QString raw(const ISettingsStore& store, const Value& value)
{
    return SettingsTree::getString(store, *value.key, QLatin1String(value.name));
}

QString programFile(const QString& programFolder, const QString& fileName)
{
    // Either separator counts, so "C:\Orv\" and "Case.png" give "C:\Orv\Case.png" without a
    // doubled separator.
    if (programFolder.endsWith(QLatin1Char('/')) || programFolder.endsWith(QLatin1Char('\\')))
        return programFolder + fileName;
    return programFolder + QLatin1Char('/') + fileName;
}

QString defaultText(const Value& value, const QString& programFolder)
{
    if (value.kind == Kind::ProgramFile)
        return programFile(programFolder, QLatin1String(value.fallback));
    return QLatin1String(value.fallback);
}

QString text(const ISettingsStore& store, const Value& value, const QString& programFolder)
{
    const QString stored = raw(store, value);
    return stored.isEmpty() ? defaultText(value, programFolder) : stored;
}

bool flag(const ISettingsStore& store, const Value& value)
{
    const QString stored = raw(store, value);
    // A missing value reads as empty, which turns these flags on and the "1"-only ones off.
    if (value.kind == Kind::FlagOnUnlessZero)
        return stored != QLatin1String("0");
    return stored == QLatin1String("1");
}

void write(ISettingsStore& store, const Value& value, const QString& text)
{
    SettingsTree::setString(store, *value.key, QLatin1String(value.name), text);
}

}  // namespace Schema
