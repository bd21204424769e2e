#include "TestRegistry.h"

#include "StandInDriver.h"
#include "standin/StandInProtocol.h"
#include "player/PlayerControl.h"
#include "player/win32/CaptionScroll.h"
#include "player/win32/CaptionWatch.h"
#include "player/win32/Win32PlayerLink.h"

#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// The Windows link's change handler: the caption watched for each song and pause of the stand-in player, often
// where a change is likely, a scrolled caption read as one song, a storm of captions folded, a busy player's
// change told once it answers, and the system's name-change events taken as the signal where they come.
class CaptionWatchTest : public QObject {
    Q_OBJECT

private:
    static std::string captionOf(std::size_t entry)
    {
        const StandIn::Entry& song = StandIn::kPlaylist[entry];
        const std::wstring caption = std::to_wstring(entry + 1) + L". " + std::wstring(song.artist) + L" - " +
                                     std::wstring(song.title) + L" - Winamp";
        return StandInDriver::text(caption).toStdString();
    }
    static QString rawCaption()
    {
        wchar_t text[1024] = {};
        GetWindowTextW(StandInDriver::playerWindow(), text, 1024);
        return QString::fromWCharArray(text);
    }

    StandInDriver m_standIn;

private slots:
    void initTestCase()
    {
        QVERIFY(m_standIn.isValid());
        QVERIFY2(StandInDriver::playerWindow() == nullptr, "another player window is open");
    }

    void cleanup()
    {
        m_standIn.stop();
        QVERIFY(StandInDriver::playerWindow() == nullptr);
    }

