/*
 * Tests Id3v1Tag with tags built in memory by TagBuilders and with files written to a temporary
 * folder. Byte tests call readFromBytes on audio frames followed by the 128-byte tag, so the
 * reader is expected to look for the tag in the last 128 bytes. File tests call setMP3File and
 * check that each call replaces what an earlier call or readFromBytes left, including when a
 * failed open raises OrvError. Table rows pair each input with the fields the reader must give
 * back, and the genre tests check the static name table on its own.
 */
#include "TagBuilders.h"
#include "TestRegistry.h"

#include "platform/OrvError.h"
#include "tags/Id3v1Tag.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace TagBuilders;

class TestID3v1 : public QObject {
    Q_OBJECT

private:
    // One temporary folder per test object; every file the tests write goes into it, and it is
    // removed together with the object.
    QTemporaryDir m_dir;

    // Writes into m_dir. TagBuilders::WriteFile stops the run with qFatal when the file cannot be
    // written in full, so a test never reads a half-written file.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        return TagBuilders::WriteFile(m_dir, name, bytes);
    }

private slots:
    void fields_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("genre");

        // V11 builds "TAG" (3 bytes), title, artist and album (30 each), year (4), comment (30)
        // and genre (1), which is 128 bytes. Its comment field is 28 bytes, then a zero byte at
        // offset 125, then the track at 126.
        QTest::newRow("v1.1 with track") << V11("Song", "Band", "Record", "Nice", 7, 17) << "Song"
                                         << "Band"
                                         << "Record"
                                         << "Nice" << 7 << 17;
        QTest::newRow("v1.1 full 28-byte comment") << V11("T", "A", "B", QByteArray(28, 'c'), 12, 0) << "T"
                                                   << "A"
                                                   << "B" << QString(28, u'c') << 12 << 0;
        // Without the zero byte the last two bytes belong to the comment, and there is no track.
        QTest::newRow("v1.0 30-byte comment") << V1("T", "A", "B", "2001", QByteArray(30, 'x'), 255) << "T"
                                              << "A"
                                              << "B" << QString(30, u'x') << 0 << 255;
        // Each field is cut at its first NUL, so "abc\0zz" reads as "abc" and the rest of the 30
        // bytes is dropped.
        QTest::newRow("padding after NUL ignored")
            << V11(B("abc\0zz"), B("Foo\0Bar"), "x", B("note\0junk"), 1, 1) << "abc"
            << "Foo"
            << "x"
            << "note" << 1 << 1;
        // Spaces are trimmed after the NUL cut, so a field of 30 spaces reads as empty.
        QTest::newRow("spaces trimmed, field of spaces empty")
            << V11("  Two Words  ", QByteArray(30, ' '), "Alb ", " c", 2, 2) << "Two Words"
            << ""
            << "Alb"
            << "c" << 2 << 2;
        // E9 followed by NUL and F8 are not valid UTF-8, so the expected text is their Latin-1
        // reading.
        QTest::newRow("Latin-1 letters") << V11("Caf\xE9", "S\xF8ren", "", "", 0, 3) << "Café"
                                         << "Søren"
                                         << ""
                                         << "" << 0 << 3;
        // Valid UTF-8 is decoded as UTF-8: C3 A9 becomes é, and the six bytes become two letters,
        // not six Latin-1 characters.
        QTest::newRow("UTF-8 letters") << V11("Caf\xC3\xA9", "\xE6\x9D\xB1\xE4\xBA\xAC", "", "", 0, 3) << "Café"
                                       << "東京"
                                       << ""
                                       << "" << 0 << 3;
        // Ten three-byte letters fill the field exactly; an eleventh is cut after its first byte.
        QTest::newRow("UTF-8 cut by the field")
            << V11(QString(11, QChar(0x6771)).toUtf8(), "", "", "", 0, 3) << QString(10, QChar(0x6771)) << ""
            << ""
            << "" << 0 << 3;
        // E9 opens a three-byte UTF-8 sequence, but NUL padding follows it. The reader must fall
        // back to Latin-1 and give é rather than dropping or replacing the byte.
        QTest::newRow("Latin-1 ending in a lead byte") << V11("Ann\xE9", "", "", "", 0, 3) << "Anné"
                                                       << ""
                                                       << ""
                                                       << "" << 0 << 3;
    }

    void fields()
    {
        QFETCH(QByteArray, tag);
        Id3v1Tag reader;
        // The tag comes after 1000 bytes of audio, so it starts at size − 128, the only place the
        // reader is expected to look.
        reader.readFromBytes(Audio(1000) + tag);
        QVERIFY(reader.hasId3v1Tag());
        QTEST(reader.title(), "title");
        QTEST(reader.artist(), "artist");
        QTEST(reader.album(), "album");
        QTEST(reader.comment(), "comment");
        QTEST(int(reader.track()), "track");
        QTEST(int(reader.genre()), "genre");
    }

    void noTag_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // One byte short of the 128-byte layout, so nothing can be read as a tag.
        QTest::newRow("127 bytes") << V11("T", "A", "B", "", 1, 1).left(127);
        QTest::newRow("no marker") << Audio(4000);
        // The marker is matched case-sensitively: "tag" followed by the rest of a valid tag is not
        // accepted.
        QTest::newRow("lower-case marker") << Audio(100) + "tag" + V11("T", "A", "B", "", 1, 1).mid(3);
        // One trailing byte moves the marker to size − 129, so a tag that is not the final 128
        // bytes is ignored.
        QTest::newRow("marker not at end-128") << V11("T", "A", "B", "", 1, 1) + Audio(1);
    }

    void noTag()
    {
        QFETCH(QByteArray, bytes);
        Id3v1Tag reader;
        reader.readFromBytes(bytes);
        QVERIFY(!reader.hasId3v1Tag());
        QVERIFY(reader.title().isEmpty() && reader.artist().isEmpty() && reader.album().isEmpty());
        // With no tag, track is 0 and genre is 255, the same values a reset reader reports.
        QCOMPARE(reader.track(), 0);
        QCOMPARE(reader.genre(), 255);
    }

    // A file holding nothing but the tag is still a tagged file.
    void fileOfExactlyTheTag()
    {
        // The file is exactly 128 bytes, so the tag starts at offset 0 and the reader must accept
        // size − 128 == 0.
        const QString path = WriteFile("only-tag.mp3", V11("Title", "Artist", "Album", "", 4, 9));
        Id3v1Tag reader;
        reader.setMP3File(path);
        QVERIFY(reader.hasId3v1Tag());
        QCOMPARE(reader.artist(), QStringLiteral("Artist"));
        // V11 always writes the year "2001", which is why year() can be checked here without
        // passing one.
        QCOMPARE(reader.year(), QStringLiteral("2001"));
        QCOMPARE(reader.MP3File(), path);
    }

    void secondFileResetsEverything()
    {
        const QString tagged = WriteFile("tagged.mp3", Audio(5000) + V11("T", "Artist", "Album", "c", 3, 3));
        const QString bare = WriteFile("bare.mp3", Audio(5000));
        Id3v1Tag reader;
        reader.setMP3File(tagged);
        QCOMPARE(reader.album(), QStringLiteral("Album"));
        // The bare file holds only audio. Every text field, the track and the genre must fall back
        // to their defaults instead of keeping the first file's values.
        reader.setMP3File(bare);
        QVERIFY(!reader.hasId3v1Tag());
        QVERIFY(reader.title().isEmpty() && reader.artist().isEmpty() && reader.album().isEmpty() &&
                reader.year().isEmpty() && reader.comment().isEmpty());
        QCOMPARE(reader.track(), 0);
        QCOMPARE(reader.genre(), 255);
        QCOMPARE(reader.MP3File(), bare);
    }

    void openFailureRaised_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        // Each row pairs a kind of failed open with the number and description the raised OrvError
        // must carry. The empty path is expected to raise as well.
        QTest::newRow("missing file") << m_dir.filePath("missing.mp3") << 53 << "File not found";
        QTest::newRow("missing folder") << m_dir.filePath("nowhere/missing.mp3") << 76 << "Path not found";
        QTest::newRow("a folder") << m_dir.path() << 75 << "Path/File access error";
        QTest::newRow("empty path") << QString() << 52 << "Bad file name or number";
    }

    void openFailureRaised()
    {
        QFETCH(QString, path);
        Id3v1Tag reader;
        // Reading a tag first lets the test show that a failed open also clears the earlier
        // fields.
        reader.readFromBytes(V11("Old", "Old", "Old", "", 1, 1));
        try {
            reader.setMP3File(path);
            // Reached only if setMP3File returns without raising.
            QFAIL("no failure raised");
        } catch (const OrvError& error) {
            QTEST(error.number(), "number");
            QTEST(error.description(), "description");
        }
        QVERIFY(!reader.hasId3v1Tag());
        QVERIFY(reader.artist().isEmpty());
    }

    void genreNames_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "Blues";
        QTest::newRow("7") << 7 << "Hip Hop";
        QTest::newRow("17") << 17 << "Rock";
        QTest::newRow("25") << 25 << "Euro - Techno";
        QTest::newRow("27") << 27 << "Trip Hop";
        QTest::newRow("29") << 29 << "Jazz - Funk";
        QTest::newRow("40") << 40 << "Alt.Rock";
        QTest::newRow("51") << 51 << "Techno - Industrial";
        QTest::newRow("53") << 53 << "Pop / Folk";
        QTest::newRow("62") << 62 << "Pop / Funk";
        QTest::newRow("71") << 71 << "Lo - fi";
        QTest::newRow("78") << 78 << "Rock 'n'Roll";
        QTest::newRow("81") << 81 << "Folk / Rock";
        QTest::newRow("109") << 109 << "Pr0n Groove";
        QTest::newRow("122") << 122 << "Drum Solo";
        // Code 123 lies inside the table's range but has no name, so the lookup must return an
        // empty string and not a neighbouring entry.
        QTest::newRow("123 has no entry") << 123 << "";
        QTest::newRow("124") << 124 << "Euro - House";
        QTest::newRow("128") << 128 << "Club - House";
        QTest::newRow("147") << 147 << "Synthpop";
        // 148, 255 and −1 fall outside the named range and must give empty names.
        QTest::newRow("148") << 148 << "";
        QTest::newRow("255") << 255 << "";
        QTest::newRow("-1") << -1 << "";
    }

    void genreNames()
    {
        QFETCH(int, code);
        QTEST(Id3v1Tag::genreName(code), "name");
    }

    void genreTableHas147Names()
    {
        int names = 0;
        // Codes 0 to 147 are 148 values, and with 123 empty that leaves 147 names. The count holds
        // only if every code from 148 to 255 is empty.
        for (int code = 0; code < 256; ++code)
            names += Id3v1Tag::genreName(code).isEmpty() ? 0 : 1;
        QCOMPARE(names, 147);
    }
};

ORVELLA_TEST(TestID3v1)
#include "TestID3v1.moc"
