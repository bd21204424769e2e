// The artist, album artist and album a song file names, for the web cover search: MP3 (ID3v2, then ID3v1), FLAC,
// Ogg Vorbis, Opus and M4A; and the files that must be refused without being opened: pipes, devices, folders.
#include "tags/AlbumTags.h"

#include "platform/OrvError.h"

#include "CoverFixtures.h"
#include "TagBuilders.h"
#include "TestRegistry.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "SystemTraits.h"

using namespace CoverFixtures;

// Every song of the class goes into one temporary folder, and the shared counter keeps the names
// apart, so a test can write as many files as it likes without overwriting another's.
class AlbumTagsTest : public QObject {
    Q_OBJECT

private:
    // Checked once in initTestCase; every file made by write and encode lands here, including the
    // 40 MB song that hugeTagIsReadOnlyInPart removes itself.
    QTemporaryDir m_dir;
    // Shared by write and encode and incremented before use, so the first file is song1 and no two
    // files get the same number.
    int m_files = 0;

    QString write(const QByteArray& bytes)
    {
        // The name always ends in .mp3, whatever the bytes: damagedFilesGiveNothing thus hands
        // FLAC, Ogg and M4A looking bytes to the reader under an MP3 name.
        return TagBuilders::WriteFile(m_dir, QStringLiteral("song%1.mp3").arg(++m_files), bytes);
    }

    // A tagged song made by ffmpeg; `metadata` are its -metadata options.
    QString encode(const QString& suffix, const QStringList& codec, const QStringList& metadata, QString* error)
    {
        // Input and codec options come first, then one -metadata pair per entry, and the output
        // path is appended last because ffmpeg takes the output file as its final argument.
        QStringList arguments = sineInput() + codec;
        for (const QString& entry : metadata)
            arguments << QStringLiteral("-metadata") << entry;
        const QString out = m_dir.filePath(QStringLiteral("song%1.%2").arg(++m_files).arg(suffix));
        // An empty path signals failure; readsEachFormat checks for it and prints the text ffmpeg
        // left in `error`.
        return runFfmpeg(arguments + QStringList{out}, error) ? out : QString();
    }

    static QByteArray textFrame(const QByteArray& id, const QString& text)
    {
        // Frames built for ID3v2.3, to match the Tag(3, ...) every caller puts them in.
        return TagBuilders::frame(3, id, TagBuilders::Text(1, text));
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readsEachFormat_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QStringList>("codec");
        QTest::addColumn<QStringList>("metadata");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("albumArtist");
        QTest::addColumn<QString>("album");
        // The same three names go into all five format rows, so each format must map the
        // lower-case ffmpeg keys to the same fields.
        const QStringList full{"artist=Enigma", "album_artist=Various Artists", "album=Pure Moods"};
        QTest::newRow("mp3") << "mp3" << QStringList{"-id3v2_version", "3"} << full << "Enigma"
                             << "Various Artists"
                             << "Pure Moods";
        QTest::newRow("flac") << "flac" << QStringList{} << full << "Enigma"
                              << "Various Artists"
                              << "Pure Moods";
        QTest::newRow("ogg vorbis") << "ogg" << QStringList{"-c:a", "libvorbis"} << full << "Enigma"
                                    << "Various Artists"
                                    << "Pure Moods";
        QTest::newRow("opus") << "opus" << QStringList{"-c:a", "libopus"} << full << "Enigma"
                              << "Various Artists"
                              << "Pure Moods";
        QTest::newRow("m4a") << "m4a" << QStringList{"-c:a", "aac"} << full << "Enigma"
                             << "Various Artists"
                             << "Pure Moods";
        // The album artist key is written with a space rather than an underscore, and the reader
        // must still take it as the album artist.
        QTest::newRow("flac, album artist spelled with a space")
            << "flac" << QStringList{} << QStringList{"ARTIST=Björk", "ALBUM ARTIST=Björk", "ALBUM=Homogenic"}
            << "Björk"
            << "Björk"
            << "Homogenic";
        // No album artist: the expected field is empty, so the leadArtist check in readsEachFormat
        // falls back to "Daft Punk".
        QTest::newRow("flac without album artist")
            << "flac" << QStringList{} << QStringList{"artist=Daft Punk", "album=Discovery"} << "Daft Punk"
            << ""
            << "Discovery";
    }

    void readsEachFormat()
    {
        QFETCH(QString, suffix);
        QFETCH(QStringList, codec);
        QFETCH(QStringList, metadata);
        QFETCH(QString, artist);
        QFETCH(QString, albumArtist);
        QFETCH(QString, album);
        if (ffmpegPath().isEmpty())
            QSKIP("ffmpeg is not installed");
        QString error;
        const QString path = encode(suffix, codec, metadata, &error);
        QVERIFY2(!path.isEmpty(), qPrintable(error));
        // Snapshot of the file before reading, compared after all checks to prove that
        // AlbumTags::read leaves the song untouched.
        const QByteArray before = readAll(path);
        const AlbumTags tags = AlbumTags::read(path);
        QCOMPARE(tags.artist, artist);
        QCOMPARE(tags.albumArtist, albumArtist);
        QCOMPARE(tags.album, album);
        // leadArtist gives the album artist when there is one, else the artist: "Various Artists"
        // for the mp3 row, "Daft Punk" for the last row.
        QCOMPARE(tags.leadArtist(), albumArtist.isEmpty() ? artist : albumArtist);
        QCOMPARE(readAll(path), before);
    }

