/*
 * Reads the 128-byte ID3v1 block from the end of a file or a byte buffer; both entry points reset
 * first and hand the last 128 bytes to parseTag, which slices the fixed fields and trims each with
 * cleanTagText.
 */
#include "tags/Id3v1Tag.h"

#include "tags/GenreTable.h"
#include "tags/Id3Text.h"

#include <QFile>

void Id3v1Tag::reset()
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

void Id3v1Tag::setMP3File(const QString& path)
{
    m_path = path;
    reset();
    QFile file(path);
    Id3Text::openForReading(file);
    const qint64 length = file.size();
    // A file shorter than one block has no tag; the properties keep their reset values.
    if (length < kTagSize)
        return;
    const QByteArray tag = Id3Text::readAt(file, length - kTagSize, kTagSize);
    if (tag.size() == kTagSize)
        parseTag(tag);
}

void Id3v1Tag::readFromBytes(QByteArrayView fileBytes)
{
    reset();
    if (fileBytes.size() >= kTagSize)
        parseTag(fileBytes.last(kTagSize));
}

void Id3v1Tag::parseTag(QByteArrayView tag)
{
    if (tag.first(3) != QByteArrayView("TAG"))
        return;
    m_hasTag = true;
    // Fixed layout: three marker bytes, title, artist and album at 30 bytes each, year at 4, then
    // the comment, and the genre in the last byte.
    m_title = cleanTagText(tag.sliced(3, 30));
    m_artist = cleanTagText(tag.sliced(33, 30));
    m_album = cleanTagText(tag.sliced(63, 30));
    m_year = cleanTagText(tag.sliced(93, 4));
    // ID3v1.1 marks a track number with a zero byte before it; otherwise those two bytes end the comment.
    const bool hasTrack = tag[125] == '\0';
    m_comment = cleanTagText(tag.sliced(97, hasTrack ? 28 : 30));
    // Byte 126 is the track only when hasTrack; otherwise it belongs to the comment.
    m_track = hasTrack ? static_cast<unsigned char>(tag[126]) : 0;
    m_genre = static_cast<unsigned char>(tag[127]);
}

QString Id3v1Tag::cleanTagText(QByteArrayView field)
{
    const qsizetype nul = field.indexOf('\0');
    if (nul >= 0)
        field = field.first(nul);
    QString text = Id3Text::decodeLegacy(field);
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ')
        ++start;
    while (end > start && text[end - 1] == u' ')
        --end;
    return text.sliced(start, end - start);
}

QString Id3v1Tag::genreName(int genre)
{
    return GenreTable::genreName(genre);
}
