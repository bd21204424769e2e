/*
 * Exercises PlayerControl and PlayingFile against fake player links, checking both the static
 * parsers that take a caption or a number directly and the instance methods that first fetch that
 * data through the link. Each data-driven slot runs its expectation twice: through the static
 * helper, then through a FakePlayerLink holding the same caption or query answers, so both paths
 * must agree. Two local links cover cases the fake does not: one refuses commands a set number of
 * times to show retrying, and one throws from its string reads to show that failures become empty
 * answers. Other slots fix the command codes, query results and the absent-player case.
 */
#include "FakePorts.h"
#include "TestRegistry.h"

#include "player/PlayerControl.h"
#include "player/PlayingFile.h"

#include <QtTest>

namespace {

// Refuses the first commands, as a player whose queue is full would.
class RefusingLink final : public PlayerLink {
public:
    bool isPresent() override { return true; }
    long query(int, long) override { return 0; }
    // Each call counts a try; the first `refusals` tries answer 0 and every later one answers 1,
    // so with refusals = 3 the fourth try is the first accepted.
    long command(int, long) override { return ++tries > refusals ? 1 : 0; }
    std::string caption() override { return {}; }
    std::string playingFile() override { return {}; }

    // Number of leading commands that are refused; at zero the first command already succeeds.
    int refusals = 0;
    // Counts every call to command, refused or accepted.
    int tries = 0;
};

// A link that fails inside every call.
class ThrowingLink final : public PlayerLink {
public:
    bool isPresent() override { return true; }
    long query(int, long) override { return 0; }
    long command(int, long) override { return 1; }
    // Both string reads throw, so the empty answers expected below show that the callers catch the
    // failure.
    std::string caption() override { throw std::runtime_error("gone"); }
    std::string playingFile() override { throw std::runtime_error("gone"); }
};

}  // namespace

