/*
 * Reads the 128-byte ID3v1 block at the end of a file or byte buffer into fields: both entry
 * points call Reset first, then ParseTag slices the fixed layout and CleanTagText cuts each field
 * at its first NUL and trims spaces. File access and text decoding go through modId3Text.
 */
#include "tags/cMP3ID3v1.h"

#include "tags/GenreTable.h"
#include "tags/modId3Text.h"

#include <QFile>

void cMP3ID3v1::Reset()
{
    m_hasTag = false;
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_year.clear();
    m_comment.clear();
    m_track = 0;
    m_genre = 255;
}

void cMP3ID3v1::setMP3File(const QString& path)
{
    m_path = path;
    Reset();
    QFile file(path);
    modId3Text::OpenForReading(file);
    const qint64 length = file.size();
    if (length < kTagSize)
        return;
    const QByteArray tag = modId3Text::ReadAt(file, length - kTagSize, kTagSize);
    // A read shorter than 128 bytes leaves the reset values in place.
    if (tag.size() == kTagSize)
        ParseTag(tag);
}

void cMP3ID3v1::ReadFromBytes(QByteArrayView fileBytes)
{
    Reset();
    if (fileBytes.size() >= kTagSize)
        ParseTag(fileBytes.last(kTagSize));
}

void cMP3ID3v1::ParseTag(QByteArrayView tag)
{
    if (tag.first(3) != QByteArrayView("TAG"))
        return;
    m_hasTag = true;
    m_title = CleanTagText(tag.sliced(3, 30));
    m_artist = CleanTagText(tag.sliced(33, 30));
    m_album = CleanTagText(tag.sliced(63, 30));
    m_year = CleanTagText(tag.sliced(93, 4));
    // ID3v1.1 marks a track number with a zero byte before it; otherwise those two bytes end the comment.
    const bool hasTrack = tag[125] == '\0';
    m_comment = CleanTagText(tag.sliced(97, hasTrack ? 28 : 30));
    // Without the v1.1 zero byte, byte 126 is comment text and the track stays 0.
    m_track = hasTrack ? static_cast<unsigned char>(tag[126]) : 0;
    m_genre = static_cast<unsigned char>(tag[127]);
}

QString cMP3ID3v1::CleanTagText(QByteArrayView field)
{
    const qsizetype nul = field.indexOf('\0');
    if (nul >= 0)
        field = field.first(nul);
    QString text = modId3Text::DecodeLegacy(field);
    qsizetype start = 0;
    qsizetype end = text.size();
    // Only spaces are trimmed; tabs and other blanks remain.
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.sliced(start, end - start);
}

QString cMP3ID3v1::GenreName(int genre)
{
    return GenreTable::GenreName(genre);
}
