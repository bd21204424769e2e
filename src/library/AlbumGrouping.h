#pragma once

#include "library/LibraryAlbum.h"
#include "tags/AlbumTags.h"

#include <QList>
#include <QString>

// Groups the songs of one folder into albums by their tags. Pure: the tags come read, nothing is opened.
//
// Songs whose album artist (when they name one) and album agree after normalising (case, accents, edition and disc
// notes: "Album (CD 2)" belongs with "Album") make one album. Songs without an album join the folder's largest album;
// a folder with none tagged becomes one album guessed from its name ("Artist - Album", or the album under a folder
// named for its artist), which the sources are asked for by the folder's name.
namespace AlbumGrouping {

struct Song {
    QString file;    // absolute path
    AlbumTags tags;  // empty when the file could not be read
};

// The album text of "Various Artists": the artist of an album whose tracks name several artists and no album artist.
inline const QString kVariousArtists = QStringLiteral("Various Artists");

// `folder` is absolute, without a trailing separator; `root` is the folder the walk started from: a folder at or
// above it names no artist. Albums come in the order of their first song by name.
QList<LibraryAlbum> group(const QString& folder, const QString& root, const QList<Song>& songs);

}  // namespace AlbumGrouping
