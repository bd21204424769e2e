#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// Paths Qt can open for files in folders whose names are not UTF-8. Qt reads every file name as UTF-8
// on Linux, so a folder named in Latin-1 ("Caf\xE9") has no QString path that reaches it. Such a folder
// is reached through a link of a UTF-8 name, made once per folder in a private folder of the session:
// <root>/<digest of the folder's bytes>/<its own name, read as Latin-1 unless it is UTF-8>. The link's name keeps the
// folder's own name legible where it is shown or searched for; covers saved through it land in the real
// folder. A file name that is not UTF-8 itself stays out of reach (its folder is still reached).
class FolderAliases {
public:
    // root empty: the session's runtime folder, looked up at the first link made.
    explicit FolderAliases(QString root = {});

    void setRoot(const QString& root);

    // The path to open for the file the file system names nativePath: its UTF-8 reading when it is
    // valid UTF-8, else a path through a link to its folder. When no link can be made, the path as Qt
    // reads it (which names no existing file).
    QString pathFor(const QByteArray& nativePath);

private:
    QString linkTo(const QByteArray& folder);

    QString m_root;
    QHash<QByteArray, QString> m_links;
};
