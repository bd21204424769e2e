/*
 * Builds the list of album entries for a library. LibraryWalk hands over each folder that holds
 * songs, every song's tags are read, AlbumGrouping splits the folder into albums, and judge
 * settles at once the albums that need no web source. Folders the walk could not enter are added
 * as error entries after the walk ends. Entries and the song and folder counts only grow, so a
 * second scan adds to the first.
 */
#include "library/LibraryScan.h"

#include "library/AlbumGrouping.h"
#include "library/LibraryWalk.h"
#include "platform/OrvError.h"

#include <QFileInfo>

using Kind = AlbumOutcome::Kind;

namespace {

AlbumTags tagsOf(const QString& song)
{
    try {
        return AlbumTags::read(song);
    } catch (const OrvError&) {
        // A song that cannot be read counts as one without tags; its album is known from the others.
        return {};
    }
}

}  // namespace

LibraryScan::LibraryScan(Options options)
    : m_options(std::move(options))
    , m_presence(m_options.presence)
{
}

void LibraryScan::scan(const QString& root, const std::function<bool()>& stopped,
                       const std::function<void(int folders, int songs)>& progress)
{
    LibraryWalk walk;
    // The walk and the grouping both get this absolute form, so albums are placed relative to the
    // same root whatever form the caller passed.
    const QString cleanRoot = QFileInfo(root).absoluteFilePath();
    walk.walk(
        cleanRoot,
        [&](const LibraryWalk::Folder& folder) {
            QList<AlbumGrouping::Song> songs;
            songs.reserve(folder.songs.size());
            for (const QString& song : folder.songs)
                songs.append({song, tagsOf(song)});
            // These are running totals over the whole scan, and progress receives them after each
            // folder.
            m_songs += int(folder.songs.size());
            ++m_folders;
            const QList<LibraryAlbum> albums = AlbumGrouping::group(folder.path, cleanRoot, songs);
            for (const LibraryAlbum& album : albums) {
                // The outcome starts value-initialized. judge leaves it that way for an album it
                // does not settle, which keeps the album pending.
                Entry entry{album, {}};
                judge(entry, int(albums.size()));
                m_entries.append(entry);
            }
            if (progress)
                progress(m_folders, m_songs);
        },
        stopped);
    // Each problem becomes an entry with only its folder set and an Error outcome, for example a
    // folder that is gone or cannot be read.
    for (const LibraryWalk::Problem& problem : walk.problems()) {
        Entry entry;
        entry.album.folder = problem.folder;
        entry.outcome = {Kind::Error, problem.reason, {}, {}, {}};
        m_entries.append(entry);
    }
}

void LibraryScan::judge(Entry& entry, int albumsInFolder) const
{
    const LibraryAlbum& album = entry.album;
    AlbumOutcome& outcome = entry.outcome;
    // The checks run in this order and the first that applies wins. An album with a cover is
    // skipped as such even when it shares its folder, and a folder that cannot be listed is an
    // error before any other test.
    try {
        const QString cover = m_presence.coverOf(album);
        if (!cover.isEmpty()) {
            outcome = {Kind::Skipped, QStringLiteral("has a cover: ") + cover, {}, {}, {}};
            return;
        }
    } catch (const OrvError& error) {
        outcome = {Kind::Error, QStringLiteral("the folder cannot be listed: ") + error.description(), {}, {}, {}};
        return;
    }
    if (albumsInFolder > 1) {
        // One folder.jpg would stand for every album of the folder.
        outcome = {Kind::Skipped, QStringLiteral("%1 albums in one folder").arg(albumsInFolder), {}, {}, {}};
    } else if (album.fromFolder && album.artist.isEmpty()) {
        outcome = {Kind::Skipped, QStringLiteral("no tags, and the folder's name names no artist"), {}, {}, {}};
    } else if (m_options.searchedRecently && m_options.searchedRecently(album.folder)) {
        outcome = {Kind::Skipped, QStringLiteral("searched in vain less than a day ago"), {}, {}, {}};
    } else if (!QFileInfo(album.folder).isWritable()) {
        outcome = {Kind::Error, QStringLiteral("the folder cannot be written"), {}, {}, {}};
    }
}
