#pragma once

#include "player/mpris/MprisRules.h"

#include <QByteArray>
#include <QString>

// What `cmus-remote -Q` prints, read: cmus's MPRIS names no file (no xesam:url), its status does. One line
// a field ("status playing", "file /path", "duration 60", "tag artist …", "set …"); the file's name comes
// as the file system's bytes, which need not be UTF-8. cmus 2.10 writes a backslash in a name or tag as two
// and a line break as backslash-n, everything else as it is; read back, the tags are those its MPRIS tells.
// An answer with a backslash cmus would not have written (before another letter, or ending a line) is read
// as no answer at all: no file rather than a wrong one, and the cover is found without it.
namespace CmusStatus {

struct Status {
    QString status;   // "playing", "paused", "stopped"; empty when cmus printed nothing usable
    QByteArray file;  // the file system's own name of the file; empty for none (or a stream)
    int durationSeconds = -1;
    QString title;
    QString artist;
    QString album;
};

Status parse(const QByteArray& output);

// Whether the status speaks of the track the MPRIS metadata describes: the same title, first artist, album
// and length (to the second), compared as cmus's MPRIS writes them. A status read while cmus moved on to the
// next track then does not lend its file to the wrong song.
bool describes(const Status& status, const MprisRules::TrackMeta& meta);

// The file:// URL of a native path, percent-encoded byte by byte so that a name that is not UTF-8 survives.
QString fileUrlOf(const QByteArray& nativePath);

}  // namespace CmusStatus
