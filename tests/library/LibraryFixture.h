#pragma once

// Song files and folders of a generated library, tagged as a tag writer leaves them.
#include "../tags/CoverFixtures.h"
#include "../tags/TagBuilders.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace LibraryFixture {

struct Names {
    QString artist;
    QString album;
    QString albumArtist = {};
    QString year = {};
};

// An MP3 with an ID3v2.3 tag naming artist, album, album artist and year; with a front cover inside when asked.
inline QByteArray mp3(const Names& names, bool withCover = false)
{
    QByteArray frames;
    const auto text = [&frames](const char* id, const QString& value) {
        if (!value.isEmpty())
            frames += TagBuilders::frame(3, id, TagBuilders::Text(0, value));
    };
    text("TPE1", names.artist);
    text("TALB", names.album);
    text("TPE2", names.albumArtist);
    text("TYER", names.year);
    if (withCover)
        frames +=
            CoverFixtures::pictureFrame(3, {CoverFixtures::kFrontCover, "image/jpeg", CoverFixtures::frontJpeg()});
    return TagBuilders::Tag(3, frames, 0, 64) + TagBuilders::Audio(600);
}

// An MP3 without any tag.
inline QByteArray untagged()
{
    return TagBuilders::Audio(600);
}

// Writes `bytes` at `relative` below `root`, making the folders; answers the path.
inline QString put(const QString& root, const QString& relative, const QByteArray& bytes)
{
    const QString path = QDir(root).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

}  // namespace LibraryFixture
