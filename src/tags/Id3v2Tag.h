#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// Reads the ID3v2 tag (versions 2.2, 2.3, 2.4) of an MP3 file: the frames it knows become named properties,
// and every frame read is kept by identifier. The web cover search takes Artist and Album from here first.
class Id3v2Tag {
public:
    // The tag search reads windows of this size, overlapping by two bytes less than the marker.
    static constexpr qint64 kSearchWindow = 4096;

    // Resets every property, then finds and reads the file's tag. A file that cannot be opened or read raises
    // OrvError (see Id3Text::openForReading); the properties then keep their reset values.
    void setMP3File(const QString& path);
    // The same reading on a file's whole contents held in memory.
    void readFromBytes(const QByteArray& fileBytes);

    const QString& MP3File() const { return m_path; }
    bool hasId3v2Tag() const { return m_tagPosition != 0; }
    // The header's major version byte (also an unsupported one), 0 without a tag.
    unsigned char tagVersion() const { return m_version; }
    unsigned char id3v2TagVersion() const { return m_version; }
    // 1-based file position of the header's version byte (the byte after "ID3"), 0 without a tag.
    qint64 tagPosition() const { return m_tagPosition; }

    const QString& title() const { return m_title; }
    const QString& artist() const { return m_artist; }
    const QString& album() const { return m_album; }
    const QString& year() const { return m_year; }
    // Every comment frame's text, joined by a NUL and CR LF.
    const QString& comment() const { return m_comment; }
    const QString& track() const { return m_track; }
    // The number of a "(nn)" genre, 255 otherwise.
    unsigned char genre() const { return m_genre; }
    const QString& otherGenreName() const { return m_otherGenreName; }
    const QString& encodedBy() const { return m_encodedBy; }
    const QString& playCounter() const { return m_playCounter; }
    const QString& linkTo() const { return m_linkTo; }
    const QString& copyright() const { return m_copyright; }
    const QString& originalArtist() const { return m_originalArtist; }
    const QString& composer() const { return m_composer; }
    const QString& audioURL() const { return m_audioUrl; }
    const QString& artistURL() const { return m_artistUrl; }
    const QString& buyURL() const { return m_buyUrl; }
    const QString& lyrics() const { return m_lyrics; }

    // Distinct frame identifiers in the order first seen; Frame counts from 1 (empty text out of range).
    int frameCount() const { return static_cast<int>(m_frameIds.size()); }
    QString frame(int index) const;
    // How many frames of this identifier were read (0 for one not seen).
    int tagsInFrame(const QString& identifier) const { return m_frameCounts.value(identifier, 0); }
    // The text of the n-th frame (from 1) of an identifier; empty when there is none.
    QString frameText(const QString& identifier, int n) const;

    static QString genreName(int genre);

    // A 2.2 identifier in its 2.3 form; an identifier this reader does not translate gives an empty text.
    static QString translateV22Identifier(QByteArrayView identifier);
    // The text a frame body stands for, by the kind of frame its (2.3 / 2.4) identifier names.
    static QString frameBodyText(const QString& identifier, QByteArrayView body);

private:
    // Reads len bytes at a 0-based offset; fewer at the end of the data.
    using ReadAt = std::function<QByteArray(qint64 offset, qint64 len)>;

    void reset();
    void read(qint64 length, const ReadAt& readAt);
    static qint64 findTagStart(qint64 length, const ReadAt& readAt);
    void readFrames(qint64 versionOffset, qint64 length, const ReadAt& readAt);
    void readFrameList(QByteArrayView frames, unsigned char tagFlags);
    void storeFrame(const QString& identifier, const QString& text);
    void storeGenre(const QString& text);

    QString m_path;
    qint64 m_tagPosition = 0;
    unsigned char m_version = 0;
    QString m_title;
    QString m_artist;
    QString m_album;
    QString m_year;
    QString m_comment;
    QString m_track;
    unsigned char m_genre = 255;
    QString m_otherGenreName;
    QString m_encodedBy;
    QString m_playCounter;
    QString m_linkTo;
    QString m_copyright;
    QString m_originalArtist;
    QString m_composer;
    QString m_audioUrl;
    QString m_artistUrl;
    QString m_buyUrl;
    QString m_lyrics;

    QStringList m_frameIds;
    QHash<QString, int> m_frameCounts;
    QHash<QString, QString> m_frameTexts;
};
