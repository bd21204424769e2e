/*
 * Walks a folder tree depth first from an explicit stack of paths, visiting each real folder once.
 * Folders that are gone, cannot be read, or are reached again through a looping link are recorded
 * as problems. isSongFile picks songs by the text after the last dot, matched without regard to
 * case against a fixed list. Each folder with at least one song is handed to the callback with its
 * songs sorted. m_seen and the problem list stay on the object across calls.
 */
#include "library/LibraryWalk.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

const QStringList& songSuffixes()
{
    static const QStringList suffixes{QStringLiteral("mp3"), QStringLiteral("flac"), QStringLiteral("ogg"),
                                      QStringLiteral("oga"), QStringLiteral("opus"), QStringLiteral("m4a"),
                                      QStringLiteral("mp4"), QStringLiteral("aac"),  QStringLiteral("wma"),
                                      QStringLiteral("wav"), QStringLiteral("ape"),  QStringLiteral("mpc"),
                                      QStringLiteral("wv"),  QStringLiteral("aif"),  QStringLiteral("aiff")};
    return suffixes;
}

}  // namespace

bool LibraryWalk::isSongFile(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name with no dot (-1) or only a leading dot (0) has no suffix, so ".mp3" alone is not a
    // song, while "a.MP3" matches "mp3".
    if (dot <= 0)
        return false;
    const QStringView suffix = QStringView(name).mid(dot + 1);
    return std::any_of(songSuffixes().cbegin(), songSuffixes().cend(),
                       [suffix](const QString& known) { return suffix.compare(known, Qt::CaseInsensitive) == 0; });
}

void LibraryWalk::walk(const QString& root, const std::function<void(const Folder&)>& onFolder,
                       const std::function<bool()>& stopped)
{
    QStringList pending{QDir::cleanPath(QFileInfo(root).absoluteFilePath())};
    while (!pending.isEmpty()) {
        if (stopped && stopped())
            return;
        const QString path = pending.takeLast();
        const QFileInfo info(path);
        // canonicalFilePath is empty for a path that no longer exists and resolves links, so two
        // paths to one folder share one key in m_seen.
        const QString real = info.canonicalFilePath();
        if (real.isEmpty() || !info.isDir()) {
            m_problems.append({path, QStringLiteral("the folder is gone")});
            continue;
        }
        // A folder reached again through a link to a sibling is skipped without a problem. Only a
        // link to itself or to an ancestor is reported, for example /m/a/up pointing to /m.
        if (m_seen.contains(real)) {
            // Only a link leads to a folder twice; one that leads back above itself would never end.
            if (info.isSymLink() && (real == QDir::cleanPath(path) || path.startsWith(real + QLatin1Char('/'))))
                m_problems.append({path, QStringLiteral("a link back to %1 (a loop): not followed").arg(real)});
            continue;
        }
        // The folder is marked before the readability test, so an unreadable folder reached again
        // by another path is reported only once.
        m_seen.insert(real);
        // Entering a directory needs its execute permission as well as read, so both are required.
        if (!info.isReadable() || !info.isExecutable()) {
            m_problems.append({path, QStringLiteral("the folder cannot be read")});
            continue;
        }
        // Only folders that were actually entered are counted.
        ++m_foldersWalked;
        Folder folder{path, {}};
        QStringList subfolders;
        QDirIterator entries(path, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            entries.next();
            const QString name = entries.fileName();
            // isFile is also tested, so a folder named like "x.mp3" goes to the subfolders
            // instead.
            if (isSongFile(name) && entries.fileInfo().isFile())
                folder.songs.append(entries.filePath());
            else if (entries.fileInfo().isDir())
                subfolders.append(entries.filePath());
        }
        folder.songs.sort();
        // Taken from the end: sorted backwards, the walk goes through the folders in order of their names.
        std::sort(subfolders.begin(), subfolders.end(), std::greater<>());
        // For example, subfolders A, B and C are appended as C, B, A, so A is taken next. A's own
        // subfolders then land after it on the stack, so a folder's whole subtree is walked before
        // its next sibling.
        pending += subfolders;
        if (!folder.songs.isEmpty())
            onFolder(folder);
    }
}
