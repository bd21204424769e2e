#pragma once

#include <QSize>
#include <QString>

// How the fetch ended for one album (or for a folder it could not read).
struct AlbumOutcome {
    enum class Kind { Pending, Found, NotFound, Skipped, Error };

    Kind kind = Kind::Pending;
    QString reason;  // why it was skipped, not found or failed; empty when found
    QString source;  // the web source that had the cover ("MusicBrainz", "Deezer", …)
    QSize pictureSize;
    QString savedFile;  // empty in a dry run

    // "found", "not found", "skipped", "error", "" while pending: the words of the report.
    static QString kindName(Kind kind);
};
