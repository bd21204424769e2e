/*
 * Drives MprisPlayerLink and PlayerControl against a real mpv on a private dbus-daemon, which
 * initTestCase starts and stopEverything tears down. The slots run in the order they are declared
 * and share one mpv, started in runningAndPlayingAfterItStarts and closed in
 * endWinampEndsThePlayer, so each test starts where the one before left the player: which song,
 * and whether it plays. The songs are made with ffmpeg. If mpv, ffmpeg, dbus-daemon or mpv's MPRIS
 * plugin is missing, the whole case is skipped. playerVolume and tell reach the player directly
 * over the bus, bypassing the link, to check what it did.
 */
#include "TestRegistry.h"

#include "player/PlayerControl.h"
#include "player/PlayingFile.h"
#include "player/mpris/MprisPlayerLink.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/types.h>

// Against a real player: a private session bus and a headless mpv with its MPRIS plugin, playing generated,
// tagged files from folders whose names hold spaces and non-ASCII letters.
class MprisIntegrationTest : public QObject {
    Q_OBJECT

public:
    // Ends the players and the bus even when a failing test stopped the run before
    // cleanupTestCase.
    ~MprisIntegrationTest() override { stopEverything(); }

private:
    // Name of the Qt connection to the private bus; QDBusConnection(name) uses it to reach that
    // same connection again.
    static constexpr auto kBusName = "orvella-player-test";

    // Looks for the plugin in fixed install locations; an empty result makes initTestCase skip.
    static QString mprisPlugin()
    {
        for (const char* candidate : {"/usr/lib/mpv-mpris/mpris.so", "/usr/lib/x86_64-linux-gnu/mpv/scripts/mpris.so",
                                      "/etc/mpv/scripts/mpris.so"}) {
            if (QFile::exists(QString::fromLatin1(candidate)))
                return QString::fromLatin1(candidate);
        }
        return {};
    }

