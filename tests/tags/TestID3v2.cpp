/*
 * Tests Id3v2Tag against ID3v2.2, 2.3 and 2.4 tags that TagBuilders builds byte for byte. Most
 * tests use the local read helper, which runs readFromBytes on a fresh reader, and then compare
 * artist, album and other accessors with table rows. tagSearch fixes where in a file the reader
 * finds the marker and how tagPosition reports it. damaged and truncatedAndScrambled feed broken,
 * cut and randomly altered tags and expect partial results without faults. The file tests use
 * setMP3File and expect each call, even a failing one, to clear what the previous call read.
 */
#include "TagBuilders.h"
#include "TestRegistry.h"

#include "platform/OrvError.h"
#include "tags/Id3v2Tag.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace TagBuilders;

namespace {

// Builds the two frames the search keywords come from. Version 2.2 uses three-letter ids, and
// frame() picks the header layout that matches the version.
QByteArray ArtistAlbum(int version, int encoding, const QString& artist, const QString& album)
{
    const QByteArray artistId = version == 2 ? "TP1" : "TPE1";
    const QByteArray albumId = version == 2 ? "TAL" : "TALB";
    return frame(version, artistId, Text(encoding, artist)) + frame(version, albumId, Text(encoding, album));
}

// Reads the bytes into a new reader, so no state carries over from one row to the next.
Id3v2Tag read(const QByteArray& bytes)
{
    Id3v2Tag reader;
    reader.readFromBytes(bytes);
    return reader;
}

}  // namespace

class TestID3v2 : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Files go into m_dir, and a short write stops the run through TagBuilders::WriteFile.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        return TagBuilders::WriteFile(m_dir, name, bytes);
    }