    // The classic readers' rule for MP3: ID3v2's artist and album, else (both empty) ID3v1's.
    void mp3FallsBackToId3v1()
    {
        const QByteArray v1 = TagBuilders::V1("Title", "V1 Artist", "V1 Album", "2001", "", 255);
        // This ID3v2 tag holds only a title, so it names nobody and the ID3v1 artist and album
        // appended after the audio are taken.
        AlbumTags tags = AlbumTags::read(
            write(TagBuilders::Tag(3, textFrame("TIT2", QStringLiteral("Dogs"))) + TagBuilders::Audio(2000) + v1));
        QCOMPARE(tags.artist, QStringLiteral("V1 Artist"));
        QCOMPARE(tags.album, QStringLiteral("V1 Album"));
        // Here ID3v2 names only an album artist, and that alone keeps ID3v1 out: artist and album
        // stay empty although the v1 tag holds both.
        tags = AlbumTags::read(write(TagBuilders::Tag(3, textFrame("TPE2", QStringLiteral("Pink Floyd"))) +
                                     TagBuilders::Audio(2000) + v1));
        QCOMPARE(tags.albumArtist, QStringLiteral("Pink Floyd"));
        QCOMPARE(tags.artist, QString());
        QCOMPARE(tags.album, QString());
    }

    // A tag holding a picture of tens of megabytes: only its start is read, and the names come first in it.
    void hugeTagIsReadOnlyInPart()
    {
        // The name frames come before the 40 MB picture, so they lie within the part of the tag
        // that is read.
        const QByteArray frames = textFrame("TPE1", QStringLiteral("Daft Punk")) +
                                  textFrame("TALB", QStringLiteral("Discovery")) +
                                  pictureFrame(3, {kFrontCover, "image/jpeg", QByteArray(40 * 1024 * 1024, 'x')});
        const QString path = write(TagBuilders::Tag(3, frames) + TagBuilders::Audio(2000));
        const AlbumTags tags = AlbumTags::read(path);
        QCOMPARE(tags.artist, QStringLiteral("Daft Punk"));
        QCOMPARE(tags.album, QStringLiteral("Discovery"));
        // Deletes the 40 MB song at once instead of leaving it in the folder until the class ends.
        QVERIFY(QFile::remove(path));
    }

    // Nothing that is not a regular file is opened: a pipe would wait for a writer for good, a device never end.
    void refusesWhatIsNoSongFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        // Each kind expects its own error number; a missing file and a file in a missing folder
        // give different numbers.
        QTest::newRow("missing") << "missing" << 53;
        QTest::newRow("missing folder") << "missing folder" << 76;
        QTest::newRow("folder") << "folder" << 75;
        QTest::newRow("pipe") << "pipe" << 75;
        QTest::newRow("/dev/zero") << "/dev/zero" << 75;
    }

    void refusesWhatIsNoSongFile()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QString path;
        if (kind == "missing") {
            path = m_dir.filePath("none.mp3");
        } else if (kind == "missing folder") {
            path = m_dir.filePath("none/none.mp3");
        } else if (kind == "folder") {
            path = m_dir.path();
        } else if (kind == "pipe") {
            path = m_dir.filePath("pipe.flac");
            if (!SystemTraits::hasNamedPipes())
                QSKIP("named pipes are POSIX");
            // A FIFO with no writer: opening it for reading would block, which the time bound
            // below would catch.
            QVERIFY(SystemTraits::makeNamedPipe(path));
        } else {
#ifndef Q_OS_UNIX
            // QSKIP returns from the test, so on such systems the path is never set to the device.
            QSKIP("devices are not files here");
#endif
            path = kind;
        }
        // If a pipe or device were opened and read, the call would hang or run long, and the 5000
        // ms bound turns that into a failure.
        QElapsedTimer clock;
        clock.start();
        try {
            AlbumTags::read(path);
            QFAIL("no error");
        } catch (const OrvError& error) {
            QCOMPARE(error.number(), number);
        }
        QVERIFY(clock.elapsed() < 5000);
    }

    // Damage gives no names, never a crash.
    void damagedFilesGiveNothing()
    {
        // Each buffer is a format marker with too little or garbage behind it: an empty file, a
        // FLAC header cut short, an Ogg marker followed by 0xff bytes, an ftyp box followed by
        // junk.
        for (const QByteArray& bytes :
             {QByteArray(), QByteArray("fLaC\0\0\0\x22", 8), QByteArray("OggS") + QByteArray(60, '\xff'),
              QByteArray(4, '\0') + "ftypM4A " + QByteArray(40, '\xff')}) {
            const AlbumTags tags = AlbumTags::read(write(bytes));
            QVERIFY(tags.artist.isEmpty() && tags.albumArtist.isEmpty() && tags.album.isEmpty());
        }
    }
};

ORVELLA_TEST(AlbumTagsTest)
#include "tst_AlbumTags.moc"
