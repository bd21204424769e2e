#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The cover stored inside a song file, read with TagLib: ID3v2 pictures (APIC, and PIC of ID3v2.2) in MP3 and in
// FLAC files that carry an ID3v2 tag, FLAC picture blocks, the pictures of Ogg Vorbis, Opus and Ogg FLAC comments,
// and MP4 `covr` atoms. The front cover is taken first, then a picture of type "Other", then the first one.
// A picture counts only when its bytes start like a picture (JPEG, PNG, GIF, BMP, WebP, TIFF) and it is not too
// large. Nothing here writes: files are opened read-only, and a damaged file answers nothing.
class EmbeddedCover {
public:
    struct Picture {
        QByteArray data;
        QString mimeType;  // as the file states it ("image/jpeg"); may be empty
    };

    // A picture larger than this is skipped, as if it were not there.
    static constexpr qint64 kMaxPictureBytes = 32LL * 1024 * 1024;

    // ID3v2 and FLAC picture types the choice looks at.
    static constexpr int kTypeOther = 0;
    static constexpr int kTypeFrontCover = 3;

    // Reads the song at `path`. Only a regular file is opened (a pipe or a device would block or never end).
    static std::optional<Picture> fromFile(const QString& path);
    // The same for a song held in memory; the kind of file is told by its content.
    static std::optional<Picture> fromBytes(const QByteArray& bytes);
};