class PlayerControlTest : public QObject {
    Q_OBJECT

private slots:
    void songTitle_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        // Expected titles drop a leading track number with its ". ", and the player's name suffix
        // together with anything after it, as the row with the state after the name shows.
        QTest::newRow("numbered") << "3. Some Artist - Some Title - Winamp"
                                  << "Some Artist - Some Title";
        QTest::newRow("numbers off keep a space") << "Some Artist - Some Title - Winamp"
                                                  << "Some Artist - Some Title ";
        QTest::newRow("first dot-space counts") << "3. Mr. Big - Song - Winamp"
                                                << "Mr. Big - Song";
        // The first ". " belongs to the artist; what follows it is trimmed at both ends.
        QTest::newRow("artist's dot without number") << "Mr. Big - Song - Winamp"
                                                     << "Big - Song";
        // A caption without the name suffix after a separator, such as the bare name or the name
        // with a version, comes back unchanged.
        QTest::newRow("own name") << "Winamp 5.08"
                                  << "Winamp 5.08";
        QTest::newRow("nothing loaded") << "Winamp"
                                        << "Winamp";
        QTest::newRow("state after the name") << "12. A - B - Winamp [Paused]"
                                              << "A - B";
        // Backspace bytes are removed before parsing, so the name split by a backspace still
        // matches the suffix.
        QTest::newRow("backspaces removed") << "2. A\b - B - Win\bamp"
                                            << "A - B";
        // Multibyte UTF-8 characters pass through the byte-string parsing untouched.
        QTest::newRow("non-ASCII") << "1. Ärtist - Tïtle - Winamp"
                                   << "Ärtist - Tïtle";
        QTest::newRow("empty") << ""
                               << "";
    }
    void songTitle()
    {
        QFETCH(QString, caption);
        QFETCH(QString, title);
        QCOMPARE(QString::fromStdString(PlayerControl::songTitleOf(caption.toStdString())), title);

        FakePlayerLink link;
        link.present = true;
        link.captionText = caption.toStdString();
        PlayerControl control(link);
        QCOMPARE(QString::fromStdString(control.songTitle()), title);
    }

    void captionCutAtNulAndBufferSize()
    {
        using namespace std::string_literals;
        // The std::string literal keeps the embedded NUL; the caption ends there, so the second
        // name suffix after it is never seen.
        QCOMPARE(PlayerControl::songTitleOf("1. A - B - Winamp\0junk - Winamp"s), "A - B"s);
        // The buffer holds 1023 bytes: a caption cut there loses its " - Winamp" and is taken whole.
        const std::string longSong(1020, 'x');
        // 3 + 1020 + 9 = 1032 bytes go in; the cut at 1023 falls inside the suffix, leaving "1. "
        // plus the 1020 x's, and only the number prefix is removed.
        const std::string cut = PlayerControl::songTitleOf("1. " + longSong + " - Winamp");
        QCOMPARE(cut.size(), std::size_t(1020));
        // Never half a UTF-8 character at the cut.
        std::string endsInUmlaut(1022, 'y');
        // 1022 'y' bytes plus the two-byte ü make 1024; a 1023-byte cut would keep only the first
        // byte of ü, so the whole character is dropped.
        endsInUmlaut += "ü";
        const std::string umlauts = PlayerControl::songTitleOf(endsInUmlaut);
        QCOMPARE(umlauts, std::string(1022, 'y'));
    }

    void trackNumber_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("number");
        // The number comes from the text before the first ". " with surrounding spaces ignored;
        // anything that is not a whole number, or 40000 as beyond 16 bits, gives 0.
        QTest::newRow("numbered") << "12. A - B - Winamp" << 12;
        QTest::newRow("spaces around") << "  7. A - B - Winamp" << 7;
        QTest::newRow("artist's dot") << "Mr. Big - Song - Winamp" << 0;
        QTest::newRow("own name") << "Winamp 5.08" << 0;
        QTest::newRow("not a whole number") << "1.5. A - Winamp" << 0;
        QTest::newRow("beyond 16 bits") << "40000. A - Winamp" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void trackNumber()
    {
        QFETCH(QString, caption);
        QFETCH(int, number);
        QCOMPARE(int(PlayerControl::trackNumberOf(caption.toStdString())), number);
        FakePlayerLink link;
        link.present = true;
        link.captionText = caption.toStdString();
        QCOMPARE(int(PlayerControl(link).trackNumber()), number);
    }

    void trackTime_data()
    {
        QTest::addColumn<int>("positionMs");
        QTest::addColumn<int>("lengthS");
        QTest::addColumn<QString>("text");
        // Position is in milliseconds and length in seconds: 65400 ms is 65.4 s, rounded to 65 =
        // 1:05, and 222 s is 3:42.
        QTest::newRow("example") << 65400 << 222 << "1:05 / 3:42";
        QTest::newRow("rounded up") << 5999 << 0 << "0:06 / 0:00";
        // Rounding goes half to even: 2.5 s becomes 2 and 3.5 s becomes 4, while 5.999 s rounds up
        // to 6.
        QTest::newRow("half to even down") << 2500 << 60 << "0:02 / 1:00";
        QTest::newRow("half to even up") << 3500 << 61 << "0:04 / 1:01";
        // Minutes are not folded into hours: 3600 s shows as 60:00.
        QTest::newRow("an hour") << 0 << 3600 << "0:00 / 60:00";
        QTest::newRow("unknown length") << 0 << -1 << "0:00 / 0:-01";
    }
    void trackTime()
    {
        QFETCH(int, positionMs);
        QFETCH(int, lengthS);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(PlayerControl::trackTimeOf(positionMs, lengthS)), text);

        FakePlayerLink link;
        link.present = true;
        // The fake maps each (query, argument) pair to a fixed answer: argument 0 of kQueryTime
        // gives the position, argument 1 the length.
        link.queries[{PlayerControl::kQueryTime, 0}] = positionMs;
        link.queries[{PlayerControl::kQueryTime, 1}] = lengthS;
        QCOMPARE(QString::fromStdString(PlayerControl(link).trackTime()), text);
    }

    void queries()
    {
        FakePlayerLink link;
        link.present = true;
        link.queries[{PlayerControl::kQueryStatus, 0}] = 3;
        link.queries[{PlayerControl::kQueryTime, 0}] = 45'000;
        link.queries[{PlayerControl::kQueryTime, 1}] = 180;
        link.queries[{PlayerControl::kQueryPlaylistLength, 0}] = 12;
        // 0x5666 is 22118 in decimal, and the version comes back as that decimal text.
        link.queries[{PlayerControl::kQueryVersion, 0}] = 0x5666;
        PlayerControl control(link);
        QVERIFY(control.isRunning());
        QCOMPARE(control.status(), 3);
        // 45000 ms is 45 of the 180 seconds, so the percent is 25.
        QCOMPARE(control.trackTimePercent(), 25);
        QCOMPARE(int(control.tracksInPlaylist()), 12);
        QCOMPARE(control.playerVersion(), std::string("22118"));
        // otherUser passes any query and argument through to the link and returns its answer.
        QCOMPARE(control.otherUser(PlayerControl::kQueryTime, 1), 180L);

        // Nothing loaded: no length, and no division by it.
        link.queries[{PlayerControl::kQueryTime, 1}] = 0;
        QCOMPARE(control.trackTimePercent(), 0);
    }

    void noPlayer()
    {
        // The link is not marked present, so although a caption and a status are set, every answer
        // must come from the absent-player path.
        FakePlayerLink link;
        link.captionText = "1. A - B - Winamp";
        link.queries[{PlayerControl::kQueryStatus, 0}] = 1;
        PlayerControl control(link);
        QVERIFY(!control.isRunning());
        QCOMPARE(control.status(), 0);
        QCOMPARE(control.songTitle(), std::string());
        QCOMPARE(int(control.trackNumber()), 0);
        QCOMPARE(int(control.tracksInPlaylist()), 0);
        // With no player the time text falls back to zero position and zero length.
        QCOMPARE(control.trackTime(), std::string("0:00 / 0:00"));
        control.play();
        // No command is sent to an absent player.
        QVERIFY(link.commands.empty());
        QCOMPARE(PlayingFile::readPlayingFile(link), QString());

        // The player is looked up afresh at every call.
        link.present = true;
        QVERIFY(control.isRunning());
        QCOMPARE(control.status(), 1);
    }

    void commands()
    {
        FakePlayerLink link;
        link.present = true;
        PlayerControl control(link);
        // Each named command sends one fixed code; the expected list below follows the order of
        // these calls and ends with the code given to otherCommand.
        control.previous();
        control.play();
        control.pause();
        control.stop();
        control.next();
        control.volumeUp();
        control.volumeDown();
        control.closePlayer();
        control.rewind();
        control.fastForward();
        control.toggleShuffle();
        control.jumpToFile();
        QCOMPARE(control.otherCommand(40100, 0), 1L);
        const std::vector<int> expected{40044, 40045, 40046, 40047, 40048, 40058, 40059,
                                        40001, 40144, 40148, 40023, 40194, 40100};
        QCOMPARE(link.commands, expected);
    }

    void refusedCommandIsRetried()
    {
        RefusingLink link;
        link.refusals = 3;
        int pumped = 0;
        // The second constructor argument is called while waiting between tries; here it only
        // counts its calls.
        PlayerControl control(link, [&pumped] { ++pumped; });
        QCOMPARE(control.otherCommand(PlayerControl::kCmdPlay, 0), 1L);
        // Three refusals and one acceptance make four tries, and the pump runs once after each
        // refusal, three times in all.
        QCOMPARE(link.tries, 4);
        QCOMPARE(pumped, 3);
    }

    void failingLinkGivesEmptyAnswers()
    {
        ThrowingLink link;
        PlayerControl control(link);
        QCOMPARE(control.songTitle(), std::string());
        QCOMPARE(int(control.trackNumber()), 0);
        // PlayingFile also turns the thrown failure into an empty string.
        QCOMPARE(PlayingFile::readPlayingFile(link), QString());
    }

    void readPlayingFile()
    {
        FakePlayerLink link;
        link.present = true;
        link.playingPath = "/home/ann/Müsik/Album One/01 Song.mp3";
        // A non-ASCII path with spaces must come back unchanged.
        QCOMPARE(PlayingFile::readPlayingFile(link), QStringLiteral("/home/ann/Müsik/Album One/01 Song.mp3"));
        // The length-taking constructor keeps the NUL; readPlayingFile stops at it and drops the
        // trailing text.
        link.playingPath = std::string("/music/a.mp3\0trailing", 21);
        QCOMPARE(PlayingFile::readPlayingFile(link), QStringLiteral("/music/a.mp3"));
    }
};

ORVELLA_TEST(PlayerControlTest)
#include "PlayerControlTest.moc"
