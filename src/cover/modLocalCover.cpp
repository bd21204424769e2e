/*
 * Finds picture files in a local folder. It lists the files matching the picture patterns in a
 * stable case-insensitive order, and it resolves a named file even when its letter case differs.
 */
#include "cover/modLocalCover.h"

#include "shell/OrvError.h"
#include "shell/modApiCommon.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace modLocalCover {

QStringList PicturePatterns()
{
    return {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.gif"), QStringLiteral("*.png"),
            QStringLiteral("*.bmp")};
}

namespace {

void sortByNameWithoutCase(QStringList& names)
{
    // Case is ignored first and only breaks ties, so the order is total: "A.jpg" sorts before
    // "a.jpg" because 'A' precedes 'a'.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
}

}  // namespace

QStringList PictureFiles(const QString& folder)
{
    const QFileInfo info(folder);
    // Only absolute folders: an empty or relative text would list the program's working folder.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !info.isDir())
        throw OrvError(76, QStringLiteral("Path not found"));
    // Listing a folder needs both read and search (execute) permission on it.
    if (!info.isReadable() || !info.isExecutable())
        throw OrvError(75, QStringLiteral("Path/File access error"));
    QDir dir(folder);
    dir.setNameFilters(PicturePatterns());
    // Regular files only: on this platform the "system" entries are pipes, sockets and devices, which are
    // never pictures, and opening a pipe would block.
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Unsorted);
    // Sorting is left to sortByNameWithoutCase, so the order does not depend on QDir's own rules.
    QStringList names = dir.entryList();
    sortByNameWithoutCase(names);
    return names;
}

QString JoinFolder(const QString& folder, const QString& name)
{
    return modApiCommon::AddBackslash(folder) + name;
}

QString NamedFile(const QString& folder, const QString& name)
{
    const QString exact = JoinFolder(folder, name);
    const bool bareName = !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    // Only a bare name in an absolute folder is looked up case-insensitively; a path-like name, a
    // relative folder or an existing exact match is returned as joined.
    if (!bareName || !QDir::isAbsolutePath(folder) || QFileInfo::exists(exact))
        return exact;
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    names.removeIf([&name](const QString& entry) { return QString::compare(entry, name, Qt::CaseInsensitive) != 0; });
    // With no match the exact path is returned, and that path need not exist.
    if (names.isEmpty())
        return exact;
    // Several case variants can match: asked for "folder.jpg" with "Folder.JPG" and "FOLDER.jpg"
    // present, the sort picks "FOLDER.jpg".
    sortByNameWithoutCase(names);
    return JoinFolder(folder, names.first());
}

}  // namespace modLocalCover
