/*
 * Drives SongWatcher and CoverWindow through CoverFixture, which holds a fake player, a settings
 * store and the loaded windows, and checks what the user sees: the cover at the picture's centre,
 * the notifier's artist and title lines, and the application-wide song parts. Table-driven slots
 * first fix TitleSplit::splitTitle and CoverWindow::trimLR. The rest share one pattern: fx.play
 * sets the file, caption and status; then fx.poll, fx.tell, the player's changeHandler or a fired
 * timer lets the watcher notice the change; and cover.onShowTimer consumes a pending notifier. The
 * watcher's generation counter, a QSignalSpy on resolved cover lookups and fx.loads show how much
 * work each change caused, and named timers read back show what the watcher is waiting for.
 */
#include "../cover/CoverFixture.h"
#include "TestRegistry.h"
#include "WindowTypes.h"
#include "player/TitleSplit.h"
#include "player/PlayerControl.h"

#include <QtTest>

class SongWatcherTest : public QObject {
    Q_OBJECT

private slots:
    void splitsTheTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("shownTitle");
        // The title splits at the first " - ": the left part becomes the artist and the rest the
        // title, with each & in either part doubled, so "A & B - Song - Live & Loud" gives "A &&
        // B" and "Song - Live && Loud".
        QTest::newRow("two parts, & doubled") << "Simon & Garfunkel - Cecilia"
                                              << "Simon && Garfunkel"
                                              << "Cecilia";
        // Without a separator the artist stays empty and the whole text becomes the title, with
        // its & left single.
        QTest::newRow("no separator keeps &") << "Rock & Roll"
                                              << ""
                                              << "Rock & Roll";
        QTest::newRow("empty title") << ""
                                     << ""
                                     << "";
        // An empty side of the separator is replaced by fixed text, "Artist unavailable" or "Title
        // unavailable".
        QTest::newRow("leading separator") << " - Cecilia"
                                           << "Artist unavailable"
                                           << "Cecilia";
        QTest::newRow("trailing separator") << "Simon - "
                                            << "Simon"
                                            << "Title unavailable";
        QTest::newRow("title holding the separator") << "Artist - Song - 2011 Remaster"
                                                     << "Artist"
                                                     << "Song - 2011 Remaster";
        QTest::newRow("& after the second separator") << "A & B - Song - Live & Loud"
                                                      << "A && B"
                                                      << "Song - Live && Loud";
        // After the first separator the rest is " - Live"; its leading space is trimmed, giving "-
        // Live" rather than an empty title.
        QTest::newRow("empty middle part") << "Artist -  - Live"
                                           << "Artist"
                                           << "- Live";
        // Extra spaces after the separator are trimmed from the title.
        QTest::newRow("leading space of the title") << "Artist -  Title"
                                                    << "Artist"
                                                    << "Title";
        // Only a hyphen with spaces around it separates, so "Jay-Z" stays one part.
        QTest::newRow("hyphen without spaces") << "Jay-Z"
                                               << ""
                                               << "Jay-Z";
    }
    void splitsTheTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(QString, shownTitle);
        const TitleSplit::Split split = TitleSplit::splitTitle(title);
        QCOMPARE(split.artist, artist);
        QCOMPARE(split.title, shownTitle);
    }

    void trimLR_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("expected");
        // `left` characters are cut from the front and `right` from the back; asking for as many
        // as the text holds, or more, gives an empty string.
        QTest::newRow("first") << " Title" << 1 << 0 << "Title";
        QTest::newRow("both") << "[abc]" << 1 << 1 << "abc";
        QTest::newRow("all of it") << "ab" << 1 << 1 << "";
        QTest::newRow("more than all") << "ab" << 5 << 0 << "";
        QTest::newRow("nothing") << "abc" << 0 << 0 << "abc";
    }
    void trimLR()
    {
        QFETCH(QString, text);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QString, expected);
        QCOMPARE(CoverWindow::trimLR(text, left, right), expected);
    }

    // prepareNotifier reads the player's title and fills the labels and the application-wide song parts.
    void goNotifierOnThePlayer_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("shownTitle");
        QTest::newRow("two parts") << "Nina & Co - Feeling Good"
                                   << "Nina && Co"
                                   << "Feeling Good";
        QTest::newRow("one part") << "Untitled & Unknown"
                                  << ""
                                  << "Untitled & Unknown";
        // The player's own name is not taken as a song: the notifier shows the program's name with
        // no artist.
        QTest::newRow("player's own name") << "Winamp 5.9"
                                           << ""
                                           << "Orvella";
    }
    void goNotifierOnThePlayer()
    {
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(QString, shownTitle);
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        fx.play(fx.folder(QStringLiteral("a")) + QStringLiteral("/01.mp3"), title);
        fx.poll();
        // songText keeps the title as read, while the notifier fields and songParts hold the split
        // form with & doubled.
        QCOMPARE(cover.watcher().songText(), title);
        QCOMPARE(cover.watcher().notifierArtist(), artist);
        QCOMPARE(cover.watcher().notifierTitle(), shownTitle);
        // songParts[0] holds the artist and songParts[1] the title, matching the notifier fields.
        QCOMPARE(fx.tp.state.songParts[0], artist);
        QCOMPARE(fx.tp.state.songParts[1], shownTitle);
    }

    void aSongChangeShowsCoverAndNotifier()
    {
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        const QString album = fx.folder(QStringLiteral("Album One"));
        // A 60 x 60 red folder.jpg beside the song is the cover the watcher should find.
        CoverFixture::writePicture(album + QStringLiteral("/folder.jpg"), QSize(60, 60), qRgb(250, 0, 0), "JPEG");
        fx.play(album + QStringLiteral("/01 Song.mp3"), QStringLiteral("Band - Song"));
        fx.poll();
        QCOMPARE(cover.watcher().songPath(), album + QStringLiteral("/01 Song.mp3"));
        // JPEG is lossy, so the centre colour is compared within a tolerance of 8 rather than
        // exactly.
        QVERIFY(near(fx.centre(), qRgb(250, 0, 0), 8));
        // A song change leaves the notifier pending until onShowTimer runs, which loads the
        // notifier backdrop once and clears the pending flag.
        QVERIFY(cover.isNotifierPending());
        cover.onShowTimer();
        QCOMPARE(fx.loads[QStringLiteral("NotifierBackdrop")], 1);
        QVERIFY(!cover.isNotifierPending());
    }

    // An unchanged song costs no file or picture work: a new picture on disk is not even noticed.
    void theSameTitleTwiceRunsNothing()
    {
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        const QString album = fx.folder(QStringLiteral("b"));
        const QString picture = album + QStringLiteral("/folder.jpg");
        CoverFixture::writePicture(picture, QSize(60, 60), qRgb(250, 0, 0), "JPEG");
        fx.play(album + QStringLiteral("/01.mp3"), QStringLiteral("Band - Song"));
        fx.poll();
        cover.onShowTimer();
        // The picture turns blue on disk before the second poll with the same title; the centre
        // staying red shows that no lookup ran.
        CoverFixture::writePicture(picture, QSize(60, 60), qRgb(0, 0, 250), "JPEG");
        fx.poll();
        QVERIFY(near(fx.centre(), qRgb(250, 0, 0), 8));
        QVERIFY(!cover.isNotifierPending());
    }

    // The playing song is read as soon as the window is up, and the player's change signal runs the tick at
    // once, also out of a pause; a watcher that stopped following lets go of the signal.
    void theSongIsSeenWithoutWaitingForATick()
    {
        CoverFixture fx;
        const QString album = fx.folder(QStringLiteral("signals"));
        fx.play(album + QStringLiteral("/01.mp3"), QStringLiteral("Band - First"));
        CoverWindow& cover = fx.load();
        namedTimer(cover.watcher(), "pollTimer")
            ->start();  // the fixture drives ticks by hand; this one starts with the window
        // Processing events lets the start-up read run, so the song is known without a poll.
        QCoreApplication::processEvents();
        QCOMPARE(cover.watcher().songText(), QStringLiteral("Band - First"));
        // The watcher registers a change handler with the player; calling it here acts as the
        // player's change signal and runs the tick at once.
        QVERIFY(fx.tp.player.changeHandler);
        fx.play(album + QStringLiteral("/02.mp3"), QStringLiteral("Band - Second"));
        fx.tp.player.changeHandler();
        QCOMPARE(cover.watcher().songText(), QStringLiteral("Band - Second"));
        // In these tests status 3 is the paused state and 1 is playing, as the notifier's "Paused"
        // and its return to the title show.
        fx.setStatus(3);
        fx.tp.player.changeHandler();
        QCOMPARE(cover.watcher().notifierTitle(), QStringLiteral("Paused"));
        fx.setStatus(1);
        fx.tp.player.changeHandler();
        QCOMPARE(cover.watcher().notifierTitle(), QStringLiteral("Second"));
        // A player that tells of its every change is looked at seldom, playing or paused; one that stops
        // telling is looked at every tick again.
        QTimer* const tick = namedTimer(cover.watcher(), "pollTimer");
        // With `tells` set, the player reports its own changes, so the poll timer slows to
        // kQuietTickMs but stays active, and the paused timer slows likewise once paused.
        fx.tp.player.tells = true;
        fx.tp.player.changeHandler();
        QCOMPARE(tick->interval(), SongWatcher::kQuietTickMs);
        QVERIFY(tick->isActive());
        fx.setStatus(3);
        fx.tp.player.changeHandler();
        QCOMPARE(namedTimer(cover.watcher(), "pausedTimer")->interval(), SongWatcher::kQuietTickMs);
        fx.setStatus(1);
        // Once `tells` is cleared, both timers go back to 1500 ms on the next change.
        fx.tp.player.tells = false;
        fx.tp.player.changeHandler();
        QCOMPARE(tick->interval(), 1500);
        QCOMPARE(namedTimer(cover.watcher(), "pausedTimer")->interval(), 1500);
        // stop drops the registration, leaving changeHandler empty.
        cover.watcher().stop();
        QVERIFY(!fx.tp.player.changeHandler);
    }

    // A pause keeps the song and its cover: "Paused" alone in the notifier. Playing again brings the song's
    // notifier back without looking its cover up again.
    void pauseShowsPausedAndResumeKeepsTheSong()
    {
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        const QString album = fx.albumWithCover(QStringLiteral("c"), qRgb(250, 0, 0));
        fx.play(album + QStringLiteral("/01.mp3"), QStringLiteral("Band - Song"));
        fx.poll();
        cover.onShowTimer();
        // generation counts the songs the watcher has taken as new; the same value later shows
        // that resuming was not a new song.
        const quint64 song = cover.watcher().generation();
        // Counts cover lookups from here on; resuming must add none.
        QSignalSpy lookups(&cover.resolver(), &CoverResolver::resolved);

        fx.setStatus(3);
        fx.poll();
        QCOMPARE(cover.watcher().songText(), QStringLiteral("Band - Song"));
        QCOMPARE(cover.watcher().notifierTitle(), QStringLiteral("Paused"));
        QCOMPARE(cover.watcher().notifierArtist(), QString());
        // While paused, the poll timer stops and the paused timer does the waiting.
        QVERIFY(!namedTimer(cover.watcher(), "pollTimer")->isActive());
        QVERIFY(namedTimer(cover.watcher(), "pausedTimer")->isActive());
        QVERIFY(cover.isNotifierPending());
        cover.onShowTimer();
        QVERIFY(near(fx.centre(), qRgb(250, 0, 0), 8));  // the cover stays

        fireTimer(namedTimer(cover.watcher(), "pausedTimer"));  // still paused: keeps waiting, quietly
        QVERIFY(namedTimer(cover.watcher(), "pausedTimer")->isActive());
        // Firing the paused timer with the status unchanged brings no new notifier.
        QVERIFY(!cover.isNotifierPending());

        // The cover on disk turns blue before play resumes; the red centre at the end shows that
        // no new lookup read it.
        CoverFixture::writePicture(album + QStringLiteral("/folder.jpg"), QSize(60, 60), qRgb(0, 0, 250), "JPEG");
        fx.setStatus(1);
        fireTimer(namedTimer(cover.watcher(), "pausedTimer"));
        fx.waitForCover();
        QVERIFY(!namedTimer(cover.watcher(), "pausedTimer")->isActive());
        QVERIFY(namedTimer(cover.watcher(), "pollTimer")->isActive());
        QCOMPARE(cover.watcher().songText(), QStringLiteral("Band - Song"));
        QCOMPARE(cover.watcher().notifierTitle(), QStringLiteral("Song"));
        QCOMPARE(cover.watcher().notifierArtist(), QStringLiteral("Band"));
        QVERIFY(cover.isNotifierPending());
        // Same generation and zero lookups: resuming keeps the song instead of starting it over.
        QCOMPARE(cover.watcher().generation(), song);
        QCOMPARE(lookups.count(), 0);
        QVERIFY(near(fx.centre(), qRgb(250, 0, 0), 8));  // not looked up again
    }

    // The song changes while the player pauses (its next song, a click in its playlist): the new song's cover
    // and notifier come as at any song change, and the notifier tells that the player pauses. However the
    // watcher comes to see it: the player's signal, or the paused timer's look for a player that tells nothing.
    void aSongChangedWhilePausedIsANewSong_data()
    {
        // `told` picks how the watcher learns of the change: fx.tell, or the paused timer firing
        // for a player that reports nothing.
        QTest::addColumn<bool>("told");
        QTest::addColumn<bool>("sameTitle");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pausedArtist");
        QTest::addColumn<QString>("artist");
        QTest::newRow("told by the player") << true << false << "Band - Two"
                                            << "Two"
                                            << "Paused \u00b7 Band"
                                            << "Band";
        QTest::newRow("seen by the paused timer") << false << false << "Band - Two"
                                                  << "Two"
                                                  << "Paused \u00b7 Band"
                                                  << "Band";
        QTest::newRow("no artist") << true << false << "Two"
                                   << "Two"
                                   << "Paused" << QString();
        // The first song's caption on another file must still count as a new song.
        QTest::newRow("another file, the same title") << true << true << "Band - One"
                                                      << "One"
                                                      << "Paused \u00b7 Band"
                                                      << "Band";
    }
    void aSongChangedWhilePausedIsANewSong()
    {
        QFETCH(bool, told);
        QFETCH(bool, sameTitle);
        QFETCH(QString, caption);
        QFETCH(QString, title);
        QFETCH(QString, pausedArtist);
        QFETCH(QString, artist);
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        fx.play(fx.albumWithCover(QStringLiteral("one"), qRgb(250, 0, 0)) + QStringLiteral("/01.mp3"),
                QStringLiteral("Band - One"));
        fx.poll();
        fx.setStatus(3);
        fx.poll();
        cover.onShowTimer();
        const quint64 before = cover.watcher().generation();

        const QString next = fx.albumWithCover(QStringLiteral("two"), qRgb(0, 0, 250)) + QStringLiteral("/01.mp3");
        // The third argument keeps the player paused while the new file and caption are set.
        fx.play(next, caption, 3);
        if (told)
            fx.tell();
        else
            fireTimer(namedTimer(cover.watcher(), "pausedTimer"));
        if (sameTitle)  // a new file under the same title waits for the player to settle its caption
            QTRY_COMPARE(cover.watcher().generation(), before + 1);
        fx.waitForCover();
        // Exactly one new song with its blue cover shown; while paused, the artist line puts
        // "Paused ·" before the artist, or shows "Paused" alone when there is no artist.
        QCOMPARE(cover.watcher().generation(), before + 1);
        QCOMPARE(cover.watcher().songPath(), next);
        QVERIFY(near(fx.centre(), qRgb(0, 0, 250), 8));
        QVERIFY(cover.isNotifierPending());
        QCOMPARE(cover.watcher().notifierTitle(), title);
        QCOMPARE(cover.watcher().notifierArtist(), pausedArtist);
        QVERIFY(namedTimer(cover.watcher(), "pausedTimer")->isActive());  // still waiting for the play

        // Playing it is no new song: no second lookup, the notifier tells the song as it plays.
        cover.onShowTimer();
        QSignalSpy lookups(&cover.resolver(), &CoverResolver::resolved);
        fx.setStatus(1);
        fx.tell();
        // generation stays at before + 1 and no lookup runs: playing the new song only turns the
        // artist line back to the plain artist and shows the notifier again.
        QCOMPARE(cover.watcher().generation(), before + 1);
        QCOMPARE(lookups.count(), 0);
        QVERIFY(cover.isNotifierPending());
        QCOMPARE(cover.watcher().notifierTitle(), title);
        QCOMPARE(cover.watcher().notifierArtist(), artist);
        QVERIFY(namedTimer(cover.watcher(), "pollTimer")->isActive());
    }

    // The player already pauses when Orvella starts: its song's cover shows, not the no-cover picture.
    void aPausedSongAtTheStartShowsItsCover()
    {
        CoverFixture fx;
        fx.play(fx.albumWithCover(QStringLiteral("start"), qRgb(0, 250, 0)) + QStringLiteral("/01.mp3"),
                QStringLiteral("Band - Song"), 3);
        CoverWindow& cover = fx.load();
        fx.waitForCover();
        QVERIFY(near(fx.centre(), qRgb(0, 250, 0), 8));
        QCOMPARE(cover.watcher().notifierTitle(), QStringLiteral("Song"));
        // The cover and the song's notifier show as for any song, with the paused artist line.
        QCOMPARE(cover.watcher().notifierArtist(), QStringLiteral("Paused \u00b7 Band"));
    }

    // A paused player that keeps telling of changes: the same song again and again, a stop between pauses, or
    // one new song after the other. Each song is looked up once at most, and one notifier shows at the end.
    void aPlayerFloodingWhilePausedStaysQuiet_data()
    {
        QTest::addColumn<bool>("newSongs");
        QTest::addColumn<bool>("stops");
        QTest::newRow("the same song") << false << false;
        QTest::newRow("stopped and paused in turn") << false << true;
        QTest::newRow("a new song each time") << true << false;
    }
    void aPlayerFloodingWhilePausedStaysQuiet()
    {
        QFETCH(bool, newSongs);
        QFETCH(bool, stops);
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        const QString album = fx.albumWithCover(QStringLiteral("flood"), qRgb(250, 0, 0));
        fx.play(album + QStringLiteral("/01.mp3"), QStringLiteral("Band - Song 1"));
        fx.poll();
        fx.setStatus(3);
        fx.poll();
        cover.onShowTimer();
        const quint64 before = cover.watcher().generation();
        QSignalSpy shown(&cover, &CoverWindow::pictureShown);
        const int notifiers = fx.loads[QStringLiteral("NotifierBackdrop")];

        // 40 changes, each run through the change handler; with new songs each change brings a
        // fresh file and caption "Song n", n from 2 to 41.
        constexpr int kChanges = 40;
        for (int change = 1; change <= kChanges; ++change) {
            if (newSongs)
                fx.play(album + QStringLiteral("/%1.mp3").arg(change + 1),
                        QStringLiteral("Band - Song %1").arg(change + 1), 3);
            if (stops)
                fx.setStatus(change % 2 == 0 ? 0 : 3);
            fx.tp.player.changeHandler();
        }
        // Only new songs leave a notifier pending; repeating the same paused song, or alternating
        // stop and pause, does not.
        QCOMPARE(cover.isNotifierPending(), newSongs);
        if (newSongs)
            cover.onShowTimer();
        fireTimer(namedTimer(cover.watcher(), "pausedTimer"));
        fx.waitForCover();
        fx.settle();
        // generation rises by one for each of the 40 new songs and not at all otherwise, while the
        // notifier backdrop count rises by one at most.
        QCOMPARE(cover.watcher().generation(), before + (newSongs ? kChanges : 0));
        QCOMPARE(shown.count(), newSongs ? 1 : 0);  // only the last song's cover is drawn
        QVERIFY(!cover.isNotifierPending());
        QCOMPARE(fx.loads[QStringLiteral("NotifierBackdrop")], notifiers + (newSongs ? 1 : 0));
        if (newSongs)
            QCOMPARE(cover.watcher().notifierTitle(), QStringLiteral("Song %1").arg(kChanges + 1));
    }

    void hideKeepsTheNotifierAway()
    {
        CoverFixture fx;
        // With Hide set to 1 the notifier never becomes pending, though its title text still
        // follows the player.
        fx.set(Schema::Hide, QStringLiteral("1"));
        CoverWindow& cover = fx.load();
        fx.play(fx.folder(QStringLiteral("d")) + QStringLiteral("/01.mp3"), QStringLiteral("A - B"));
        fx.poll();
        fx.setStatus(3);
        fx.poll();
        QVERIFY(!cover.isNotifierPending());
        QCOMPARE(cover.watcher().notifierTitle(), QStringLiteral("Paused"));
    }

    void endExitsOnlyAfterThePlayerWasSeen()
    {
        CoverFixture fx;
        // End set to 1 arms an end timer, but only after a player has been seen.
        fx.set(Schema::End, QStringLiteral("1"));
        CoverWindow& cover = fx.load();
        QVERIFY(!namedTimer(cover.watcher(), "endTimer")->isActive());
        cover.watcher().pollPlayer();  // no player yet: not armed
        QVERIFY(!namedTimer(cover.watcher(), "endTimer")->isActive());

        fx.play(fx.folder(QStringLiteral("e")) + QStringLiteral("/01.mp3"), QStringLiteral("A - B"));
        fx.poll();
        QVERIFY(namedTimer(cover.watcher(), "endTimer")->isActive());
        // While the player is still there, a firing of the 2000 ms end timer changes nothing.
        QCOMPARE(namedTimer(cover.watcher(), "endTimer")->interval(), 2000);
        fireTimer(namedTimer(cover.watcher(), "endTimer"));  // still there
        QVERIFY(fx.tp.windows.isLoaded<CoverWindow>());

        // Once the player is gone, a firing sets exiting, unloads the cover and case windows,
        // clears coverLoaded and leaves no "Top" value in the settings.
        fx.tp.player.present = false;
        fireTimer(namedTimer(cover.watcher(), "endTimer"));
        QVERIFY(fx.tp.state.exiting);
        QVERIFY(!fx.tp.windows.isLoaded<CoverWindow>());
        QVERIFY(!fx.tp.windows.isLoaded<CaseWindow>());
        QVERIFY(!fx.tp.state.coverLoaded);
        QVERIFY(!fx.tp.store->getString(Schema::kSettingsKey, QStringLiteral("Top")).has_value());
    }

    void endOffLeavesTheProgramWhenThePlayerCloses()
    {
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        fx.play(fx.folder(QStringLiteral("f")) + QStringLiteral("/01.mp3"), QStringLiteral("A - B"));
        fx.poll();
        QVERIFY(!namedTimer(cover.watcher(), "endTimer")->isActive());
        // Without End, a vanished player leaves the cover window loaded.
        fx.tp.player.present = false;
        fx.poll();
        QVERIFY(fx.tp.windows.isLoaded<CoverWindow>());
    }

    void playAtStart_data()
    {
        QTest::addColumn<QString>("play");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("armed");
        // Asking for play at start arms the play timer unless the player is already playing; with
        // no player, the timer keeps waiting without sending commands until one appears.
        QTest::newRow("asked, player absent") << "1" << false << 0 << true;
        QTest::newRow("asked, player stopped") << "1" << true << 0 << true;
        QTest::newRow("asked, already playing") << "1" << true << 1 << false;
        QTest::newRow("not asked") << "0" << false << 0 << false;
    }
    void playAtStart()
    {
        QFETCH(QString, play);
        QFETCH(bool, running);
        QFETCH(int, status);
        QFETCH(bool, armed);
        CoverFixture fx;
        fx.set(Schema::Play, play);
        fx.tp.player.present = running;
        // What the player answers before the window loads decides whether the play timer is armed.
        fx.tp.player.queries[{104, 0}] = status;
        CoverWindow& cover = fx.load();
        QCOMPARE(namedTimer(cover.watcher(), "playTimer")->isActive(), armed);
        if (!armed)
            return;
        fireTimer(namedTimer(cover.watcher(), "playTimer"));
        if (!running) {
            QVERIFY(namedTimer(cover.watcher(), "playTimer")->isActive());  // waits for the player
            QVERIFY(fx.tp.player.commands.empty());
            fx.tp.player.present = true;
            fireTimer(namedTimer(cover.watcher(), "playTimer"));
        }
        QVERIFY(!namedTimer(cover.watcher(), "playTimer")->isActive());
        // Exactly one play command is sent, however many firings were needed.
        QCOMPARE(std::count(fx.tp.player.commands.begin(), fx.tp.player.commands.end(), PlayerControl::kCmdPlay), 1);
    }

    void timersHaveTheirIntervals()
    {
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        // Default intervals: the tick, play and paused waits run every 1500 ms, the show timer
        // every 500 ms and the end check every 2000 ms.
        QCOMPARE(namedTimer(cover.watcher(), "pollTimer")->interval(), 1500);
        QCOMPARE(namedTimer(cover, "showTimer")->interval(), 500);
        QCOMPARE(namedTimer(cover.watcher(), "playTimer")->interval(), 1500);
        QCOMPARE(namedTimer(cover.watcher(), "pausedTimer")->interval(), 1500);
        QCOMPARE(namedTimer(cover.watcher(), "endTimer")->interval(), 2000);
        // Loading the cover window also sets coverLoaded and loads the case window.
        QVERIFY(fx.tp.state.coverLoaded);
        QVERIFY(fx.tp.windows.isLoaded<CaseWindow>());
    }

    // The no-cover picture shows from the start, also before any player runs.
    void loadShowsTheNoCoverPictureWithoutAPlayer()
    {
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        QCOMPARE(cover.picture().size(), QSize(157, 152));
        QVERIFY(near(fx.centre(), CoverFixture::kNoCoverColour));
    }

    void aDamagedNoCoverPictureDoesNotStopTheLoad()
    {
        CoverFixture fx;
        // A broken no-cover file: the load reports one error and still loads the case window and
        // shows the cover window.
        CoverFixture::writeBytes(fx.noCover, "GIF89a broken");
        CoverWindow& cover = fx.load();
        QCOMPARE(fx.shownErrors(), 1);
        QVERIFY(fx.tp.windows.isLoaded<CaseWindow>());
        QVERIFY(cover.isVisible());
    }

    void notifierRestartUnloadsAndRearms()
    {
        CoverFixture fx;
        CoverWindow& cover = fx.load();
        fx.tp.windows.load<NotifierBackdrop>();
        fx.tp.windows.load<NotifierLabels>();
        // restartNotifier unloads both notifier windows and leaves a notifier pending, so the next
        // onShowTimer loads it again.
        cover.restartNotifier();
        QVERIFY(!fx.tp.windows.isLoaded<NotifierBackdrop>());
        QVERIFY(!fx.tp.windows.isLoaded<NotifierLabels>());
        QVERIFY(cover.isNotifierPending());
    }
};

ORVELLA_TEST(SongWatcherTest)
#include "tst_SongWatcher.moc"
