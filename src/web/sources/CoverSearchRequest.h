#pragma once

#include <QString>
#include <QStringList>

// What a web cover search looks for: the song's artist and album, or the words of its folder's name.
struct CoverSearchRequest {
    QString artist;
    QString album;
    // Keywords from the folder's name, or as the user edited them in the Cover Search dialog: searched instead
    // of artist and album, and a result is taken when its artist and album together hold all of their words and
    // its artist is named among them or is one the song is known by (artist, otherArtists).
    QString keywords;
    // Other names the song's album may be credited to: the track's artist beside the album artist, the folder
    // above the album's. A found album credited to one of them is the song's artist's too.
    QStringList otherArtists = {};

    bool byKeywords() const { return !keywords.simplified().isEmpty(); }
};
