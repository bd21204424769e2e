// The cover inside song files: which picture is chosen in each format (MP3 with ID3v2.2/2.3/2.4, FLAC with
// picture blocks or an ID3v2 tag, Ogg Vorbis, Opus, M4A), from a path and from bytes alike, and the files and
// bytes that must give nothing without harm: damaged, truncated, no audio file at all, no regular file.
#include "tags/EmbeddedCover.h"

#include "CoverFixtures.h"
#include "TestRegistry.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "SystemTraits.h"

using namespace CoverFixtures;

namespace {

// Kinds whose name contains "ffmpeg" are built by running ffmpeg, and both data-driven tests skip
// them when it is not installed.
bool needsFfmpeg(const QString& kind)
{
    return kind.contains(QLatin1String("ffmpeg"));
}

}  // namespace

// A single temporary folder holds the songs along with the front and decoy image files written in
// initTestCase. The ffmpeg kinds in make attach those image files.
class EmbeddedCoverTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Path of front.jpg; it stays empty until initTestCase runs, and every ffmpeg kind that
    // attaches pictures depends on it.
    QString m_front;
    QString m_decoy;
    // Incremented before use by write and encode alike, so every song gets its own number whatever
    // its suffix.
    int m_files = 0;

    QString write(const QString& suffix, const QByteArray& bytes)
    {
        return TagBuilders::WriteFile(m_dir, QStringLiteral("song%1.%2").arg(++m_files).arg(suffix), bytes);
    }

    // Runs ffmpeg into a new file of the given suffix; empty (and the complaint in `error`) when it failed.
    QString encode(const QString& suffix, const QStringList& arguments, QString* error)
    {
        const QString out = m_dir.filePath(QStringLiteral("song%1.%2").arg(++m_files).arg(suffix));
        return runFfmpeg(arguments + QStringList{out}, error) ? out : QString();
    }

    // `blockBase64` is a FLAC picture block already in base64, carried in the
    // METADATA_BLOCK_PICTURE comment after the COVERART decoy.
    QStringList oggWithPictures(const QString& codec, const QByteArray& blockBase64)
    {
        // ffmpeg cannot attach pictures to Ogg; the comments carry them. The legacy COVERART comment comes
        // first, and TagLib reads it as a picture of type "Other": the decoy the front cover must beat.
        return sineInput() + QStringList{"-c:a",      codec,
                                         "-metadata", "COVERART=" + QString::fromLatin1(otherPng().toBase64()),
                                         "-metadata", "METADATA_BLOCK_PICTURE=" + QString::fromLatin1(blockBase64)};
    }

    // Builds a song of the named kind. For a kind it does not know, it sets `error` and returns an
    // empty path, and the caller's QVERIFY2 then fails with that message.
    QString make(const QString& kind, QString* error)
    {
        // The front picture is built as a base64 FLAC block on every call, but only the Ogg Vorbis
        // and Opus kinds use it.
        const QByteArray frontBlock = flacPictureBlock(kFrontCover, "image/jpeg", frontJpeg(), 16, 16).toBase64();
        if (kind == "mp3 v2.2")
            return write("mp3", mp3(2, decoyThenFront(2)));
        if (kind == "mp3 v2.3")
            return write("mp3", mp3(3, decoyThenFront(3)));
        if (kind == "mp3 v2.4")
            return write("mp3", mp3(4, decoyThenFront(4)));
        if (kind == "mp3 v2.3 ffmpeg")
            return encode("mp3",
                          sineInput() + attachDecoyThenFront(m_decoy, m_front) + QStringList{"-id3v2_version", "3"},
                          error);
        if (kind == "mp3 v2.4 ffmpeg")
            return encode("mp3",
                          sineInput() + attachDecoyThenFront(m_decoy, m_front) + QStringList{"-id3v2_version", "4"},
                          error);
        if (kind == "flac ffmpeg")
            return encode("flac", sineInput() + attachDecoyThenFront(m_decoy, m_front), error);
        if (kind == "flac with id3v2 ffmpeg") {
            // A plain FLAC is encoded first, and a copy of its bytes with an ID3v2 tag placed in
            // front becomes a second file. If the encode failed, its empty path is passed on with
            // ffmpeg's error.
            const QString plain = encode("flac", sineInput(), error);
            return plain.isEmpty() ? plain : write("flac", id3Tag(3, decoyThenFront(3)) + readAll(plain));
        }
        if (kind == "ogg vorbis ffmpeg")
            return encode("ogg", oggWithPictures("libvorbis", frontBlock), error);
        if (kind == "opus ffmpeg")
            return encode("opus", oggWithPictures("libopus", frontBlock), error);
        // The front image is the first picture input and the decoy the second, both marked as
        // attached pictures. Because the first MP4 cover wins, the front is expected.
        if (kind == "m4a ffmpeg")
            return encode("m4a",
                          sineInput() + QStringList{"-i", m_front, "-i", m_decoy, "-map", "0", "-map", "1", "-map", "2",
                                                    "-c:v", "copy", "-disposition:v", "attached_pic", "-c:a", "aac"},
                          error);
        // Band, then "Other", with no front cover: "Other" is preferred to the first picture, so
        // otherPng is expected.
        if (kind == "other before the first")
            return write("mp3", mp3(3, {{kBand, "image/png", decoyPng()}, {kOther, "image/png", otherPng()}}));
        // Band, then back cover, neither of them front or "Other": the first picture, the band's
        // decoyPng, is taken.
        if (kind == "first when neither")
            return write("mp3", mp3(3, {{kBand, "image/png", decoyPng()}, {kBackCover, "image/png", otherPng()}}));
        // A front cover whose MIME type is "-->" holds a link, not image data, so it is passed
        // over and the band picture is chosen.
        if (kind == "link is no picture")
            return write("mp3", mp3(3, {{kFrontCover, "-->", "http://example.invalid/a.jpg"},
                                        {kBand, "image/png", decoyPng()}}));
        // A front cover one byte over kMaxPictureBytes is skipped, and the band picture after it
        // is taken.
        if (kind == "oversized front skipped")
            return write("mp3",
                         mp3(3, {{kFrontCover, "image/jpeg", QByteArray(EmbeddedCover::kMaxPictureBytes + 1, 'x')},
                                 {kBand, "image/png", decoyPng()}}));
        *error = "unknown kind " + kind;
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_front = TagBuilders::WriteFile(m_dir, "front.jpg", frontJpeg());
        m_decoy = TagBuilders::WriteFile(m_dir, "decoy.png", decoyPng());
    }

    void picksTheCover_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("mime");
        // In each of these kinds a decoy comes before the front JPEG, and the front must still
        // win.
        for (const char* kind : {"mp3 v2.2", "mp3 v2.3", "mp3 v2.4", "mp3 v2.3 ffmpeg", "mp3 v2.4 ffmpeg",
                                 "flac ffmpeg", "flac with id3v2 ffmpeg", "ogg vorbis ffmpeg", "opus ffmpeg"})
            QTest::newRow(kind) << QString(kind) << frontJpeg() << "image/jpeg";
        // MP4 cover atoms carry no type: the first one is taken.
        QTest::newRow("m4a ffmpeg") << "m4a ffmpeg" << frontJpeg() << "image/jpeg";
        QTest::newRow("other before the first") << "other before the first" << otherPng() << "image/png";
        QTest::newRow("first when neither") << "first when neither" << decoyPng() << "image/png";
        QTest::newRow("link is no picture") << "link is no picture" << decoyPng() << "image/png";
        QTest::newRow("oversized front skipped") << "oversized front skipped" << decoyPng() << "image/png";
    }

    void picksTheCover()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, expected);
        QFETCH(QString, mime);
        if (needsFfmpeg(kind) && ffmpegPath().isEmpty())
            QSKIP("ffmpeg is not installed");
        QString error;
        const QString path = make(kind, &error);
        QVERIFY2(!path.isEmpty(), qPrintable(error));
        // Used both as fromBytes input and for the final check that reading changed nothing.
        const QByteArray before = readAll(path);

        const auto fromFile = EmbeddedCover::fromFile(path);
        QVERIFY(fromFile.has_value());
        QCOMPARE(fromFile->data, expected);
        QCOMPARE(fromFile->mimeType, mime);
        // The same bytes given directly must pick the same picture; only the data is compared
        // here, not the MIME type.
        const auto fromBytes = EmbeddedCover::fromBytes(before);
        QVERIFY(fromBytes.has_value());
        QCOMPARE(fromBytes->data, expected);
        // Read only: the song is left as it was.
        QCOMPARE(readAll(path), before);
    }

    void badFilesGiveNothing_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind :
             {"missing", "folder", "pipe", "/dev/zero", "empty", "text", "truncated tag", "frame size past the tag",
              "picture frame without picture", "truncated flac ffmpeg", "bad ogg picture ffmpeg"})
            QTest::newRow(kind) << QString(kind);
    }

    void badFilesGiveNothing()
    {
        QFETCH(QString, kind);
        if (needsFfmpeg(kind) && ffmpegPath().isEmpty())
            QSKIP("ffmpeg is not installed");
        QString path;
        QString error;
        if (kind == "missing") {
            path = m_dir.filePath("missing.mp3");
        } else if (kind == "folder") {
            path = m_dir.path();
        } else if (kind == "pipe") {
            path = m_dir.filePath("pipe.mp3");
            if (!SystemTraits::hasNamedPipes())
                QSKIP("named pipes are POSIX");
            QVERIFY(SystemTraits::makeNamedPipe(path));
        } else if (kind == "/dev/zero") {
            path = "/dev/zero";
        } else if (kind == "empty") {
            path = write("mp3", {});
        } else if (kind == "text") {
            path = write("mp3", "This is no song.\n");
        } else if (kind == "truncated tag") {
            // Cut inside the first picture frame: no frame is whole.
            const QByteArray song = mp3(3, {{kFrontCover, "image/jpeg", frontJpeg()}});
            // The first 60 bytes of the song, cut inside the picture frame, as the existing
            // comment says.
            path = write("mp3", song.left(10 + 10 + 40));
        } else if (kind == "frame size past the tag") {
            // A picture frame whose size field is far larger than the tag around it, with an
            // otherwise plausible picture body.
            const QByteArray frame = TagBuilders::FrameWithSize("APIC", TagBuilders::BigEndian(0x7ffffff0, 4),
                                                                QByteArray("\0image/jpeg\0\3\0", 14) + frontJpeg());
            path = write("mp3", TagBuilders::Tag(3, frame) + TagBuilders::Audio(1000));
        } else if (kind == "picture frame without picture") {
            // An APIC frame that stops after the MIME type, with no picture bytes.
            const QByteArray frame = TagBuilders::frame(3, "APIC", QByteArray("\0image/jpeg", 11));
            path = write("mp3", TagBuilders::Tag(3, frame) + TagBuilders::Audio(1000));
        } else if (kind == "truncated flac ffmpeg") {
            const QString whole = make("flac ffmpeg", &error);
            // The picture blocks follow the stream info: cut into the first one.
            path = whole.isEmpty() ? whole : write("flac", readAll(whole).left(42 + 4 + 20));
        } else if (kind == "bad ogg picture ffmpeg") {
            // The picture comment is not valid base64, so the picture cannot be decoded.
            path = encode("ogg",
                          sineInput() +
                              QStringList{"-c:a", "libvorbis", "-metadata", "METADATA_BLOCK_PICTURE=!!no base64!!"},
                          &error);
        }
        // Every kind must produce a path, even the missing one; only a failed ffmpeg run leaves it
        // empty.
        QVERIFY2(!path.isEmpty(), qPrintable(error));
        QVERIFY(!EmbeddedCover::fromFile(path).has_value());
        // fromBytes is tried only for regular files under 100 MB, which keeps folders, pipes,
        // devices and missing paths away from readAll.
        if (QFileInfo(path).isFile() && QFileInfo(path).size() < 100 * 1000 * 1000)
            QVERIFY(!EmbeddedCover::fromBytes(readAll(path)).has_value());
    }

    void junkBytesGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ID3 alone") << QByteArray("ID3");
        // A header whose size field promises far more than the ten bytes present.
        QTest::newRow("ID3 header promising 256 MB") << QByteArray("ID3\3\0\0\x7f\x7f\x7f\x7f", 10);
        QTest::newRow("fLaC alone") << QByteArray("fLaC");
        QTest::newRow("OggS alone") << QByteArray("OggS");
        QTest::newRow("ftyp alone") << QByteArray("\0\0\0\x10"
                                                  "ftypM4A \0\0\0\0",
                                                  16);
        QByteArray noise(8192, '\0');
        // A fixed seed of 13 makes the noise the same on every run, so a failure can be repeated.
        QRandomGenerator generator(13);
        // Fills 8192 / 4 = 2048 words of 32 bits, exactly the 8192 bytes of the buffer.
        generator.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        QTest::newRow("noise") << noise;
    }

    void junkBytesGiveNothing()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!EmbeddedCover::fromBytes(bytes).has_value());
    }
};

ORVELLA_TEST(EmbeddedCoverTest)
#include "tst_EmbeddedCover.moc"
