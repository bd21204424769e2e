/*
 * Passes calls straight to the store, and adds a breadth-first listing of a key's subtree that
 * deleteTree walks backwards so children go before their parents.
 */
#include "settings/SettingsTree.h"

namespace SettingsTree {

bool keyExists(const ISettingsStore& store, const QString& path)
{
    return store.keyExists(path);
}

std::optional<QString> getStringOpt(const ISettingsStore& store, const QString& path, const QString& name)
{
    return store.getString(path, name);
}

QString getString(const ISettingsStore& store, const QString& path, const QString& name)
{
    return store.getString(path, name).value_or(QString());
}

void setString(ISettingsStore& store, const QString& path, const QString& name, const QString& text)
{
    store.setString(path, name, text);
}

QStringList subkeyNames(const ISettingsStore& store, const QString& path)
{
    return store.subkeyNames(path);
}

QStringList keyTree(const ISettingsStore& store, const QString& path)
{
    QStringList tree{path};
    // The size is read again on each pass, so appended keys are visited too: A gives A, A/B, A/C,
    // then A/B/D.
    for (qsizetype i = 0; i < tree.size(); ++i) {
        const QString entry = tree.at(i);
        for (const QString& name : store.subkeyNames(entry))
            tree.append(entry + QLatin1Char('/') + name);
    }
    return tree;
}

void deleteTree(ISettingsStore& store, const QString& path)
{
    const QStringList tree = keyTree(store, path);
    // Walking backwards deletes A/B/D before A/B and A last, so no key is deleted while it still
    // lists children.
    for (auto it = tree.crbegin(); it != tree.crend(); ++it)
        store.deleteKey(*it);
}

}  // namespace SettingsTree
