#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// Reads the ID3v2 tag (versions 2.2, 2.3, 2.4) of an MP3 file: the frames it knows become named properties,
// and every frame read is kept by identifier. The web cover search takes Artist and Album from here first.
class cMP3ID3v2 {
public:
    // The tag search reads windows of this size, overlapping by two bytes less than the marker.
    static constexpr qint64 kSearchWindow = 4096;

    // Resets every property, then finds and reads the file's tag. A file that cannot be opened or read raises
    // OrvError (see modId3Text::OpenForReading); the properties then keep their reset values.
    void setMP3File(const QString& path);
    // The same reading on a file's whole contents held in memory.
    void ReadFromBytes(const QByteArray& fileBytes);

    const QString& MP3File() const { return m_path; }
    bool HasID3v2Tag() const { return m_tagPosition != 0; }
    // The header's major version byte (also an unsupported one), 0 without a tag.
    unsigned char TagVersion() const { return m_version; }
    unsigned char ID3v2TagVersion() const { return m_version; }
    // 1-based file position of the header's version byte (the byte after "ID3"), 0 without a tag.
    qint64 TagPosition() const { return m_tagPosition; }

    const QString& Title() const { return m_title; }
    const QString& Artist() const { return m_artist; }
    const QString& Album() const { return m_album; }
    const QString& Year() const { return m_year; }
    // Every comment frame's text, joined by a NUL and CR LF.
    const QString& Comment() const { return m_comment; }
    const QString& Track() const { return m_track; }
    // The number of a "(nn)" genre, 255 otherwise.
    unsigned char Genre() const { return m_genre; }
    const QString& OtherGenreName() const { return m_otherGenreName; }
    const QString& EncodedBy() const { return m_encodedBy; }
    const QString& PlayCounter() const { return m_playCounter; }
    const QString& LinkTo() const { return m_linkTo; }
    const QString& Copyright() const { return m_copyright; }
    const QString& OriginalArtist() const { return m_originalArtist; }
    const QString& Composer() const { return m_composer; }
    const QString& AudioURL() const { return m_audioUrl; }
    const QString& ArtistURL() const { return m_artistUrl; }
    const QString& BuyURL() const { return m_buyUrl; }
    const QString& Lyrics() const { return m_lyrics; }

    // Distinct frame identifiers in the order first seen; Frame counts from 1 (empty text out of range).
    int FrameCount() const { return static_cast<int>(m_frameIds.size()); }
    QString Frame(int index) const;
    // How many frames of this identifier were read (0 for one not seen).
    int TagsInFrame(const QString& identifier) const { return m_frameCounts.value(identifier, 0); }
    // The text of the n-th frame (from 1) of an identifier; empty when there is none.
    QString FrameText(const QString& identifier, int n) const;

    static QString GenreName(int genre);

    // A 2.2 identifier in its 2.3 form; an identifier this reader does not translate gives an empty text.
    static QString TranslateV22Identifier(QByteArrayView identifier);
    // The text a frame body stands for, by the kind of frame its (2.3 / 2.4) identifier names.
    static QString FrameBodyText(const QString& identifier, QByteArrayView body);

private:
    // Reads len bytes at a 0-based offset; fewer at the end of the data.
    using ReadAt = std::function<QByteArray(qint64 offset, qint64 len)>;

    void Reset();
    void Read(qint64 length, const ReadAt& readAt);
    static qint64 FindTagStart(qint64 length, const ReadAt& readAt);
    void ReadFrames(qint64 versionOffset, qint64 length, const ReadAt& readAt);
    void ReadFrameList(QByteArrayView frames, unsigned char tagFlags);
    void StoreFrame(const QString& identifier, const QString& text);
    void StoreGenre(const QString& text);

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