    // Each song is a 30-second sine tone, the length titleAndFileFromTheTags expects. An empty
    // artist writes no tags at all, which gives the untagged third file.
    bool makeSong(const QString& path, const QString& artist, const QString& title)
    {
        QStringList args{"-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=30"};
        if (!artist.isEmpty())
            args << "-metadata"
                 << "artist=" + artist << "-metadata"
                 << "title=" + title << "-metadata"
                 << "album=Ålbum Eins";
        args << path;
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), args);
        // Waits up to 20 s; success needs exit code 0 and the file on disk.
        return ffmpeg.waitForFinished(20000) && ffmpeg.exitCode() == 0 && QFile::exists(path);
    }

    // Every thread of the process has taken the stop signal: before that, a thread may still answer.
    static bool allThreadsStopped(pid_t pid)
    {
        // Each thread of the process appears as a directory under /proc/<pid>/task.
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // No threads listed means the process is gone or unreadable, which counts as not stopped.
        if (ids.isEmpty())
            return false;
        for (const QString& id : ids) {
            QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray line = stat.readAll();
            // The command name sits in parentheses and may itself hold ')' or spaces, so the last
            // ')' is taken; the state letter comes two bytes later, past a space. In "123 (mpv) T
            // ...", close is the ')' and close + 2 is 'T'.
            const qsizetype close = line.lastIndexOf(')');  // the state follows the command name
            if (close < 0 || close + 2 >= line.size() || (line[close + 2] != 'T' && line[close + 2] != 't'))
                return false;
        }
        return true;
    }

    // Players go first, then the control and the link, then the named connection, and last the bus
    // they all used.
    void stopEverything()
    {
        if (m_secondMpv) {
            m_secondMpv->kill();
            m_secondMpv->waitForFinished(3000);
            m_secondMpv.reset();
        }
        if (m_mpv) {
            if (m_mpv->state() != QProcess::NotRunning) {
                ::kill(static_cast<pid_t>(m_mpv->processId()), SIGKILL);  // also ends a stopped player
                m_mpv->waitForFinished(3000);
            }
            m_mpv.reset();
        }
        // The control is dropped before the link it was built on.
        m_playerControl.reset();
        m_link.reset();
        if (m_connected) {
            QDBusConnection::disconnectFromBus(QString::fromLatin1(kBusName));
            m_connected = false;
        }
        // The daemon forked away from the QProcess, so it can only be ended by the pid it printed.
        if (m_busPid > 0) {
            ::kill(static_cast<pid_t>(m_busPid), SIGTERM);
            m_busPid = 0;
        }
    }

    // Reads the followed player's Volume property directly over the bus, waiting up to 1 s; any
    // error gives -1, which fails the volume checks.
    double playerVolume()
    {
        QDBusMessage ask =
            QDBusMessage::createMethodCall(m_link->currentPlayer(), QStringLiteral("/org/mpris/MediaPlayer2"),
                                           QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        ask << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Volume");
        const QDBusMessage reply = QDBusConnection(QString::fromLatin1(kBusName)).call(ask, QDBus::Block, 1000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return -1;
        // Properties.Get wraps the value in a D-Bus variant, so it is unwrapped twice.
        return reply.arguments().constFirst().value<QDBusVariant>().variant().toDouble();
    }

    QTemporaryDir m_dir;
    QStringList m_files;
    QString m_busAddress;
    // pid of the forked dbus-daemon; 0 means there is none to end.
    qint64 m_busPid = 0;
    // Set once connectToBus has been called, so stopEverything removes the named connection.
    bool m_connected = false;
    std::unique_ptr<QProcess> m_mpv;
    std::unique_ptr<QProcess> m_secondMpv;
    std::unique_ptr<MprisPlayerLink> m_link;
    std::unique_ptr<PlayerControl> m_playerControl;

private slots:
    void initTestCase()
    {
        for (const char* tool : {"mpv", "ffmpeg", "dbus-daemon"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool))));
        }
        if (mprisPlugin().isEmpty())
            QSKIP("mpv's MPRIS plugin is not installed");
        QVERIFY(m_dir.isValid());

        // Folder names with spaces, non-ASCII letters and an ampersand show that paths reach the
        // link unaltered.
        const QString folder = m_dir.filePath(QStringLiteral("Müsik mit Leerzeichen/Ålbum & Çø"));
        QVERIFY(QDir().mkpath(folder));
        m_files = QStringList{folder + "/01 Söng Eins.mp3", folder + "/02 Söng Zwei.mp3", folder + "/03 ohne Tags.mp3"};
        QVERIFY(makeSong(m_files[0], QStringLiteral("Ärtist Eins"), QStringLiteral("Tïtle Eins")));
        QVERIFY(makeSong(m_files[1], QStringLiteral("Ärtist Zwei"), QStringLiteral("Tïtle Zwei")));
        QVERIFY(makeSong(m_files[2], {}, {}));

        QProcess bus;
        // With --fork the daemon detaches, so waitForFinished returns once the address and then
        // the pid have been printed on stdout, one per line.
        bus.start(QStringLiteral("dbus-daemon"),
                  {"--session", "--fork", "--nopidfile", "--print-address=1", "--print-pid=1"});
        QVERIFY(bus.waitForFinished(10000));
        const QStringList lines = QString::fromUtf8(bus.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 2, qPrintable(QString::fromUtf8(bus.readAllStandardError())));
        m_busAddress = lines[0].trimmed();
        m_busPid = lines[1].trimmed().toLongLong();
        QVERIFY(m_busPid > 0);

        // Connecting under kBusName is what lets playerVolume, tell and stopEverything reach this
        // connection again by name.
        QDBusConnection connection = QDBusConnection::connectToBus(m_busAddress, QString::fromLatin1(kBusName));
        // Set before the check, so that even a failed connection is removed.
        m_connected = true;
        QVERIFY2(connection.isConnected(), qPrintable(connection.lastError().message()));
        // The lambda names mpv as the program the link serves; theFollowedPlayerIsTheOneThatPlays
        // builds a link that names none.
        m_link = std::make_unique<MprisPlayerLink>(connection, [] { return std::string("/usr/bin/mpv"); });
        m_playerControl = std::make_unique<PlayerControl>(*m_link);
    }

    void cleanupTestCase() { stopEverything(); }

    void notRunningBeforeThePlayerStarts()
    {
        QVERIFY(!m_playerControl->isRunning());
        // 0 is the status without a player; the later tests read 1 while playing and 3 while
        // paused.
        QCOMPARE(m_playerControl->status(), 0);
        QCOMPARE(m_playerControl->songTitle(), std::string());
        QCOMPARE(PlayingFile::readPlayingFile(*m_link), QString());
    }

    // A headless mpv on the private bus, playing the files in a loop.
    std::unique_ptr<QProcess> startMpv(const QStringList& files)
    {
        auto mpv = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Pointing DBUS_SESSION_BUS_ADDRESS at the private bus makes mpv's plugin register there
        // rather than on the user's session bus.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        mpv->setProcessEnvironment(env);
        mpv->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mpv->setStandardOutputFile(QProcess::nullDevice());
        // --no-config keeps the user's mpv settings out; --loop-playlist=inf lets next go on past
        // the last file; --idle=no makes mpv exit rather than wait once it has nothing to play.
        mpv->start(QStringLiteral("mpv"),
                   QStringList{"--no-config", "--no-video", "--ao=null", "--idle=no", "--loop-playlist=inf",
                               "--really-quiet", "--script=" + mprisPlugin()} +
                       files);
        return mpv;
    }

    void runningAndPlayingAfterItStarts()
    {
        m_mpv = startMpv(m_files);
        QVERIFY(m_mpv->waitForStarted(5000));
        // Up to 10 s for mpv to start and its plugin to appear on the bus.
        QTRY_VERIFY_WITH_TIMEOUT(m_playerControl->isRunning(), 10000);
        QTRY_COMPARE(m_playerControl->status(), 1);
    }

    void titleAndFileFromTheTags()
    {
        // The caption joins artist and title with " - ".
        QTRY_COMPARE(QString::fromStdString(m_playerControl->songTitle()), QStringLiteral("Ärtist Eins - Tïtle Eins"));
        QCOMPARE(int(m_playerControl->trackNumber()), 1);
        QCOMPARE(PlayingFile::readPlayingFile(*m_link), m_files[0]);
        // With 1 as the argument the answer is 30, the length given to ffmpeg.
        QCOMPARE(m_playerControl->otherUser(PlayerControl::kQueryTime, 1), 30L);
        // The first file is at playlist position 0.
        QCOMPARE(m_playerControl->otherUser(PlayerControl::kQueryPlaylistPosition, 0), 0L);
        QCOMPARE(QString::fromStdString(m_link->album()), QStringLiteral("Ålbum Eins"));
        QCOMPARE(QString::fromStdString(m_link->albumArtist()), QStringLiteral("Ärtist Eins"));  // no album artist tag
        QCOMPARE(m_link->artUrl(), std::string());                                               // no folder picture
        // A poll asks the player for all of it at once and answers the same.
        const PlayerPoll poll(*m_link);
        QCOMPARE(QString::fromStdString(m_playerControl->songTitle()), QStringLiteral("Ärtist Eins - Tïtle Eins"));
        QCOMPARE(m_playerControl->status(), 1);
        QCOMPARE(PlayingFile::readPlayingFile(*m_link), m_files[0]);
        QCOMPARE(m_playerControl->otherUser(PlayerControl::kQueryTime, 1), 30L);
    }

    void pauseAndPlay()
    {
        m_playerControl->pause();
        QTRY_COMPARE(m_playerControl->status(), 3);
        m_playerControl->play();
        QTRY_COMPARE(m_playerControl->status(), 1);
    }

    // Paused, the player moves to another song and stays paused: it tells of the change, and what it tells is
    // the new song, paused.
    void aSongChangedWhilePausedIsTold()
    {
        m_playerControl->pause();
        QTRY_COMPARE(m_link->snapshot().status, PlayerSnapshot::Status::Paused);
        int told = 0;
        // told counts change notices; the guard below clears the handler, so it never points at
        // this local once the test ends.
        m_link->setChangeHandler([&told] { ++told; });
        const auto forget = qScopeGuard([this] { m_link->setChangeHandler({}); });
        const auto song = [this] {
            return QString::fromStdString(PlayerControl::songTitleOf(m_link->snapshot().caption));
        };
        m_playerControl->next();
        QTRY_COMPARE(song(), QStringLiteral("Ärtist Zwei - Tïtle Zwei"));
        QTRY_VERIFY(told > 0);
        PlayerSnapshot shot = m_link->snapshot();
        QCOMPARE(shot.status, PlayerSnapshot::Status::Paused);
        QCOMPARE(QString::fromStdString(shot.file), m_files[1]);
        told = 0;
        m_playerControl->previous();
        QTRY_COMPARE(song(), QStringLiteral("Ärtist Eins - Tïtle Eins"));
        QTRY_VERIFY(told > 0);
        shot = m_link->snapshot();
        QCOMPARE(shot.status, PlayerSnapshot::Status::Paused);
        QCOMPARE(QString::fromStdString(shot.file), m_files[0]);
        // The test ends with the player playing again, as the next tests need.
        m_playerControl->play();
        QTRY_COMPARE(m_playerControl->status(), 1);
    }

    void volumeSteps()
    {
        const double start = playerVolume();
        // Two steps down from above 0.5 stay above zero, so neither step is clipped at silence.
        QVERIFY(start > 0.5);
        m_playerControl->volumeDown();
        // Each step moves the volume by 0.05, read back from the player itself rather than from
        // the link.
        QTRY_VERIFY(std::abs(playerVolume() - (start - 0.05)) < 0.001);
        m_playerControl->volumeDown();
        QTRY_VERIFY(std::abs(playerVolume() - (start - 0.10)) < 0.001);
        m_playerControl->volumeUp();
        QTRY_VERIFY(std::abs(playerVolume() - (start - 0.05)) < 0.001);
    }

    void nextMovesToTheNextFile()
    {
        int told = 0;
        m_link->setChangeHandler([&told] { ++told; });
        const auto forget = qScopeGuard([this] { m_link->setChangeHandler({}); });
        m_playerControl->next();
        QTRY_COMPARE(QString::fromStdString(m_playerControl->songTitle()), QStringLiteral("Ärtist Zwei - Tïtle Zwei"));
        // Up to here the second file was reached by this next; the shared player is now on file 2.
        QTRY_VERIFY(told > 0);  // the player told of the change
        QCOMPARE(PlayingFile::readPlayingFile(*m_link), m_files[1]);
        QCOMPARE(int(m_playerControl->trackNumber()), 2);
    }

    // The file name stands as the song for an untagged file, and it is reported only once.
    void untaggedFileShowsItsName()
    {
        QStringList seen;
        m_playerControl->next();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 4000) {
            const QString title = QString::fromStdString(m_playerControl->songTitle());
            if (seen.isEmpty() || seen.constLast() != title)
                seen << title;
            QTest::qWait(50);
        }
        QCOMPARE(seen, (QStringList{"Ärtist Zwei - Tïtle Zwei", "03 ohne Tags.mp3"}));
        QCOMPARE(PlayingFile::readPlayingFile(*m_link), m_files[2]);
    }

    void stoppedPlayerAnswersInTime()
    {
        const auto pid = static_cast<pid_t>(m_mpv->processId());
        // SIGSTOP freezes mpv, so anything asked of it gets no answer until SIGCONT.
        QCOMPARE(::kill(pid, SIGSTOP), 0);
        // The player goes on whatever this test finds, or the tests after it meet a frozen player.
        const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
        // Until every thread has stopped, one may still answer, and the timings below would prove
        // nothing.
        QTRY_VERIFY(allThreadsStopped(pid));
        const int timeoutsBefore = m_link->timeoutsWaited();
        QElapsedTimer timer;
        // Two rounds, 1.2 s apart: each call must return within 2 s, and status reads 0 as if no
        // player ran.
        for (int round = 0; round < 2; ++round) {
            timer.start();
            QVERIFY(m_playerControl->isRunning());
            const int32_t status = m_playerControl->status();
            QVERIFY(timer.elapsed() < 2000);
            timer.start();
            m_playerControl->songTitle();
            QVERIFY(timer.elapsed() < 2000);
            timer.start();
            PlayingFile::readPlayingFile(*m_link);
            QVERIFY(timer.elapsed() < 2000);
            timer.start();
            m_playerControl->play();
            QVERIFY(timer.elapsed() < 2000);
            QCOMPARE(status, 0);
            QTest::qWait(1200);
        }
        // Across both rounds, exactly one call waited out a timeout; every other call returned
        // without waiting.
        QCOMPARE(m_link->timeoutsWaited(), timeoutsBefore + 1);
        QCOMPARE(::kill(pid, SIGCONT), 0);
        // Once resumed, the player answers again and is seen playing within 5 s.
        QTRY_COMPARE_WITH_TIMEOUT(m_playerControl->status(), 1, 5000);
    }

    // Asks a player of the private bus to do something, as playerctl would.
    void tell(const QString& service, const QString& method)
    {
        const QDBusMessage call =
            QDBusMessage::createMethodCall(service, QStringLiteral("/org/mpris/MediaPlayer2"),
                                           QStringLiteral("org.mpris.MediaPlayer2.Player"), method);
        // Blocks up to 2 s and requires a reply rather than an error.
        QCOMPARE(QDBusConnection(QString::fromLatin1(kBusName)).call(call, QDBus::Block, 2000).type(),
                 QDBusMessage::ReplyMessage);
    }

    // Two players and no program named: a player that starts playing is followed at once; a pause of the
    // followed one keeps it while the other sits paused, and hands it to the other while that one plays. Next
    // goes to the player followed.
    void theFollowedPlayerIsTheOneThatPlays()
    {
        // Without a program getter, the link may follow any player on the bus.
        MprisPlayerLink anyPlayer(QDBusConnection(QString::fromLatin1(kBusName)), {});
        int told = 0;
        anyPlayer.setChangeHandler([&told] { ++told; });
        QTRY_COMPARE(anyPlayer.snapshot().status, PlayerSnapshot::Status::Playing);
        const QString first = anyPlayer.currentPlayer();
        QCOMPARE(first, QStringLiteral("org.mpris.MediaPlayer2.mpv"));
        const auto followed = [&anyPlayer] {
            anyPlayer.snapshot();
            return anyPlayer.currentPlayer();
        };

        // The second player starts on file 2, so its title tells it apart from the first.
        m_secondMpv = startMpv({m_files[1], m_files[0]});
        // The tests after this one meet the first player alone, and playing, whatever this one finds.
        const auto alone = qScopeGuard([this] {
            m_secondMpv->kill();
            m_secondMpv->waitForFinished(5000);
            m_secondMpv.reset();
            m_playerControl->play();
        });
        QVERIFY(m_secondMpv->waitForStarted(5000));
        // The second mpv's plugin registers under a name carrying its pid, since the first has the
        // plain name.
        const QString second = QStringLiteral("org.mpris.MediaPlayer2.mpv.instance%1").arg(m_secondMpv->processId());
        QTRY_COMPARE_WITH_TIMEOUT(followed(), second, 10000);
        QTRY_COMPARE(anyPlayer.snapshot().title, std::string("Tïtle Zwei"));

        // The second pauses: the first plays, and takes over.
        tell(second, QStringLiteral("Pause"));
        QTRY_COMPARE(followed(), first);
        // The first pauses too: it stays.
        tell(first, QStringLiteral("Pause"));
        QTRY_COMPARE(anyPlayer.snapshot().status, PlayerSnapshot::Status::Paused);
        // For half a second, the paused first player must stay the followed one.
        for (int tick = 0; tick < 5; ++tick) {
            QCOMPARE(followed(), first);
            QTest::qWait(100);
        }
        // The second plays again: the link tells of it at once, and follows it.
        told = 0;
        tell(second, QStringLiteral("Play"));
        QTRY_VERIFY(told > 0);
        QCOMPARE(followed(), second);
        QCOMPARE(anyPlayer.snapshot().title, std::string("Tïtle Zwei"));
        // Next moves the player followed, not the paused one.
        PlayerControl(anyPlayer).next();
        QTRY_COMPARE(anyPlayer.snapshot().title, std::string("Tïtle Eins"));
        QCOMPARE(followed(), second);
        QCOMPARE(PlayingFile::readPlayingFile(anyPlayer), m_files[0]);

        tell(first, QStringLiteral("Play"));
        QTRY_COMPARE(followed(), first);
    }

    void endWinampEndsThePlayer()
    {
        // Closing the player ends the mpv process; the test waits up to 10 s for it to exit.
        m_playerControl->closePlayer();
        QVERIFY(m_mpv->waitForFinished(10000));
        QTRY_VERIFY(!m_playerControl->isRunning());
        QCOMPARE(m_playerControl->status(), 0);
        QCOMPARE(m_playerControl->songTitle(), std::string());
    }
};

ORVELLA_TEST(MprisIntegrationTest)
#include "MprisIntegrationTest.moc"
