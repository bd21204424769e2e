#pragma once

#include <QByteArrayView>
#include <QString>

// Reads the 128-byte ID3v1 / ID3v1.1 tag at the end of an MP3 file. The web cover search takes Artist and
// Album from here when the ID3v2 tag has neither.
class Id3v1Tag {
public:
    static constexpr int kTagSize = 128;

    // Resets every property, then reads the file's tag. A file that cannot be opened or read raises OrvError
    // (see Id3Text::openForReading); the properties then keep their reset values.
    void setMP3File(const QString& path);
    // The same reading on bytes: the file's whole contents, or at least its last 128 bytes.
    void readFromBytes(QByteArrayView fileBytes);

    const QString& MP3File() const { return m_path; }
    bool hasId3v1Tag() const { return m_hasTag; }
    const QString& title() const { return m_title; }
    const QString& artist() const { return m_artist; }
    const QString& album() const { return m_album; }
    const QString& year() const { return m_year; }
    const QString& comment() const { return m_comment; }
    // 0 unless the tag is ID3v1.1 (byte 125 zero).
    unsigned char track() const { return m_track; }
    // 255 without a tag.
    unsigned char genre() const { return m_genre; }

    static QString genreName(int genre);

    // A fixed field as text: cut at the first NUL (the rest is padding), leading and trailing spaces removed.
    static QString cleanTagText(QByteArrayView field);

private:
    void reset();
    void parseTag(QByteArrayView tag);

    QString m_path;
    bool m_hasTag = false;
    QString m_title;
    QString m_artist;
    QString m_album;
    QString m_year;
    QString m_comment;
    unsigned char m_track = 0;
    unsigned char m_genre = 255;
};
