/*
 * Splits the songs of one folder into library albums. Tagged songs are grouped by album artist and
 * album title, both compared through a normalised key, in the order each group's first song
 * appears by file path; songs with no album tag join the largest group. Each group's album, year
 * and artist are the majority values among its songs. When no song has an album tag, the whole
 * folder becomes one album, its artist and title guessed from the folder's name and its place
 * under the library root.
 */
#include "library/AlbumGrouping.h"

#include "web/WebCoverRules.h"
#include "web/sources/AlbumMatch.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace AlbumGrouping {

namespace {

QString keyOf(const QString& text)
{
    // Falls back to the whitespace-simplified, case-folded text when normalising leaves nothing,
    // so such texts still get distinct keys.
    const QString normalised = AlbumMatch::normalise(text);
    return normalised.isEmpty() ? text.simplified().toCaseFolded() : normalised;
}

// The text most songs give (alike after normalising), as the first of them spells it; empty texts do not count.
QString mostCommon(const QStringList& texts)
{
    QHash<QString, int> counts;
    QHash<QString, QString> spelling;
    QString bestKey;
    for (const QString& text : texts) {
        if (text.trimmed().isEmpty())
            continue;
        const QString key = keyOf(text);
        if (!spelling.contains(key))
            spelling.insert(key, text.trimmed());
        // Only a strictly higher count takes the lead, so on a tie the key reached first wins;
        // with no counted text bestKey stays empty and so does the result. Example, if both
        // spellings share a key: "Help", "abbey road", "Abbey Road" gives "abbey road".
        if (++counts[key] > counts.value(bestKey))
            bestKey = key;
    }
    return spelling.value(bestKey);
}

QStringList distinctByKey(const QStringList& texts)
{
    QStringList distinct;
    QStringList keys;
    for (const QString& text : texts) {
        const QString key = keyOf(text);
        // Keeps the first spelling of each key, trimmed; blank texts are dropped.
        if (!text.trimmed().isEmpty() && !keys.contains(key)) {
            keys.append(key);
            distinct.append(text.trimmed());
        }
    }
    return distinct;
}

struct Group {
    QList<const Song*> songs;
};

LibraryAlbum albumOf(const QString& folder, const Group& group)
{
    QStringList albumArtists, artists, albums, years;
    LibraryAlbum album;
    album.folder = folder;
    for (const Song* song : group.songs) {
        albumArtists.append(song->tags.albumArtist);
        artists.append(song->tags.artist);
        albums.append(song->tags.album);
        years.append(song->tags.year);
        album.songs.append(song->file);
    }
    album.album = mostCommon(albums);
    album.year = mostCommon(years);
    const QStringList trackArtists = distinctByKey(artists);
    album.artist = mostCommon(albumArtists);
    if (album.artist.isEmpty())
        album.artist = trackArtists.size() > 1 ? kVariousArtists : trackArtists.value(0);
    album.otherArtists = trackArtists;
    // The other artists are the track artists besides the chosen one, compared by key.
    album.otherArtists.removeIf([&album](const QString& artist) { return keyOf(artist) == keyOf(album.artist); });
    return album;
}

// Strictly below the root: the root itself is the library ("Music"), no artist.
bool isInside(const QString& folder, const QString& root)
{
    const QString relative = QDir(root).relativeFilePath(folder);
    // "." is the root itself, ".." or a path starting with "../" lies outside, and an absolute
    // result means the folder could not be made relative; root /Music and folder /Music/Queen
    // gives "Queen", which is inside.
    return relative != QLatin1String(".") && relative != QLatin1String("..") &&
           !relative.startsWith(QLatin1String("../")) && !QDir::isAbsolutePath(relative);
}

LibraryAlbum guessedAlbum(const QString& folder, const QString& root, const QList<Song>& songs)
{
    LibraryAlbum album;
    album.folder = folder;
    album.fromFolder = true;
    for (const Song& song : songs)
        album.songs.append(song.file);
    const QString name = WebCoverRules::keywordsFromFolder(folder);
    // Only a " - " after the first character splits the name: "Queen - Jazz" gives artist "Queen"
    // and album "Jazz".
    const qsizetype dash = name.indexOf(QLatin1String(" - "));
    const QString parent = QFileInfo(folder).absolutePath();
    if (dash > 0) {
        album.artist = name.left(dash).trimmed();
        album.album = name.mid(dash + 3).trimmed();
    } else if (isInside(parent, root)) {
        album.artist = WebCoverRules::artistFromFolder(folder);
        album.album = name;
    }
    // A guess with either half missing keeps only the folder's name as the album.
    if (album.artist.isEmpty() || album.album.isEmpty()) {
        album.artist.clear();
        album.album = name;
    } else {
        album.otherArtists = {album.artist};
    }
    return album;
}

}  // namespace

QList<LibraryAlbum> group(const QString& folder, const QString& root, const QList<Song>& songs)
{
    QList<Song> sorted = songs;
    std::sort(sorted.begin(), sorted.end(), [](const Song& a, const Song& b) { return a.file < b.file; });
    QList<QString> order;
    QHash<QString, Group> groups;
    QList<const Song*> untagged;
    for (const Song& song : sorted) {
        if (song.tags.album.trimmed().isEmpty()) {
            untagged.append(&song);
            continue;
        }
        const QString albumArtist = song.tags.albumArtist.trimmed();
        // An empty album artist gives a key starting with the newline, so songs of one album with
        // and without an album artist tag fall into separate groups.
        const QString key =
            (albumArtist.isEmpty() ? QString() : keyOf(albumArtist)) + QLatin1Char('\n') + keyOf(song.tags.album);
        if (!groups.contains(key))
            order.append(key);
        groups[key].songs.append(&song);
    }
    // Reached only when no song has an album tag: every song then goes into the one guessed album,
    // and an empty folder gives no album.
    if (order.isEmpty())
        return sorted.isEmpty() ? QList<LibraryAlbum>{} : QList<LibraryAlbum>{guessedAlbum(folder, root, sorted)};
    // Songs without an album are most likely the largest album's (a bonus track, a hidden track).
    const auto largest = std::max_element(order.cbegin(), order.cend(), [&groups](const QString& a, const QString& b) {
        return groups[a].songs.size() < groups[b].songs.size();
    });
    Group& biggest = groups[*largest];
    biggest.songs += untagged;
    // Re-sorted so the added songs sit among the others by path.
    std::sort(biggest.songs.begin(), biggest.songs.end(),
              [](const Song* a, const Song* b) { return a->file < b->file; });
    QList<LibraryAlbum> albums;
    for (const QString& key : order)
        albums.append(albumOf(folder, groups[key]));
    return albums;
}

}  // namespace AlbumGrouping