    void scrolledCaptionReadsUnscrolled_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("read");
        const QString song = QStringLiteral("3. Artist - Title - Winamp");
        QTest::newRow("not scrolled") << song << song;
        QTest::newRow("nothing loaded") << "Winamp" << "Winamp";
        QTest::newRow("paused, not scrolled") << "3. Artist - Title - Winamp [Paused]"
                                              << "3. Artist - Title - Winamp [Paused]";
        QTest::newRow("first step, separator after") << "3. Artist - Title - Winamp *** " << song;
        QTest::newRow("rotated") << "tist - Title - Winamp *** 3. Ar" << song;
        QTest::newRow("rotated inside the name") << "namp *** 3. Artist - Title - Wi" << song;
        QTest::newRow("separator first") << "*** 3. Artist - Title - Winamp" << song;
        QTest::newRow("paused, rotated") << "used] *** 3. Artist - Title - Winamp [Pa"
                                         << "3. Artist - Title - Winamp [Paused]";
        QTest::newRow("a star of the artist's") << "Bye - Winamp *** *NSYNC - " << "*NSYNC - Bye - Winamp";
        QTest::newRow("a star of the artist's, not scrolled") << "*NSYNC - Bye - Winamp" << "*NSYNC - Bye - Winamp";
        QTest::newRow("no separator") << "Title - Winamp3. Artist - " << song;
    }

    void scrolledCaptionReadsUnscrolled()
    {
        QFETCH(QString, caption);
        QFETCH(QString, read);
        QCOMPARE(QString::fromStdWString(CaptionScroll::unscrolled(caption.toStdWString())), read);
    }

    // Every step of a scroll reads as its first did, even where the title names the player too; the next song
    // reads as itself.
    void everyStepOfAScrollReadsAlike()
    {
        const std::wstring captions[] = {L"1. A - T - Winamp", L"12. Foo - Winamp Bar - Winamp [Paused]"};
        for (const std::wstring& caption : captions) {
            CaptionScroll scroll;
            const QString first = QString::fromStdWString(scroll.read(caption));
            QCOMPARE(first, QString::fromStdWString(caption));
            const std::wstring loop = caption + std::wstring(StandIn::kScrollSeparator);
            for (std::size_t round = 0; round < 2 * loop.size(); ++round) {
                const std::size_t step = round % loop.size();
                QCOMPARE(QString::fromStdWString(scroll.read(loop.substr(step) + loop.substr(0, step))), first);
            }
            QCOMPARE(QString::fromStdWString(scroll.read(L"13. Other - Song - Winamp")), "13. Other - Song - Winamp");
        }
    }

    void changeRunsTheHandler_data()
    {
        QTest::addColumn<int>("command");  // 0: the stand-in's own song change
        QTest::addColumn<QString>("caption");
        QTest::newRow("song change") << 0 << QString::fromStdString(captionOf(1));
        QTest::newRow("next") << PlayerControl::kCmdNext << QString::fromStdString(captionOf(1));
        QTest::newRow("pause") << PlayerControl::kCmdPause << QString::fromStdString(captionOf(0) + " [Paused]");
        QTest::newRow("stop") << PlayerControl::kCmdStop << QString::fromStdString(captionOf(0) + " [Stopped]");
        QTest::newRow("quit") << PlayerControl::kCmdClose << QString();
    }

    // Each song and status shows in the caption, so each change runs the handler, and the link tells it does.
    // Looking at the caption asks the player nothing: its numbered queries are the handler's to ask, and the
    // song's time is asked only at a change and now and then.
    void changeRunsTheHandler()
    {
        QFETCH(int, command);
        QFETCH(QString, caption);
        QVERIFY(m_standIn.start());
        Win32PlayerLink link;
        QVERIFY(!link.tellsChanges());
        std::vector<std::string> seen;
        link.setChangeHandler([&] { seen.push_back(link.caption()); });
        QVERIFY(link.tellsChanges());
        // The song's time is asked as the watch begins: the count starts once that answer is in.
        LRESULT asked = -1;
        QTRY_VERIFY([&] {
            const LRESULT before = std::exchange(asked, StandInDriver::tell(StandIn::kQueriesAnswered, 0));
            QTest::qWait(2 * CaptionWatch::kLookMs);
            return before == asked;
        }());
        QTest::qWait(5 * CaptionWatch::kLookMs);
        QCOMPARE(StandInDriver::tell(StandIn::kQueriesAnswered, 0), asked);
        QVERIFY(seen.empty());

        if (command == 0)
            QCOMPARE(StandInDriver::tell(StandIn::kSetPosition, 1), 1);
        else
            link.command(command, 0);
        QTRY_COMPARE(seen.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(seen.front()), caption);
        link.setChangeHandler({});
        QVERIFY(!link.tellsChanges());
    }

    // The caption is looked at often where a change is likely: as the playing song nears its end, and after a
    // change or a command; seldom elsewhere.
    void looksOftenWhereAChangeIsLikely()
    {
        QVERIFY(m_standIn.start());
        QCOMPARE(StandInDriver::tell(StandIn::kSongsEnd, 3000), 1);  // a song of 3 to 6 s, which ends by itself
        Win32PlayerLink link;
        QCOMPARE(link.captionLookMs(), 0);
        int runs = 0;
        link.setChangeHandler([&] { ++runs; });
        QCOMPARE(link.captionLookMs(), CaptionWatch::kRestLookMs);
        QTRY_COMPARE_WITH_TIMEOUT(link.captionLookMs(), CaptionWatch::kLookMs, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(runs >= 1, 10000);
        QCOMPARE(StandInDriver::tell(StandIn::kSongsEnd, 0), 1);  // the next song plays on, far from its end
        QTRY_COMPARE_WITH_TIMEOUT(link.captionLookMs(), CaptionWatch::kRestLookMs, 10000);
        link.command(PlayerControl::kCmdVolumeUp, 0);
        QCOMPARE(link.captionLookMs(), CaptionWatch::kLookMs);
        QTRY_COMPARE_WITH_TIMEOUT(link.captionLookMs(), CaptionWatch::kRestLookMs, 10000);
    }

    // A player that starts is a change too.
    void playerThatStartsRunsTheHandler()
    {
        Win32PlayerLink link;
        int runs = 0;
        link.setChangeHandler([&] { ++runs; });
        QVERIFY(m_standIn.start());
        QTRY_VERIFY(runs >= 1);
    }

    // The steps of a scrolling caption are one song: no run, and the caption reads unscrolled. The next song
    // runs the handler once.
    void scrollingCaptionIsOneSong()
    {
        QVERIFY(m_standIn.start());
        Win32PlayerLink link;
        int runs = 0;
        link.setChangeHandler([&] { ++runs; });
        QCOMPARE(StandInDriver::tell(StandIn::kScroll, 20), 1);
        const QString unscrolled = QString::fromStdString(captionOf(0));
        QTRY_VERIFY(rawCaption() != unscrolled && !rawCaption().startsWith(unscrolled));
        QTest::qWait(10 * CaptionWatch::kLookMs);
        QCOMPARE(runs, 0);
        QCOMPARE(QString::fromStdString(link.caption()), unscrolled);
        QCOMPARE(PlayerControl::songTitleOf(link.caption()), std::string("Some Artist - Some Title"));

        QCOMPARE(StandInDriver::tell(StandIn::kSetPosition, 1), 1);
        QTRY_COMPARE(runs, 1);
        QCOMPARE(link.caption(), captionOf(1));
    }

    // A caption that changes many times a second runs the handler once a fold, not at every look.
    void captionStormIsFolded()
    {
        QVERIFY(m_standIn.start());
        Win32PlayerLink link;
        int runs = 0;
        link.setChangeHandler([&] { ++runs; });
        QElapsedTimer storm;
        storm.start();
        QCOMPARE(StandInDriver::tell(StandIn::kAutoNext, 10), 1);
        QTest::qWait(30 * CaptionWatch::kLookMs);
        QCOMPARE(StandInDriver::tell(StandIn::kAutoNext, 0), 1);
        const qint64 lasted = storm.elapsed();
        QVERIFY(runs >= 1);
        QVERIFY2(runs <= lasted / CaptionWatch::kFoldMs + 2,
                 qPrintable(QStringLiteral("%1 runs in %2 ms").arg(runs).arg(lasted)));
    }

    // A player that changed its song while it was left alone (busy past the timeout) runs the handler once it
    // answers, when what the handler reads is the new song.
    void changeWhileBusyIsToldOnceItAnswers()
    {
        QVERIFY(m_standIn.start());
        Win32PlayerLink link(100);
        std::vector<std::string> seen;
        link.setChangeHandler([&] { seen.push_back(link.snapshot().caption); });
        QCOMPARE(link.snapshot().caption, captionOf(0));
        StandInDriver::hang(1500);
        StandInDriver::tellLater(StandIn::kSetPosition, 1);  // once the hang is over
        QCOMPARE(link.snapshot().caption, captionOf(0));
        QCOMPARE(link.timeoutsWaited(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(std::find(seen.begin(), seen.end(), captionOf(1)) != seen.end(), 10000);
        QCOMPARE(link.timeoutsWaited(), 1);
    }

    // Where the system tells of the player's caption changes, its word runs the handler and the caption is
    // looked at seldom. Wine tells only of windows of the listening process, so the player's window is the
    // test's own here.
    void systemsWordOfAChange()
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"Winamp v1.x";
        RegisterClassExW(&windowClass);  // already there from an earlier run of this test: as good
        struct Window {
            HWND handle;
            ~Window() { DestroyWindow(handle); }
        } window{CreateWindowExW(0, L"Winamp v1.x", L"1. A - B - Winamp", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)};
        QVERIFY(window.handle);
        const auto rename = [&window](const wchar_t* caption) {
            SetWindowTextW(window.handle, caption);
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window.handle, OBJID_WINDOW, CHILDID_SELF);
        };
        Win32PlayerLink link;
        QStringList seen;
        link.setChangeHandler([&] { seen.append(QString::fromStdString(link.caption())); });
        QVERIFY(!link.hearsCaptionChanges());
        rename(L"2. C - D - Winamp");
        QTRY_VERIFY(link.hearsCaptionChanges());
        QTRY_COMPARE(seen, QStringList{"2. C - D - Winamp"});
        rename(L"3. E - F - Winamp");
        QTRY_COMPARE(seen, (QStringList{"2. C - D - Winamp", "3. E - F - Winamp"}));
    }
};

ORVELLA_TEST(CaptionWatchTest)
#include "CaptionWatchTest.moc"