private slots:
    // The web search's keywords: artist and album must come out as the plain texts in every version and encoding.
    void artistAndAlbum_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");

        const QString latin = QStringLiteral("Björk Guðmundsdóttir");
        const QString wide = QStringLiteral("東京事変");
        // Each version gets one row per encoding byte: 0 is Latin-1, 1 is UTF-16 with the FF FE
        // mark that Text writes, 2 is UTF-16BE without a mark, and 3 is UTF-8. Some rows add audio
        // or padding after the tag, and these trailing bytes must not change the result.
        for (int version : {2, 3, 4}) {
            const QByteArray v = QByteArray::number(version);
            QTest::newRow("v2." + v + " ISO-8859-1")
                << Tag(version, ArtistAlbum(version, 0, latin, "Début")) + Audio(3000) << version << latin << "Début";
            QTest::newRow("v2." + v + " UTF-16 with BOM")
                << Tag(version, ArtistAlbum(version, 1, wide, latin)) + Audio(3000) << version << wide << latin;
            QTest::newRow("v2." + v + " UTF-16BE")
                << Tag(version, ArtistAlbum(version, 2, wide, "Album")) << version << wide << "Album";
            QTest::newRow("v2." + v + " UTF-8")
                << Tag(version, ArtistAlbum(version, 3, wide, latin), 0, 200) << version << wide << latin;
        }
        // The FE FF mark switches UTF-16 to big-endian, so 00 53 00 F8 reads as "Sø", and the
        // trailing 00 00 terminator is dropped.
        QTest::newRow("UTF-16 big-endian BOM")
            << Tag(3, frame(3, "TPE1", B("\x01\xFE\xFF\x00S\x00\xF8\x00\x00")) + frame(3, "TALB", Text(0, "A"))) << 3
            << "Sø"
            << "A";
        // Text(..., true) appends a terminator: two zero bytes for UTF-16 and one for UTF-8.
        // Neither may appear in the result.
        QTest::newRow("terminators dropped")
            << Tag(4, frame(4, "TPE1", Text(1, "Band", true)) + frame(4, "TALB", Text(3, "Album", true))) << 4 << "Band"
            << "Album";
        // In 2.4 a zero byte separates several values in one text frame, and the reader is
        // expected to join them with a slash.
        QTest::newRow("v2.4 several values")
            << Tag(4, frame(4, "TPE1", Text(3, "One") + B("\0") + "Two") + frame(4, "TALB", Text(0, "A"))) << 4
            << "One/Two"
            << "A";
        // 5000 bytes of filler come before the tag, so the search must go on past the start of the
        // file.
        QTest::newRow("tag after leading junk")
            << QByteArray(5000, '\x11') + Tag(3, ArtistAlbum(3, 0, "Late", "Tag")) + Audio(100) << 3 << "Late"
            << "Tag";
        // Tag and frame sizes of 128 or more are where plain and synchsafe numbers part.
        QTest::newRow("v2.4 long frames")
            << Tag(4, frame(4, "TIT2", Text(0, QString(200, u't'))) + ArtistAlbum(4, 0, "After", "Long"), 0, 1000) << 4
            << "After"
            << "Long";
        // This TIT2 body is 301 bytes, stored plainly as 00 00 01 2D. Read as synchsafe it would
        // be 173, and the reader would land inside the title instead of on TPE1. In the 2.4 row
        // above, 201 bytes are stored synchsafe as 00 00 01 49, which read plainly would be 329.
        QTest::newRow("v2.3 long frames")
            << Tag(3, frame(3, "TIT2", Text(0, QString(300, u't'))) + ArtistAlbum(3, 0, "After", "Long"), 0, 1000) << 3
            << "After"
            << "Long";
        // Flag 0x40 announces an extended header. In 2.3 its size field counts the six bytes after
        // it, so the reader must skip 4 + 6 bytes before the first frame.
        QTest::newRow("v2.3 extended header")
            << Tag(3, BigEndian(6, 4) + QByteArray(6, '\0') + ArtistAlbum(3, 0, "Ext", "Hdr"), 0x40) << 3 << "Ext"
            << "Hdr";
        // In 2.4 the size is synchsafe and counts the whole extended header: four size bytes, the
        // flag-byte count 01 and one flag byte, six bytes in all.
        QTest::newRow("v2.4 extended header")
            << Tag(4, Synchsafe(6) + B("\x01\x00") + ArtistAlbum(4, 0, "Ext", "Hdr"), 0x40) << 4 << "Ext"
            << "Hdr";
        // Flag 0x80 marks the whole tag as unsynchronised. Unsync puts a zero after every FF, here
        // after the FF of each ÿ and of the FF FE mark, and the reader must remove those zeros
        // before it parses frames.
        QTest::newRow("v2.3 unsynchronised tag")
            << Tag(3, Unsync(ArtistAlbum(3, 1, "ÿÿ Band", "Ünsync")), 0x80) << 3 << "ÿÿ Band"
            << "Ünsync";
        // In 2.2 the tag flag works the same way. The Latin-1 ÿ is the single FF byte that gets a
        // zero after it.
        QTest::newRow("v2.2 unsynchronised tag") << Tag(2, Unsync(ArtistAlbum(2, 0, "ÿ", "Two")), 0x80) << 2 << "ÿ"
                                                 << "Two";
        // Format byte 0x02 unsynchronises this one frame only. The TALB frame next to it has no
        // added zeros to remove.
        QTest::newRow("v2.4 unsynchronised frame")
            << Tag(4, frame(4, "TPE1", Unsync(Text(1, "ÿ Band")), 0x02) + frame(4, "TALB", Text(0, "Plain"))) << 4
            << "ÿ Band"
            << "Plain";
        // The frame has no flag of its own here, so the tag-level 0x80 must still undo the frame's
        // unsynchronisation in 2.4.
        QTest::newRow("v2.4 unsync flag on the tag")
            << Tag(4, frame(4, "TPE1", Unsync(Text(1, "ÿ Band"))) + frame(4, "TALB", Text(0, "Plain")), 0x80) << 4
            << "ÿ Band"
            << "Plain";
        // Format byte 0x41 sets grouping and a data-length indicator. The body starts with group
        // byte 05, then a synchsafe length of 5 (encoding byte plus "Band"), and both must be
        // skipped before the text.
        QTest::newRow("v2.4 grouping and data length")
            << Tag(4, frame(4, "TPE1", B("\x05") + Synchsafe(5) + Text(0, "Band"), 0x41) +
                          frame(4, "TALB", Text(0, "Album")))
            << 4 << "Band"
            << "Album";
        // In 2.3, grouping is 0x20 in the format byte. It adds a single group byte and no length
        // field.
        QTest::newRow("v2.3 grouped frame")
            << Tag(3, frame(3, "TPE1", B("\x05") + Text(0, "Band"), 0x20) + frame(3, "TALB", Text(0, "Album"))) << 3
            << "Band"
            << "Album";
        // PIC has no 2.3 name (see v22Translation), so its 300 bytes must be stepped over whole,
        // and the frames after it must still be read.
        QTest::newRow("v2.2 frame without translation skipped")
            << Tag(2, frame(2, "PIC", QByteArray(300, '\x7F')) + ArtistAlbum(2, 0, "Band", "Album")) << 2 << "Band"
            << "Album";
    }

    void artistAndAlbum()
    {
        QFETCH(QByteArray, file);
        const Id3v2Tag reader = read(file);
        QVERIFY(reader.hasId3v2Tag());
        QTEST(int(reader.tagVersion()), "version");
        // Both accessors are expected to report the major version byte written by Tag.
        QTEST(int(reader.id3v2TagVersion()), "version");
        QTEST(reader.artist(), "artist");
        QTEST(reader.album(), "album");
    }

    void tagSearch_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint64>("position");

        // The position is the marker's offset plus four, or 0 when no tag is accepted. A tag at
        // offset 0 reports 4, and a tag at 6000 reports 6004.
        const QByteArray tag = Tag(3, ArtistAlbum(3, 0, "A", "B"));
        QTest::newRow("at the start") << tag + Audio(9000) << qint64(4);
        QTest::newRow("across a window boundary") << QByteArray(4094, 'x') + tag << qint64(4098);
        QTest::newRow("in the second window") << QByteArray(6000, 'x') + tag << qint64(6004);
        // Two sync bytes just before the marker do not stop the search. In the next two rows, a
        // tag after longer audio is expected not to be found, even with 8000 bytes of filler
        // between the audio and the tag.
        QTest::newRow("audio in the same window first") << QByteArray("\xFF\xFB", 2) + tag << qint64(6);
        QTest::newRow("behind audio") << Audio(5000) + tag << qint64(0);
        QTest::newRow("appended at the end") << Audio(500) + QByteArray(8000, 'x') + tag << qint64(0);
        QTest::newRow("untagged") << Audio(20000) << qint64(0);
        QTest::newRow("empty file") << QByteArray() << qint64(0);
        // The file's last byte is never searched, so a marker needs at least one byte after it.
        QTest::newRow("marker ends the file") << QByteArray("xxID3") << qint64(0);
        // The marker at offset 2 plus four gives 6. The single byte after the marker is what
        // brings it within the searched range.
        QTest::newRow("marker then one byte") << QByteArray("xxID3\x03", 6) << qint64(6);
    }

    void tagSearch()
    {
        QFETCH(QByteArray, file);
        const Id3v2Tag reader = read(file);
        QTEST(reader.tagPosition(), "position");
        // In every row, hasId3v2Tag must agree with a non-zero position.
        QCOMPARE(reader.hasId3v2Tag(), reader.tagPosition() != 0);
    }

    void textProperties()
    {
        // PCNT holds a 4-byte big-endian count (300) that comes back as text. The UTF-16
        // description "home" in WXXX is dropped, so linkTo gives only the URL. The trailing zero
        // in WOAF is not part of the link, and USLT uses the same layout as a comment.
        const QByteArray frames =
            frame(4, "TIT2", Text(0, "Title")) + frame(4, "TYER", Text(0, "1999")) + frame(4, "TRCK", Text(0, "3/12")) +
            frame(4, "TENC", Text(3, "Enc")) + frame(4, "TCOP", Text(0, "(c)")) + frame(4, "TOPE", Text(1, "Orig")) +
            frame(4, "TCOM", Text(2, "Comp")) + frame(4, "PCNT", BigEndian(300, 4)) +
            frame(4, "WXXX", Text(1, "home", true) + "http://x.example/") +
            frame(4, "WOAF", B("http://audio.example/\0")) + frame(4, "WOAR", QByteArray("http://artist.example/")) +
            frame(4, "WCOM", QByteArray("http://buy.example/")) + frame(4, "USLT", comment(1, "words", "La la"));
        const Id3v2Tag reader = read(Tag(4, frames));
        QCOMPARE(reader.title(), QStringLiteral("Title"));
        QCOMPARE(reader.year(), QStringLiteral("1999"));
        QCOMPARE(reader.track(), QStringLiteral("3/12"));
        QCOMPARE(reader.encodedBy(), QStringLiteral("Enc"));
        QCOMPARE(reader.copyright(), QStringLiteral("(c)"));
        QCOMPARE(reader.originalArtist(), QStringLiteral("Orig"));
        QCOMPARE(reader.composer(), QStringLiteral("Comp"));
        QCOMPARE(reader.playCounter(), QStringLiteral("300"));
        QCOMPARE(reader.linkTo(), QStringLiteral("http://x.example/"));
        QCOMPARE(reader.audioURL(), QStringLiteral("http://audio.example/"));
        QCOMPARE(reader.artistURL(), QStringLiteral("http://artist.example/"));
        QCOMPARE(reader.buyURL(), QStringLiteral("http://buy.example/"));
        QCOMPARE(reader.lyrics(), QStringLiteral("La la"));
    }

    void comments_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("comment");
        // comment() returns only the text. The encoding byte, the three-letter language and the
        // terminated description are all skipped.
        QTest::newRow("language and description left out")
            << Tag(3, frame(3, "COMM", comment(0, "desc", "Hello"))) << "Hello";
        QTest::newRow("UTF-16") << Tag(3, frame(3, "COMM", comment(1, "d", "Grüße"))) << "Grüße";
        QTest::newRow("UTF-8 empty description") << Tag(4, frame(4, "COMM", comment(3, "", "Ça va"))) << "Ça va";
        QTest::newRow("v2.2") << Tag(2, frame(2, "COM", comment(0, "", "Old"))) << "Old";
        // Two COMM frames are joined as the first text, a NUL character, CR LF and then the second
        // text.
        QTest::newRow("two joined") << Tag(3, frame(3, "COMM", comment(0, "", "First")) +
                                                  frame(3, "COMM", comment(0, "x", "Second")))
                                    << QStringLiteral("First") + QChar(u'\0') + QStringLiteral("\r\nSecond");
        // Three bytes cannot hold an encoding byte plus a three-letter language, so the frame
        // gives an empty comment.
        QTest::newRow("short body") << Tag(3, frame(3, "COMM", B("\0en"))) << "";
    }

    void comments()
    {
        QFETCH(QByteArray, file);
        QTEST(read(file).comment(), "comment");
    }

    void genre_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("genre");
        QTest::addColumn<QString>("other");
        // A number in parentheses sets genre(). otherGenreName() takes the text after it, or the
        // table name when nothing or only one character follows.
        QTest::newRow("number only") << QByteArray("(17)") << 17 << "Rock";
        QTest::newRow("number and refinement") << QByteArray("(17)Rocky") << 17 << "Rocky";
        QTest::newRow("one character after") << QByteArray("(17)R") << 17 << "Rock";
        QTest::newRow("name only") << QByteArray("Rock") << 255 << "Rock";
        // 200 fits in a byte but has no table name, so the code is kept and the other name is
        // empty.
        QTest::newRow("code without a name") << QByteArray("(200)") << 200 << "";
        QTest::newRow("not a number") << QByteArray("(RX)") << 255 << "(RX)";
        // Anything that is not a parenthesised number up to 255 leaves genre at 255 and keeps the
        // whole text as the other name.
        QTest::newRow("above 255") << QByteArray("(300)") << 255 << "(300)";
        QTest::newRow("empty parentheses") << QByteArray("()") << 255 << "()";
        QTest::newRow("closing first") << QByteArray(")x(") << 255 << ")x(";
    }

    void genre()
    {
        QFETCH(QByteArray, text);
        for (int version : {2, 3, 4}) {
            // Each row is read as TCO in 2.2 and as TCON in 2.3 and 2.4, and must give the same
            // result in all three.
            const Id3v2Tag reader = read(Tag(version, frame(version, version == 2 ? "TCO" : "TCON", Text(0, text))));
            QTEST(int(reader.genre()), "genre");
            QTEST(reader.otherGenreName(), "other");
        }
    }

    void frameStore()
    {
        const Id3v2Tag reader =
            read(Tag(3, frame(3, "TIT2", Text(0, "One")) + frame(3, "COMM", comment(0, "", "c1")) +
                            frame(3, "TIT2", Text(0, "Two")) + frame(3, "COMM", comment(0, "", "c2")) +
                            frame(3, "PRIV", B("owner\0\x01\x02"))));
        // frameCount counts distinct ids in the order they first appear, not frames, so two TIT2
        // and two COMM frames give 3. frame() is one-based, and 0 or an index past the end gives
        // an empty string.
        QCOMPARE(reader.frameCount(), 3);
        QCOMPARE(reader.frame(1), QStringLiteral("TIT2"));
        QCOMPARE(reader.frame(2), QStringLiteral("COMM"));
        QCOMPARE(reader.frame(3), QStringLiteral("PRIV"));
        QVERIFY(reader.frame(0).isEmpty());
        QVERIFY(reader.frame(4).isEmpty());
        QCOMPARE(reader.tagsInFrame("TIT2"), 2);
        QCOMPARE(reader.tagsInFrame("TALB"), 0);
        // The index in frameText is one-based for each id, so COMM 2 is the second comment's text.
        // The zero byte in PRIV is left out of the text.
        QCOMPARE(reader.frameText("TIT2", 1), QStringLiteral("One"));
        QCOMPARE(reader.frameText("COMM", 2), QStringLiteral("c2"));
        QCOMPARE(reader.frameText("PRIV", 1), QStringLiteral("owner\x01\x02"));
        QVERIFY(reader.frameText("TIT2", 3).isEmpty());
        // When there are two TIT2 frames, title() gives the later one.
        QCOMPARE(reader.title(), QStringLiteral("Two"));
    }

    void v22Translation_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QString>("to");
        const char* table[][2] = {{"TP1", "TPE1"}, {"TT2", "TIT2"}, {"TAL", "TALB"}, {"COM", "COMM"},
                                  {"TRK", "TRCK"}, {"TEN", "TENC"}, {"TYE", "TYER"}, {"TCO", "TCON"},
                                  {"TCM", ""},     {"PIC", ""},     {"TPE", ""}};
        for (const auto& row : table)
            QTest::newRow(row[0]) << QByteArray(row[0]) << QString::fromLatin1(row[1]);
    }

    void v22Translation()
    {
        QFETCH(QByteArray, from);
        QTEST(Id3v2Tag::translateV22Identifier(from), "to");
    }

    // Damaged tags: what lies within the tag and the file is read, nothing beyond, and nothing crashes.
    void damaged_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");

        const QByteArray artist = frame(3, "TPE1", Text(0, "Kept"));
        const QByteArray album = frame(3, "TALB", Text(0, "Lost"));
        // Each frame is 15 bytes (10 header bytes, the encoding byte and four letters), so the
        // contents total 30. Byte 9 is the last synchsafe size byte; it drops from 30 to 28, and
        // the tag ends before the album text is complete.
        QByteArray overrun = Tag(3, artist + album);
        overrun[9] = static_cast<char>(overrun[9] - 2);  // the tag ends two bytes into the album
        QTest::newRow("frame overruns the tag") << overrun + Audio(500) << 3 << "Kept"
                                                << "";
        // A frame size of FF FF FF FF runs far past the tag, so that frame is dropped while the
        // frame before it is kept.
        QTest::newRow("absurd frame size")
            << Tag(3, artist + FrameWithSize("TALB", B("\xFF\xFF\xFF\xFF"), Text(0, "x"))) << 3 << "Kept"
            << "";
        // The synchsafe size 7F 7F 7F 7F claims far more than the file holds. The reader must stop
        // at the file's end and still read both frames that lie inside it.
        QTest::newRow("absurd tag size") << QByteArray("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + artist + album << 3
                                         << "Kept"
                                         << "Lost";
        // Cutting the last three bytes leaves the album frame incomplete, so only the artist is
        // read.
        QTest::newRow("file ends inside a frame") << Tag(3, artist + album).chopped(3) << 3 << "Kept"
                                                  << "";
        // Seven bytes give the marker, version, revision and flags but no size. They are still
        // reported as a version 3 tag with no fields.
        QTest::newRow("file ends inside the header") << QByteArray("ID3\x03\x00\x00\x00", 7) << 3 << ""
                                                     << "";
        // Versions the reader does not parse are still detected and reported, but none of their
        // frames are read.
        QTest::newRow("unsupported version") << Tag(5, artist + album) << 5 << ""
                                             << "";
        QTest::newRow("version 1") << Tag(1, artist + album) << 1 << ""
                                   << "";
        // An extended header that claims 7FFFFFFF bytes covers the whole tag, so no frame is ever
        // reached.
        QTest::newRow("absurd extended header") << Tag(3, B("\x7F\xFF\xFF\xFF") + artist, 0x40) << 3 << ""
                                                << "";
        QTest::newRow("extended header in a tiny tag") << Tag(4, B("\x00"), 0x40) << 4 << ""
                                                       << "";
        // A zero byte where a frame id should begin ends the frame list, so the album after the
        // padding is never read.
        QTest::newRow("padding ends the frames") << Tag(3, artist + QByteArray(20, '\0') + album) << 3 << "Kept"
                                                 << "";
        // Format byte 0x80 in 2.3 marks compression, with a 4-byte size in front of the data. The
        // frame is passed over rather than decoded, and the next frame is read.
        QTest::newRow("compressed frame passed over")
            << Tag(3, frame(3, "TPE1", BigEndian(4, 4) + "zzzz", 0x80) + album) << 3 << ""
            << "Lost";
        // Flag 0x01 in 2.4 promises a 4-byte data length, but the body holds only one byte, so the
        // frame is skipped.
        QTest::newRow("frame shorter than its flags say")
            << Tag(4, frame(4, "TPE1", B("\x00"), 0x01) + album) << 4 << ""
            << "Lost";
        QTest::newRow("empty frames") << Tag(3, frame(3, "TPE1", {}) + frame(3, "TALB", B("\x01"))) << 3 << ""
                                      << "";
        // After the mark, 41 00 reads as "A" and the lone 42 is dropped.
        QTest::newRow("odd UTF-16 body") << Tag(3, frame(3, "TPE1", B("\x01\xFF\xFE\x41\x00\x42")) + album) << 3 << "A"
                                         << "Lost";
        // An encoding byte above 3 still gives the remaining bytes as single-byte text.
        QTest::newRow("unknown encoding") << Tag(3, frame(3, "TPE1", B("\x09Name")) + album) << 3 << "Name"
                                          << "Lost";
    }

    void damaged()
    {
        QFETCH(QByteArray, file);
        const Id3v2Tag reader = read(file);
        QVERIFY(reader.hasId3v2Tag());
        QTEST(int(reader.tagVersion()), "version");
        QTEST(reader.artist(), "artist");
        QTEST(reader.album(), "album");
    }

    // Every prefix of a rich tag, and random damage to it, reads without fault (the sanitizers watch).
    void truncatedAndScrambled()
    {
        // The TPE1 frame uses format 0x03 (unsynchronisation plus data length), and tag flags 0xC0
        // add tag-level unsynchronisation and an extended header. This one tag therefore exercises
        // most of the special cases above.
        const QByteArray artist = Text(1, "ÿ Band");
        const QByteArray frames = frame(4, "TPE1", Unsync(Synchsafe(quint32(artist.size())) + artist), 0x03) +
                                  frame(4, "COMM", comment(1, "d", "c")) + frame(4, "TCON", Text(0, "(17)Rock")) +
                                  frame(4, "PCNT", QByteArray(12, '\xFF'));
        const QByteArray tag = Tag(4, Synchsafe(6) + B("\x01\x00") + frames, 0xC0);
        QCOMPARE(read(tag).artist(), QStringLiteral("ÿ Band"));
        QCOMPARE(read(tag).genre(), 17);
        // Every prefix is read, from empty to the whole tag. Nothing is checked inside this loop,
        // so only a crash or a sanitizer report can fail it.
        for (qsizetype n = 0; n <= tag.size(); ++n)
            read(tag.left(n));
        // The fixed seed makes all 2000 rounds the same on every run, so a failure can be
        // replayed.
        QRandomGenerator random(42);
        for (int round = 0; round < 2000; ++round) {
            QByteArray damaged = tag;
            // Four random bytes are overwritten, and then a prefix of random length is read.
            for (int hits = 0; hits < 4; ++hits)
                damaged[random.bounded(int(damaged.size()))] = static_cast<char>(random.bounded(256));
            const Id3v2Tag reader = read(damaged.left(random.bounded(int(damaged.size()) + 1)));
            // The intact tag holds four frames, and damage must never raise the reported count
            // above that.
            QVERIFY(reader.frameCount() <= 4);
        }
    }

    void fileReading()
    {
        const QString first = WriteFile(
            "first.mp3",
            Tag(3, ArtistAlbum(3, 0, "Artist", "Album") + frame(3, "TCON", Text(0, "(17)")), 0, 100) + Audio(20000));
        const QString second = WriteFile("second.mp3", Audio(20000));
        Id3v2Tag reader;
        reader.setMP3File(first);
        QCOMPARE(reader.MP3File(), first);
        QCOMPARE(reader.artist(), QStringLiteral("Artist"));
        QCOMPARE(reader.album(), QStringLiteral("Album"));
        QCOMPARE(reader.genre(), 17);
        // The tag starts at offset 0, so its position is 4.
        QCOMPARE(reader.tagPosition(), 4);

        // The second file has no tag, so every field and count, and the genre, must return to its
        // default.
        reader.setMP3File(second);
        QCOMPARE(reader.MP3File(), second);
        QVERIFY(!reader.hasId3v2Tag());
        QCOMPARE(reader.tagVersion(), 0);
        QVERIFY(reader.artist().isEmpty() && reader.album().isEmpty() && reader.otherGenreName().isEmpty());
        QCOMPARE(reader.genre(), 255);
        QCOMPARE(reader.frameCount(), 0);
        QCOMPARE(reader.tagsInFrame("TPE1"), 0);
    }

    // A tag that claims more than the file holds: frames in the file are read, nothing past its end.
    void truncatedFile()
    {
        const QByteArray whole = Tag(4, ArtistAlbum(4, 3, "Artist", "Album"), 0, 5000);
        // indexOf("TALB") + 12 keeps the album's 10-byte header, its encoding byte and one letter.
        // The file therefore ends inside the album text while the tag still claims 5000 bytes of
        // padding.
        const QString path = WriteFile("truncated.mp3", whole.left(whole.indexOf("TALB") + 12));
        Id3v2Tag reader;
        reader.setMP3File(path);
        QCOMPARE(reader.artist(), QStringLiteral("Artist"));
        QVERIFY(reader.album().isEmpty());
    }

    void openFailureRaised()
    {
        Id3v2Tag reader;
        // Reading a tag first lets the test show that the failed open also clears the frames and
        // fields.
        reader.readFromBytes(Tag(3, ArtistAlbum(3, 0, "Old", "Old")));
        try {
            reader.setMP3File(m_dir.filePath("missing.mp3"));
            QFAIL("no failure raised");
        } catch (const OrvError& error) {
            QCOMPARE(error.number(), 53);
            QCOMPARE(error.description(), QStringLiteral("File not found"));
        }
        QVERIFY(!reader.hasId3v2Tag());
        QVERIFY(reader.artist().isEmpty());
        QCOMPARE(reader.frameCount(), 0);
    }
};

ORVELLA_TEST(TestID3v2)
#include "TestID3v2.moc"
