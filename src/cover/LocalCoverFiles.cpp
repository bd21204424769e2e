#include "cover/LocalCoverFiles.h"

#include "platform/OrvError.h"
#include "platform/PathUtils.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace LocalCoverFiles {

QStringList picturePatterns()
{
    return {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.gif"), QStringLiteral("*.png"),
            QStringLiteral("*.bmp")};
}

namespace {

void sortByNameWithoutCase(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
}

}  // namespace

QStringList pictureFiles(const QString& folder)
{
    const QFileInfo info(folder);
    // Only absolute folders: an empty or relative text would list the program's working folder.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !info.isDir())
        throw OrvError(76, QStringLiteral("Path not found"));
    if (!info.isReadable() || !info.isExecutable())
        throw OrvError(75, QStringLiteral("Path/File access error"));
    QDir dir(folder);
    dir.setNameFilters(picturePatterns());
    // Regular files only: on this platform the "system" entries are pipes, sockets and devices, which are
    // never pictures, and opening a pipe would block.
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Unsorted);
    QStringList names = dir.entryList();
    sortByNameWithoutCase(names);
    return names;
}

QString joinFolder(const QString& folder, const QString& name)
{
    return PathUtils::addBackslash(folder) + name;
}

QString namedFile(const QString& folder, const QString& name)
{
    const QString exact = joinFolder(folder, name);
    const bool bareName = !name.isEmpty() && PathUtils::lastSeparator(name) < 0;
    if (!bareName || !QDir::isAbsolutePath(folder) || QFileInfo::exists(exact))
        return exact;
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    names.removeIf([&name](const QString& entry) { return QString::compare(entry, name, Qt::CaseInsensitive) != 0; });
    if (names.isEmpty())
        return exact;
    sortByNameWithoutCase(names);
    return joinFolder(folder, names.first());
}

}  // namespace LocalCoverFiles
