#pragma once

#include <QString>

// The names a song file gives its album, for the web cover search: the track's artist, the album's artist and
// the album. MP3 files are read as the classic readers read them (the ID3v2 tag, and the ID3v1 tag when ID3v2
// names no artist, album artist or album; TPE2 is the album artist); FLAC, Ogg Vorbis, Opus, Ogg FLAC and MP4 with
// TagLib (ALBUMARTIST, "ALBUM ARTIST", aART). A plain function without widgets, safe on a worker thread.
struct AlbumTags {
    QString artist;
    QString albumArtist;
    QString album;
    // The year the album came out, as the tag gives it (ID3's TYER or TDRC, DATE): the library fetch shows it.
    QString year = {};

    // The album's artist when the file names one, else the track's.
    QString leadArtist() const { return albumArtist.trimmed().isEmpty() ? artist : albumArtist; }

    // Only this much of an MP3 file's start is read for its ID3v2 tag: the names come before the pictures, and a
    // tag of tens of megabytes of picture must not be read whole to find them.
    static constexpr qint64 kMaxTagBytes = 4 * 1024 * 1024;

    // Reads the song at `path`, read-only. Only a regular file is ever opened: a named pipe would wait for a
    // writer for good and a device never end, so anything else is refused before any open. Raises OrvError with
    // the classic numbers: 52 (empty path), 53 (no such file), 76 (no such folder), 75 (a folder, a pipe, a
    // device, or no permission). A damaged file gives empty names.
    static AlbumTags read(const QString& path);
};
