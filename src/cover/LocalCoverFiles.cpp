#include "cover/LocalCoverFiles.h"

#include "platform/OrvError.h"
#include "platform/PathUtils.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace LocalCoverFiles {

bool isPictureName(const QString& name)
{
    // Compared by hand: the folder's name filters would make and compile a pattern for each suffix at
    // every song.
    static constexpr QStringView kSuffixes[] = {u".jpg", u".jpeg", u".gif", u".png", u".bmp"};
    return std::any_of(std::begin(kSuffixes), std::end(kSuffixes),
                       [&name](QStringView suffix) { return name.endsWith(suffix, Qt::CaseInsensitive); });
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
    // Regular files only: on this platform the "system" entries are pipes, sockets and devices, which are
    // never pictures, and opening a pipe would block.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    names.removeIf([](const QString& name) { return !isPictureName(name); });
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
