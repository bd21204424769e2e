#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QList>
#include <QString>
#include <QStringEncoder>

#include <cstddef>

// Small builders for tags in memory, byte for byte as tag writers lay them out.
namespace TagBuilders {

// Bytes of a literal, embedded NULs included.
template <std::size_t N> QByteArray B(const char (&literal)[N])
{
    return QByteArray(literal, static_cast<qsizetype>(N - 1));
}

inline QByteArray Field(const QByteArray& text, int size)
{
    QByteArray field = text.left(size);
    field.append(QByteArray(size - field.size(), '\0'));
    return field;
}

// 128 bytes: "TAG", title, artist, album, year, 30 comment bytes (the last two double as zero byte and track), genre.
inline QByteArray V1(const QByteArray& title, const QByteArray& artist, const QByteArray& album, const QByteArray& year,
                     const QByteArray& comment30, unsigned char genre)
{
    QByteArray tag("TAG");
    tag += Field(title, 30) + Field(artist, 30) + Field(album, 30) + Field(year, 4) + Field(comment30, 30);
    tag.append(static_cast<char>(genre));
    return tag;
}

// An ID3v1.1 tag: 28 comment bytes, a zero byte, the track.
inline QByteArray V11(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
                      const QByteArray& comment28, unsigned char track, unsigned char genre)
{
    QByteArray comment = Field(comment28, 28);
    comment.append('\0');
    comment.append(static_cast<char>(track));
    return V1(title, artist, album, "2001", comment, genre);
}

inline QByteArray BigEndian(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

inline QByteArray Synchsafe(quint32 value)
{
    QByteArray out;
    for (int i = 3; i >= 0; --i)
        out.append(static_cast<char>((value >> (7 * i)) & 0x7F));
    return out;
}

// A frame header and body: 2.2 (3-byte id and size), 2.3 (plain size), 2.4 (synchsafe size).
inline QByteArray frame(int version, const QByteArray& id, const QByteArray& body, unsigned char format = 0)
{
    if (version == 2)
        return id + BigEndian(static_cast<quint32>(body.size()), 3) + body;
    const quint32 size = static_cast<quint32>(body.size());
    QByteArray frame = id + (version == 4 ? Synchsafe(size) : BigEndian(size, 4));
    frame.append('\0');
    frame.append(static_cast<char>(format));
    return frame + body;
}

// A frame with a size field of the caller's choosing (damaged sizes).
inline QByteArray FrameWithSize(const QByteArray& id, const QByteArray& sizeBytes, const QByteArray& body)
{
    return id + sizeBytes + QByteArray(2, '\0') + body;
}

// Encoding byte and text, without a terminator.
inline QByteArray Text(int encoding, const QString& text, bool terminated = false)
{
    QByteArray out(1, static_cast<char>(encoding));
    switch (encoding) {
    case 0:
        out += text.toLatin1();
        break;
    case 1:
        out += QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
        break;
    case 2:
        out += QStringEncoder(QStringEncoder::Utf16BE).encode(text);
        break;
    default:
        out += text.toUtf8();
        break;
    }
    if (terminated)
        out += QByteArray(encoding == 1 || encoding == 2 ? 2 : 1, '\0');
    return out;
}

// A comment (or lyrics) body: encoding, language, terminated description, text.
inline QByteArray comment(int encoding, const QString& description, const QString& text)
{
    const QByteArray desc = Text(encoding, description, true).mid(1);
    const QByteArray body = Text(encoding, text).mid(1);
    return QByteArray(1, static_cast<char>(encoding)) + "eng" + desc + body;
}

// "ID3", version, revision 0, flags, synchsafe size, then the tag's contents and padding.
inline QByteArray Tag(int version, const QByteArray& contents, unsigned char flags = 0, int padding = 0)
{
    QByteArray tag("ID3");
    tag.append(static_cast<char>(version));
    tag.append('\0');
    tag.append(static_cast<char>(flags));
    tag += Synchsafe(static_cast<quint32>(contents.size() + padding));
    return tag + contents + QByteArray(padding, '\0');
}

// Unsynchronisation as a writer applies it: a zero byte after every FF.
inline QByteArray Unsync(const QByteArray& bytes)
{
    QByteArray out;
    for (char c : bytes) {
        out.append(c);
        if (static_cast<unsigned char>(c) == 0xFF)
            out.append('\0');
    }
    return out;
}

// MPEG-1 Layer III frames (sync FF FB) standing in for audio.
inline QByteArray Audio(int bytes)
{
    QByteArray out;
    while (out.size() < bytes)
        out += QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(413, '\x55');
    return out.left(bytes);
}

// Writes a test file into the folder and answers its path.
inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

}  // namespace TagBuilders
