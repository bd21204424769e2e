#pragma once

// Song files with pictures inside, made at test time: by hand for ID3v2 (every version, damaged frames) and
// with ffmpeg for the container formats, each with a front cover and a decoy picture of another type.
#include "TagBuilders.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace CoverFixtures {

// ID3v2 and FLAC picture types used below.
inline constexpr int kOther = 0;
inline constexpr int kBackCover = 4;
inline constexpr int kFrontCover = 3;
inline constexpr int kBand = 10;

inline QByteArray picture(const char* format, QColor color, int width = 16, int height = 16)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The front cover and two decoys, told apart by colour and size.
inline QByteArray frontJpeg()
{
    static const QByteArray bytes = picture("JPG", Qt::red);
    return bytes;
}

inline QByteArray decoyPng()
{
    static const QByteArray bytes = picture("PNG", Qt::blue, 24, 16);
    return bytes;
}

inline QByteArray otherPng()
{
    static const QByteArray bytes = picture("PNG", Qt::green, 20, 10);
    return bytes;
}

struct Pic {
    int type;
    QByteArray mime;  // "image/jpeg"; for ID3v2.2 the three-letter format ("JPG")
    QByteArray data;
};

// One APIC (2.3, 2.4) or PIC (2.2) frame: encoding, MIME type or format, picture type, empty description, data.
inline QByteArray pictureFrame(int version, const Pic& pic)
{
    QByteArray body(1, '\0');
    body += version == 2 ? pic.mime.left(3) : pic.mime + QByteArray(1, '\0');
    body.append(static_cast<char>(pic.type));
    body.append('\0');
    body += pic.data;
    return TagBuilders::frame(version, version == 2 ? "PIC" : "APIC", body);
}

inline QByteArray id3Tag(int version, const QList<Pic>& pictures)
{
    QByteArray frames;
    for (const Pic& pic : pictures)
        frames += pictureFrame(version, pic);
    return TagBuilders::Tag(version, frames, 0, 64);
}

// An MP3 as a tag writer leaves it: the ID3v2 tag, then MPEG frames.
inline QByteArray mp3(int version, const QList<Pic>& pictures)
{
    return id3Tag(version, pictures) + TagBuilders::Audio(2000);
}

inline QList<Pic> decoyThenFront(int version)
{
    return {{kBand, version == 2 ? "PNG" : "image/png", decoyPng()},
            {kFrontCover, version == 2 ? "JPG" : "image/jpeg", frontJpeg()}};
}

// A FLAC METADATA_BLOCK_PICTURE body, as Ogg comments carry it (base64 of this).
inline QByteArray flacPictureBlock(int type, const QByteArray& mime, const QByteArray& data, int width, int height)
{
    using TagBuilders::BigEndian;
    QByteArray block = BigEndian(static_cast<quint32>(type), 4) + BigEndian(static_cast<quint32>(mime.size()), 4) +
                       mime + BigEndian(0, 4);
    block += BigEndian(static_cast<quint32>(width), 4) + BigEndian(static_cast<quint32>(height), 4) + BigEndian(24, 4) +
             BigEndian(0, 4);
    return block + BigEndian(static_cast<quint32>(data.size()), 4) + data;
}

inline QString ffmpegPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
}

// Runs ffmpeg quietly; false (with its complaint in `error`) when it failed.
inline bool runFfmpeg(const QStringList& arguments, QString* error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ffmpegPath(), QStringList{"-v", "error", "-nostdin", "-y"} + arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error != nullptr)
            *error = QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

// A fifth of a second of sound, the input every ffmpeg fixture starts from.
inline QStringList sineInput()
{
    return {"-f", "lavfi", "-i", "sine=d=0.2"};
}

// Options that attach the decoy and then the front cover as pictures with their types (MP3, FLAC).
inline QStringList attachDecoyThenFront(const QString& decoyFile, const QString& frontFile)
{
    return {"-i",
            decoyFile,
            "-i",
            frontFile,
            "-map",
            "0",
            "-map",
            "1",
            "-map",
            "2",
            "-c:v",
            "copy",
            "-disposition:v",
            "attached_pic",
            "-metadata:s:v:0",
            "comment=Band/Orchestra",
            "-metadata:s:v:1",
            "comment=Cover (front)"};
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace CoverFixtures
