#pragma once

#include <QString>
#include <QStringList>

// One album of the library as the fetch sees it: the songs of one folder that share an album, with the names the
// web sources are asked for.
struct LibraryAlbum {
    QString folder;  // absolute, without a trailing separator
    QString artist;  // the album artist, else the one track artist, else "Various Artists"
    QString album;
    QString year;
    QStringList songs;         // absolute paths, by name
    QStringList otherArtists;  // the track artists beside the album's artist, or the artist guessed from the folder
    // No tags: the album is searched by the folder's name, and artist and album are guessed from it and from the
    // folder above (empty when neither names an artist: a folder without tags and without a usable name).
    bool fromFolder = false;
};
