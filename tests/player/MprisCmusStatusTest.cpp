/*
 * Checks the cmus status reader against saved `cmus-remote -Q` outputs and against hand-made
 * lines. Each fixture is read from the test data folder, parsed into a CmusStatus::Status, and its
 * fields are compared with the expected row. The same status is then matched through describes
 * against a TrackMeta built by the local track helper. Other cases feed output that names no file
 * of cmus's own and expect no file and no match. A last case checks that fileUrlOf escapes every
 * path byte, so that nativePathFromUrl gives the same bytes back.
 */
#include "TestRegistry.h"

#include "player/mpris/CmusStatus.h"

#include <QFile>
#include <QtTest>

using MprisRules::TrackMeta;

namespace {

// Real output of cmus 2.10.0's `cmus-remote -Q` (Debian 12), captured while it played generated songs.
QByteArray captured(const QString& name)
{
    // The folder comes from ORVELLA_SOURCE_DIR, fixed at build time, so fixtures are read from the
    // source tree wherever the tests run.
    QFile file(QStringLiteral(ORVELLA_SOURCE_DIR "/tests/player/data/") + name);
    // A missing or unreadable fixture yields an empty array rather than an error;
    // readsTheCapturedStatus turns that into a failure that names the fixture.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the metadata a player would report over MPRIS, for describes to compare with a parsed
// status.
TrackMeta track(const QString& title, const QString& artist, const QString& album, int64_t seconds)
{
    TrackMeta meta;
    meta.title = title;
    // An empty artist leaves artists as an empty list rather than a list holding one empty name,
    // as the untagged rows need.
    if (!artist.isEmpty())
        meta.artists = QStringList{artist};
    meta.album = album;
    // MPRIS lengths are in microseconds: 60 seconds becomes 60'000'000.
    meta.lengthUs = seconds * 1'000'000;
    return meta;
}

}  // namespace

class MprisCmusStatusTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pushes its values in column order: fixture, status word, end of the path, seconds,
    // title, artist, album; a value pushed out of order lands in the wrong column.
    void readsTheCapturedStatus_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QByteArray>("fileEnd");
        QTest::addColumn<int>("duration");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        // Only the end of the path is given, because the absolute prefix depends on where the
        // songs were made; the test also requires a leading slash.
        QTest::newRow("playing") << "cmus-remote-Q-playing.txt"
                                 << "playing" << QByteArray("/The Test Tones/Sine Waves (2024)/01 First Tone.mp3") << 60
                                 << "First Tone"
                                 << "The Test Tones"
                                 << "Sine Waves";
        // The path is given through toUtf8 because file is a byte array, while the names are
        // QString text.
        QTest::newRow("non-ASCII names") << "cmus-remote-Q-unicode.txt"
                                         << "playing"
                                         << QString("/Émilie Čapek/Été à Zürich/03 Ça va, Zoë.mp3").toUtf8() << 60
                                         << QString("Ça va, Zoë") << QString("Émilie Čapek") << QString("Été à Zürich");
        // An untagged track gives empty title, artist and album, so describes can match it only by
        // its length.
        QTest::newRow("untagged") << "cmus-remote-Q-untagged.txt"
                                  << "playing" << QByteArray("/Loose Files/untagged song.mp3") << 60 << ""
                                  << ""
                                  << "";
        // A stopped cmus still reports the last file and its duration.
        QTest::newRow("stopped") << "cmus-remote-Q-stopped.txt"
                                 << "stopped" << QByteArray("/Loose Files/untagged song.mp3") << 60 << ""
                                 << ""
                                 << "";
        // cmus writes a backslash as two and a line break as backslash-n, in the file and in the tags alike;
        // the tags then read as its MPRIS tells them (captured beside each fixture).
        QTest::newRow("backslashes") << "cmus-remote-Q-backslash.txt"
                                     << "playing" << QByteArray("/AC\\DC/Back\\Slash/High Voltage.mp3") << 60
                                     << "High Voltage"
                                     << "AC\\DC"
                                     << "Back\\Slash";
        // The tags here differ from the path: a title ending in one backslash and an album ending
        // in two show that unescaping also works at the very end of a value.
        QTest::newRow("trailing backslashes") << "cmus-remote-Q-trailing-backslash.txt"
                                              << "playing" << QByteArray("/Trail\\/Ends\\/Song.mp3") << 60 << "Ends\\"
                                              << "Trail\\"
                                              << "Album\\\\";
        // A backslash followed by the letter n in a name must come back as those two characters,
        // not as a line break.
        QTest::newRow("backslash and n") << "cmus-remote-Q-backslash-n.txt"
                                         << "playing" << QByteArray("/Literal\\n/Back\\nSlash.mp3") << 60
                                         << "Back\\nSlash"
                                         << "Literal\\n"
                                         << "A\\\\nB";
        // The path holds a real line break and a backslash before another, the artist keeps a real
        // line break, and the album keeps a backslash and n.
        QTest::newRow("line breaks") << "cmus-remote-Q-newline.txt"
                                     << "playing" << QByteArray("/Ends\n/Song\\\nx.mp3") << 60 << "Song\\"
                                     << "Ends\n"
                                     << "End\\n";
        QTest::newRow("double quotes") << "cmus-remote-Q-quote.txt"
                                       << "playing" << QByteArray("/Say \"Hi\"/\"Quoted\" Song.mp3") << 60
                                       << "\"Quoted\""
                                       << "Say \"Hi\""
                                       << "Q";
        // The path bytes are not valid UTF-8 and must survive as raw bytes; the tags in this
        // fixture are plain ASCII.
        QTest::newRow("not UTF-8") << "cmus-remote-Q-latin1.txt"
                                   << "playing" << QByteArray("/Caf\xe9/D\xe9j\xe0 vu.mp3") << 60 << "Deja"
                                   << "Latin"
                                   << "Latin1 Folder";
        // Spaces, tabs and carriage returns are written as they are, at either end too.
        QTest::newRow("spaces, tab and carriage return")
            << "cmus-remote-Q-spaces.txt"
            << "playing" << QByteArray("/Tab\tHere/CR\rHere.mp3") << 60 << "Trail "
            << " Lead"
            << "CR\r";
    }
    // Parses one fixture, compares each field with its column through QTEST, then requires
    // describes to accept a track built from the same expected values.
    void readsTheCapturedStatus()
    {
        QFETCH(QString, fixture);
        const QByteArray output = captured(fixture);
        // Empty output means the fixture could not be read; the message names it.
        QVERIFY2(!output.isEmpty(), qPrintable(fixture));
        const CmusStatus::Status status = CmusStatus::parse(output);
        QTEST(status.status, "status");
        QFETCH(QByteArray, fileEnd);
        // On failure the message prints the parsed path.
        QVERIFY2(status.file.startsWith('/') && status.file.endsWith(fileEnd), status.file.constData());
        QTEST(status.durationSeconds, "duration");
        QTEST(status.title, "title");
        QTEST(status.artist, "artist");
        QTEST(status.album, "album");
        // QTEST has already compared these columns; they are fetched again only to build the
        // TrackMeta.
        QFETCH(int, duration);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(QString, album);
        QVERIFY(CmusStatus::describes(status, track(title, artist, album, duration)));
    }

    // What is not a file of cmus's own: nothing printed (cmus is not running), a stream, a damaged line.
    void namesNoFileWithoutOne_data()
    {
        QTest::addColumn<QByteArray>("output");
        // The empty row stands for cmus not running, when nothing is printed.
        QTest::newRow("empty") << QByteArray();
        // A stream line is not a file line, so no file is named.
        QTest::newRow("a stream") << QByteArray("status playing\nstream http://radio.example/live\nduration -1\n");
        // A path without a leading slash is refused.
        QTest::newRow("relative file") << QByteArray("status playing\nfile song.mp3\n");
        // Output cut off mid-line, before any file line.
        QTest::newRow("cut off") << QByteArray("status play");
        // cmus never ends a line on a single backslash nor writes one before another letter than n: a line that
        // does is not read as some other name.
        QTest::newRow("a lone backslash at the end") << QByteArray("status playing\nfile /m/Song\\\nduration 60\n");
        QTest::newRow("a lone backslash at the very end") << QByteArray("status playing\nfile /m/Song\\");
        // A backslash before x is not one of the two escapes cmus writes.
        QTest::newRow("an unknown escape") << QByteArray("status playing\nfile /m/A\\x.mp3\n");
        QTest::newRow("a backslash before a tab") << QByteArray("status playing\nfile /m/A\\\t.mp3\n");
        // The file line is escaped correctly, but the tag line has a single backslash before D;
        // the whole status must still name no file.
        QTest::newRow("a tag left unescaped") << QByteArray("status playing\nfile /m/AC\\\\DC/x.mp3\n"
                                                            "tag artist AC\\DC\n");
    }
    // For every row, parse must leave file empty, and describes must refuse even an all-empty
    // track of length zero, so a status without a file never vouches for a track.
    void namesNoFileWithoutOne()
    {
        QFETCH(QByteArray, output);
        const CmusStatus::Status status = CmusStatus::parse(output);
        QVERIFY(status.file.isEmpty());
        QVERIFY(!CmusStatus::describes(status, track({}, {}, {}, 0)));
    }

    // The file is lent only to the track the status speaks of: a status read while cmus moved on stays out.
    void describesOnlyItsOwnTrack_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        QTest::addColumn<int>("seconds");
        // Whether describes is expected to accept the track built from this row.
        QTest::addColumn<bool>("describes");
        QTest::newRow("the same track") << "cmus-remote-Q-playing.txt"
                                        << "First Tone"
                                        << "The Test Tones"
                                        << "Sine Waves" << 60 << true;
        // A different title alone is enough to refuse.
        QTest::newRow("another title") << "cmus-remote-Q-playing.txt"
                                       << "Second Tone"
                                       << "The Test Tones"
                                       << "Sine Waves" << 60 << false;
        QTest::newRow("another album") << "cmus-remote-Q-playing.txt"
                                       << "First Tone"
                                       << "The Test Tones"
                                       << "Other Waves" << 60 << false;
        // Lengths are compared to the second: 61 against the fixture's 60 is refused.
        QTest::newRow("another length") << "cmus-remote-Q-playing.txt"
                                        << "First Tone"
                                        << "The Test Tones"
                                        << "Sine Waves" << 61 << false;
        QTest::newRow("non-ASCII") << "cmus-remote-Q-unicode.txt" << QString("Ça va, Zoë") << QString("Émilie Čapek")
                                   << QString("Été à Zürich") << 60 << true;
        // With every tag empty, only the length ties the track to the status: 60 matches, 30 below
        // does not.
        QTest::newRow("untagged, by its length") << "cmus-remote-Q-untagged.txt"
                                                 << ""
                                                 << ""
                                                 << "" << 60 << true;
        QTest::newRow("untagged, another length") << "cmus-remote-Q-untagged.txt"
                                                  << ""
                                                  << ""
                                                  << "" << 30 << false;
    }
    void describesOnlyItsOwnTrack()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(QString, album);
        QFETCH(int, seconds);
        const CmusStatus::Status status = CmusStatus::parse(captured(fixture));
        // The track's length goes through track, so the row's seconds reach describes as
        // microseconds.
        QTEST(CmusStatus::describes(status, track(title, artist, album, seconds)), "describes");
    }

    void fileUrlsKeepEveryByte_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("url");
        // The space becomes %20 and # becomes %23, and the byte outside ASCII gets its own percent
        // escape rather than being recoded as text.
        QTest::newRow("not UTF-8") << QByteArray("/m/Caf\xe9/01 A#1.mp3") << "file:///m/Caf%E9/01%20A%231.mp3";
        QTest::newRow("backslash and line break")
            << QByteArray("/m/AC\\DC/New\nLine\r\\.mp3") << "file:///m/AC%5CDC/New%0ALine%0D%5C.mp3";
    }
    void fileUrlsKeepEveryByte()
    {
        QFETCH(QByteArray, path);
        const QString url = CmusStatus::fileUrlOf(path);
        QTEST(url, "url");
        // The round trip through nativePathFromUrl must give back exactly the bytes that went in.
        QCOMPARE(MprisRules::nativePathFromUrl(url), path);
        // A relative path has no file URL, so the result is empty.
        QCOMPARE(CmusStatus::fileUrlOf("relative.mp3"), QString());
    }
};

// The moc include after this line is needed because the Q_OBJECT class is declared in this source
// file rather than in a header.
ORVELLA_TEST(MprisCmusStatusTest)
#include "MprisCmusStatusTest.moc"
