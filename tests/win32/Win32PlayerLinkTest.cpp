#include "TestRegistry.h"

#include "StandInDriver.h"
#include "standin/StandInProtocol.h"
#include "player/PlayingFile.h"
#include "player/PlayerControl.h"
#include "player/win32/Win32PlayerLink.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <windows.h>

// The Windows player link against a stand-in of the classic player: a program of our own, in a process of its
// own, with the player's window class, caption, queries, commands and its playlist's names in its memory.
class Win32PlayerLinkTest : public QObject {
    Q_OBJECT

private:
    static HWND playerWindow() { return StandInDriver::playerWindow(); }
    static QString text(std::wstring_view wide) { return StandInDriver::text(wide); }
    static QString pathOf(std::size_t index) { return text(StandIn::kPlaylist[index].path); }

    // The name as the player keeps it for the ANSI query: written in the system's code page.
    static QString throughAnsiPage(const QString& text)
    {
        const std::wstring wide = text.toStdWString();
        if (wide.empty())
            return {};
        const int size = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
        QByteArray ansi(size, '\0');
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), size, nullptr, nullptr);
        return QString::fromLocal8Bit(ansi.constData());
    }

    bool startPlayer(const QStringList& options = {}) { return m_standIn.start(options); }
    void stopPlayer()
    {
        m_standIn.stop();
        QVERIFY(playerWindow() == nullptr);
    }
    static LRESULT tell(int id, WPARAM data) { return StandInDriver::tell(id, data); }
    static void hangPlayer(int ms) { StandInDriver::hang(ms); }
    QStringList loggedCommands() const { return m_standIn.loggedCommands(); }

    StandInDriver m_standIn;

