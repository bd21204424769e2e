#pragma once

#include "library/AlbumOutcome.h"
#include "library/LibraryAlbum.h"

#include <QString>

// The texts of a library fetch on the command line. Pure: the numbers come in, the lines go out.
namespace FetchProgressText {

struct Counts {
    int done = 0;  // albums settled, of `total`
    int total = 0;
    int found = 0;
    int notFound = 0;
    int skipped = 0;
    int errors = 0;
};

// "12 s", "4 min", "1 h 20 min": rounded as a person reads a wait.
QString duration(qint64 seconds);
// "Daft Punk – Discovery (2001)", or the folder's name when the album has no names.
QString albumName(const LibraryAlbum& album);
// What the wait will be, said at the start: how many albums are to be asked and how long their pace makes it take.
QString estimate(int toAsk, int settled, bool musicBrainzAsked, bool dryRun);
// One line that a terminal redraws in place: a bar, done / total, the counts, the time left and the current album,
// cut to `columns`.
QString progressBar(const Counts& counts, const QString& current, qint64 secondsLeft, int columns);
// One line per album settled, for output that is not a terminal (a log, a pipe).
QString plainLine(const Counts& counts, const LibraryAlbum& album, const AlbumOutcome& outcome, bool dryRun);
// The closing line: the counts and the time taken.
QString summary(const Counts& counts, qint64 seconds, bool dryRun, bool stopped);

}  // namespace FetchProgressText
