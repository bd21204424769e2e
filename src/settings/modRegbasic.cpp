/*
 * Wraps the settings store with Reg-named calls, and lists a key's subtree breadth first, which
 * RegDeleteTree walks in reverse.
 */
#include "settings/modRegbasic.h"

namespace modRegbasic {

bool RegKeyExists(const ISettingsStore& store, const QString& path)
{
    return store.keyExists(path);
}

std::optional<QString> RegGetStringOpt(const ISettingsStore& store, const QString& path, const QString& name)
{
    return store.getString(path, name);
}

QString RegGetString(const ISettingsStore& store, const QString& path, const QString& name)
{
    // A missing value and a failed read both become the empty text; RegGetStringOpt keeps missing
    // apart.
    return store.getString(path, name).value_or(QString());
}

void RegSetString(ISettingsStore& store, const QString& path, const QString& name, const QString& text)
{
    store.setString(path, name, text);
}

QStringList RegSubkeyNames(const ISettingsStore& store, const QString& path)
{
    return store.subkeyNames(path);
}

QStringList RegKeyTree(const ISettingsStore& store, const QString& path)
{
    QStringList tree{path};
    // Each pass reads the size again, so subkeys appended during the loop are expanded too: A,
    // A/B, A/C, A/B/D.
    for (qsizetype i = 0; i < tree.size(); ++i) {
        const QString entry = tree.at(i);
        for (const QString& name : store.subkeyNames(entry))
            tree.append(entry + QLatin1Char('/') + name);
    }
    return tree;
}

void RegDeleteTree(ISettingsStore& store, const QString& path)
{
    const QStringList tree = RegKeyTree(store, path);
    // Walking backwards removes the deepest keys first, with the starting key last.
    for (auto it = tree.crbegin(); it != tree.crend(); ++it)
        store.deleteKey(*it);
}

}  // namespace modRegbasic