private slots:
    void initTestCase()
    {
        QVERIFY(m_standIn.isValid());
        QVERIFY2(QFile::exists(StandInDriver::program()), qPrintable(StandInDriver::program()));
        QVERIFY2(playerWindow() == nullptr, "another player window is open");
    }

    void cleanup() { stopPlayer(); }

    void noPlayer()
    {
        Win32PlayerLink link;
        PlayerControl control(link);
        QVERIFY(!control.isRunning());
        QCOMPARE(control.status(), 0);
        QCOMPARE(control.songTitle(), std::string());
        QCOMPARE(PlayingFile::readPlayingFile(link), QString());
        QCOMPARE(link.snapshot(), PlayerSnapshot());
        QCOMPARE(link.command(PlayerControl::kCmdPlay, 0), 1L);  // goes nowhere, and is not retried
        QCOMPARE(link.timeoutsWaited(), 0);
    }

    void statusAndCaption_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("caption");
        QTest::newRow("playing") << PlayerControl::kCmdPlay << 1 << "1. Some Artist - Some Title - Winamp";
        QTest::newRow("paused") << PlayerControl::kCmdPause << 3 << "1. Some Artist - Some Title - Winamp [Paused]";
        QTest::newRow("stopped") << PlayerControl::kCmdStop << 0 << "1. Some Artist - Some Title - Winamp [Stopped]";
    }

    void statusAndCaption()
    {
        QFETCH(int, command);
        QFETCH(int, status);
        QFETCH(QString, caption);
        QVERIFY(startPlayer());
        Win32PlayerLink link;
        PlayerControl control(link);
        QVERIFY(control.isRunning());
        control.otherCommand(command, 0);
        QTRY_COMPARE(control.status(), status);
        QCOMPARE(QString::fromStdString(link.caption()), caption);
        QCOMPARE(control.songTitle(), std::string("Some Artist - Some Title"));
        QCOMPARE(control.trackNumber(), int16_t(1));

        const PlayerSnapshot shot = link.snapshot();
        QVERIFY(shot.present);
        QCOMPARE(static_cast<int>(shot.status), status);
        QCOMPARE(QString::fromStdString(shot.caption), caption);
        QCOMPARE(QString::fromStdString(shot.file), pathOf(0));
        QVERIFY(shot.title.empty() && shot.artists.empty() && shot.album.empty() && shot.artUrl.empty());
        QCOMPARE(link.timeoutsWaited(), 0);
    }

    void otherQueries()
    {
        QVERIFY(startPlayer());
        Win32PlayerLink link;
        PlayerControl control(link);
        QCOMPARE(control.playerVersion(), std::string("20625"));  // 0x5091
        QCOMPARE(control.tracksInPlaylist(), int16_t(StandIn::kPlaylist.size()));
        QCOMPARE(control.trackTime(), std::string("1:05 / 3:42"));
        QCOMPARE(control.otherUser(12345, 0), 0L);  // a query the player does not know
    }

    void songOfEachEntry_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("title");
        QTest::newRow("ascii") << 0 << "Some Artist - Some Title";
        QTest::newRow("accented") << 1 << QStringLiteral("Z\u00e9lie - \u00c9t\u00e9");
        QTest::newRow("cyrillic") << 2
                                  << QStringLiteral("\u041a\u0438\u043d\u043e - \u0413\u0440\u0443\u043f\u043f\u0430 "
                                                    "\u043a\u0440\u043e\u0432\u0438");
    }

    // The caption is read as wide text, so a title outside the code page survives as well.
    void songOfEachEntry()
    {
        QFETCH(int, entry);
        QFETCH(QString, title);
        QVERIFY(startPlayer());
        QCOMPARE(tell(StandIn::kSetPosition, static_cast<WPARAM>(entry)), 1);
        Win32PlayerLink link;
        PlayerControl control(link);
        QCOMPARE(QString::fromStdString(control.songTitle()), title);
        QCOMPARE(control.trackNumber(), int16_t(entry + 1));
    }

    void playingFile_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("survivesWesternPage");  // in the ANSI form, under code page 1252
        const char* names[] = {"ascii", "accented", "cyrillic", "259 characters", "empty"};
        const bool western[] = {true, true, false, true, true};
        for (int entry = 0; entry < 5; ++entry) {
            QTest::addRow("%s, wide", names[entry]) << entry << true << western[entry];
            QTest::addRow("%s, ANSI", names[entry]) << entry << false << western[entry];
        }
    }

    // The wide name first; a player that does not answer it gives its ANSI name, which has lost whatever the
    // code page cannot hold.
    void playingFile()
    {
        QFETCH(int, entry);
        QFETCH(bool, wide);
        QFETCH(bool, survivesWesternPage);
        QVERIFY(startPlayer(wide ? QStringList() : QStringList{text(StandIn::kOptionNoWide)}));
        QCOMPARE(tell(StandIn::kSetPosition, static_cast<WPARAM>(entry)), 1);
        Win32PlayerLink link;
        const QString path = pathOf(static_cast<std::size_t>(entry));
        const QString expected = wide ? path : throughAnsiPage(path);
        QCOMPARE(PlayingFile::readPlayingFile(link), expected);
        QCOMPARE(QString::fromStdString(link.snapshot().file), expected);
        if (!wide && GetACP() == 1252)
            QCOMPARE(expected == path, survivesWesternPage);
        QCOMPARE(link.timeoutsWaited(), 0);
    }

    void addressesThatCannotBeReadWhole_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("named");  // the entry's name comes through
        for (const bool wide : {true, false}) {
            const char* form = wide ? "wide" : "ANSI";
            QTest::addRow("unreadable, %s", form) << int(StandIn::kUnreadable) << wide << false;
            QTest::addRow("no NUL within the bound, %s", form) << int(StandIn::kUnterminated) << wide << false;
            QTest::addRow("NUL right before unreadable memory, %s", form) << int(StandIn::kAtMemoryEnd) << wide << true;
        }
    }

    // An address that cannot be read, or a name longer than any path, gives no file and no crash; a name that
    // ends right where the player's readable memory ends is read whole.
    void addressesThatCannotBeReadWhole()
    {
        QFETCH(int, answer);
        QFETCH(bool, wide);
        QFETCH(bool, named);
        QVERIFY(startPlayer(wide ? QStringList() : QStringList{text(StandIn::kOptionNoWide)}));
        QCOMPARE(tell(StandIn::kSetPosition, 3), 1);  // the 259-character name
        QCOMPARE(tell(StandIn::kNameAnswer, static_cast<WPARAM>(answer)), 1);
        Win32PlayerLink link;
        QCOMPARE(PlayingFile::readPlayingFile(link), named ? pathOf(3) : QString());
        QVERIFY(link.isPresent());
        QCOMPARE(link.query(PlayerControl::kQueryStatus, 0), 1L);
    }

    void commandsReachThePlayer()
    {
        QVERIFY(startPlayer());
        Win32PlayerLink link;
        PlayerControl control(link);
        control.previous();
        control.play();
        control.pause();
        control.stop();
        control.next();
        control.volumeUp();
        control.volumeDown();
        control.rewind();
        control.fastForward();
        control.toggleShuffle();
        control.jumpToFile();
        QCOMPARE(control.otherCommand(40100, 7), 1L);
        control.closePlayer();
        const QStringList expected{"command 40044 0", "command 40045 0", "command 40046 0", "command 40047 0",
                                   "command 40048 0", "command 40058 0", "command 40059 0", "command 40144 0",
                                   "command 40148 0", "command 40023 0", "command 40194 0", "command 40100 7",
                                   "command 40001 0"};
        QTRY_COMPARE_WITH_TIMEOUT(loggedCommands(), expected, 10000);
        QVERIFY(m_standIn.process().waitForFinished(10000));
        QVERIFY(!control.isRunning());
    }

    // The commands change the player as the player's own buttons would, and the caption follows.
    void commandsChangeTheSong()
    {
        QVERIFY(startPlayer());
        Win32PlayerLink link;
        PlayerControl control(link);
        control.next();
        QTRY_COMPARE(control.trackNumber(), int16_t(2));
        QCOMPARE(PlayingFile::readPlayingFile(link), pathOf(1));
        control.previous();
        control.previous();
        QTRY_COMPARE(control.trackNumber(), int16_t(5));
        QCOMPARE(control.songTitle(), std::string("Nobody - Nothing"));
        QCOMPARE(PlayingFile::readPlayingFile(link), QString());
    }

    // The caption comes from the system's copy of it, so reading it never waits on the player.
    void captionOfAHungPlayer()
    {
        QVERIFY(startPlayer());
        Win32PlayerLink link;
        // The stand-in writes its song's caption a moment after its window appears.
        QTRY_COMPARE(QString::fromStdString(link.caption()), QStringLiteral("1. Some Artist - Some Title - Winamp"));
        hangPlayer(3000);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(QString::fromStdString(link.caption()), QStringLiteral("1. Some Artist - Some Title - Winamp"));
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));  // not the 3 s hang
        QCOMPARE(link.timeoutsWaited(), 0);
    }

    // However often a hung player is asked, it costs one timeout; it is then only checked, without waiting,
    // and answers again once it does. Meanwhile it keeps the status, caption and file it last gave; the other
    // queries answer 0. One that hangs again right after it answered waits out the retry time before it is
    // checked again. Its window stays: a hung player is not a closed one.
    void hungPlayerCostsOneTimeout()
    {
        QVERIFY(startPlayer());
        constexpr int timeoutMs = 100;
        // Longer than the link waits, shorter than a check waits off the link's thread.
        constexpr int hangMs = 700;
        static_assert(hangMs < timeoutMs + PlayerSilence::kCheckWaitMs - 200);
        Win32PlayerLink link(timeoutMs);
        long long clock = 0;
        link.setClock([&clock] { return clock; });
        PlayerControl control(link);
        const int16_t tracks = int16_t(StandIn::kPlaylist.size());
        QCOMPARE(control.tracksInPlaylist(), tracks);
        const PlayerSnapshot before = link.snapshot();
        QCOMPARE(before.status, PlayerSnapshot::Status::Playing);

        hangPlayer(hangMs);
        QElapsedTimer timer;
        timer.start();
        const PlayerSnapshot shot = link.snapshot();
        QVERIFY2(timer.elapsed() < hangMs - 200, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(link.timeoutsWaited(), 1);
        QCOMPARE(shot, before);

        timer.restart();
        QVERIFY(control.isRunning());
        QCOMPARE(control.tracksInPlaylist(), int16_t(0));
        QCOMPARE(control.status(), 1);
        QCOMPARE(control.songTitle(), std::string("Some Artist - Some Title"));
        QCOMPARE(PlayingFile::readPlayingFile(link), pathOf(0));
        QCOMPARE(link.timeoutsWaited(), 1);  // the calls right after cost no second timeout
        QVERIFY2(timer.elapsed() < hangMs - 200, qPrintable(QString::number(timer.elapsed())));

        QTRY_COMPARE_WITH_TIMEOUT(control.tracksInPlaylist(), tracks, 5000);
        QCOMPARE(link.snapshot(), before);
        QCOMPARE(link.timeoutsWaited(), 1);

        hangPlayer(hangMs);
        QCOMPARE(control.tracksInPlaylist(), int16_t(0));
        QCOMPARE(link.timeoutsWaited(), 2);
        QCOMPARE(tell(PlayerControl::kQueryStatus, 0), 1);  // the player answers again
        for (int tick = 0; tick < 5; ++tick) {
            QCOMPARE(control.tracksInPlaylist(), int16_t(0));
            QTest::qWait(50);  // room for a check, were one sent
        }
        clock += PlayerSilence::kRetryMs;
        QTRY_COMPARE_WITH_TIMEOUT(control.tracksInPlaylist(), tracks, 5000);
        QCOMPARE(link.timeoutsWaited(), 2);
    }

    void busyPlayerKeepsItsSong_data()
    {
        QTest::addColumn<bool>("quits");
        QTest::newRow("answers again") << false;
        QTest::newRow("quits meanwhile") << true;
    }

    // A player busy for a moment past the timeout is still playing its song: what it last gave stands until it
    // answers, so the song is not told anew (nor its cover looked up again) when it does. One that quits
    // meanwhile is gone at once.
    void busyPlayerKeepsItsSong()
    {
        QFETCH(bool, quits);
        QVERIFY(startPlayer());
        QCOMPARE(tell(StandIn::kSetPosition, 1), 1);
        Win32PlayerLink link(100);
        PlayerControl control(link);
        const PlayerSnapshot before = link.snapshot();
        QVERIFY(before.present && !before.caption.empty() && !before.file.empty());

        hangPlayer(1500);
        QCOMPARE(link.snapshot(), before);
        QCOMPARE(link.timeoutsWaited(), 1);
        QCOMPARE(link.snapshot(), before);
        if (quits) {
            m_standIn.process().kill();
            QVERIFY(m_standIn.process().waitForFinished(10000));
            QTRY_VERIFY(playerWindow() == nullptr);
            QCOMPARE(link.snapshot(), PlayerSnapshot());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(control.tracksInPlaylist(), int16_t(StandIn::kPlaylist.size()), 10000);
        QCOMPARE(link.snapshot(), before);
        QCOMPARE(link.timeoutsWaited(), 1);
    }

    // A player started anew after it hung is another player: asked at once.
    void restartedPlayerIsAskedAtOnce()
    {
        QVERIFY(startPlayer());
        Win32PlayerLink link;
        hangPlayer(5000);
        QCOMPARE(link.query(PlayerControl::kQueryStatus, 0), 0L);
        QCOMPARE(link.timeoutsWaited(), 1);
        stopPlayer();
        QVERIFY(startPlayer());
        QCOMPARE(link.query(PlayerControl::kQueryStatus, 0), 1L);
        QCOMPARE(link.timeoutsWaited(), 1);
    }

    // A player that quits between two looks is gone at the second, at once and without a timeout.
    void playerQuitsBetweenTwoLooks()
    {
        QVERIFY(startPlayer());
        Win32PlayerLink link;
        PlayerControl control(link);
        QVERIFY(link.snapshot().present);
        control.closePlayer();
        QVERIFY(m_standIn.process().waitForFinished(10000));
        QTRY_VERIFY(playerWindow() == nullptr);
        QCOMPARE(link.snapshot(), PlayerSnapshot());
        QCOMPARE(control.status(), 0);
        QCOMPARE(control.songTitle(), std::string());
        QCOMPARE(PlayingFile::readPlayingFile(link), QString());
        QCOMPARE(link.timeoutsWaited(), 0);
    }
};

ORVELLA_TEST(Win32PlayerLinkTest)
#include "Win32PlayerLinkTest.moc"
