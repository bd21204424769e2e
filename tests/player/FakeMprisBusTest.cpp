#include "TestRegistry.h"

#include "player/PlayerControl.h"
#include "platform/PathUtils.h"
#include "player/PlayingFile.h"
#include "player/mpris/MprisPlayerLink.h"
#include "player/mpris/CmusPlayingFile.h"
#include "player/mpris/KeptAnswers.h"
#include "player/mpris/PlayerChangeListener.h"
#include "player/SongWatcher.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

// A scripted MPRIS player: answers property reads from a table (any type, so wrong ones too), records
// method calls, and may keep silent. Messages are handled on the bus's own thread, so the link's blocking
// calls from the test's thread get their answers.
class FakeMprisPlayer final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QMutexLocker lock(&mutex);
        const bool read = message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
                          message.member() == QLatin1String("Get") && message.arguments().size() == 2;
        const QString key = read ? message.arguments()[0].toString() + '.' + message.arguments()[1].toString() : "";
        if (read)
            asked << key;
        if (silent)
            return true;
        if (clock)
            *clock += answerMs;
        if (answersGetAll && message.member() == QLatin1String("GetAll")) {
            asked << QStringLiteral("GetAll");
            const QString prefix = message.arguments().value(0).toString() + '.';
            QVariantMap all;
            for (auto it = properties.cbegin(); it != properties.cend(); ++it)
                if (it.key().startsWith(prefix))
                    all.insert(it.key().mid(prefix.size()), it.value());
            connection.send(message.createReply(QVariant::fromValue(all)));
            return true;
        }
        if (read) {
            if (!properties.contains(key)) {
                connection.send(message.createErrorReply(QDBusError::UnknownProperty, key));
                return true;
            }
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(key)))));
            return true;
        }
        calls << message.interface() + '.' + message.member();
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString&) const override { return {}; }

    QMutex mutex;
    QVariantMap properties;
    QStringList calls;
    QString connectionName;
    QStringList asked;    // properties, in the order they were asked for, answered or not
    bool silent = false;  // answers nothing; the bus library still answers pings
    bool answersGetAll = false;
    std::atomic<qint64>* clock = nullptr;  // a test clock that each answer moves on by answerMs
    qint64 answerMs = 0;
};

const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

}  // namespace

class FakeMprisBusTest : public QObject {
    Q_OBJECT

public:
    ~FakeMprisBusTest() override { stopBus(); }

private:
    struct Served {
        QString connectionName;
        FakeMprisPlayer* player;  // lives on the players' thread, deleted there
    };

    // One more connection on the private bus, owning the given names and serving one fake player.
    FakeMprisPlayer& serve(const QStringList& names, const QVariantMap& properties)
    {
        const QString connectionName = QStringLiteral("orvella-fake-player-%1").arg(m_served.size());
        QDBusConnection connection = QDBusConnection::connectToBus(m_busAddress, connectionName);
        auto* player = new FakeMprisPlayer;
        player->properties = properties;
        player->connectionName = connectionName;
        player->moveToThread(&m_playerThread);
        connection.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), player);
        for (const QString& name : names)
            connection.registerService(name);
        m_served.push_back({connectionName, player});
        heardOfPlayers();
        return *player;
    }

    void dropAll()
    {
        for (auto& served : m_served) {
            QDBusConnection(served.connectionName).unregisterObject(QStringLiteral("/org/mpris/MediaPlayer2"));
            QDBusConnection::disconnectFromBus(served.connectionName);
            served.player->deleteLater();
        }
        m_served.clear();
    }

    // One player leaves the bus; the others stay.
    void drop(const FakeMprisPlayer& player)
    {
        const auto it = std::find_if(m_served.begin(), m_served.end(),
                                     [&player](const Served& served) { return served.player == &player; });
        QVERIFY(it != m_served.end());
        QDBusConnection(it->connectionName).unregisterObject(QStringLiteral("/org/mpris/MediaPlayer2"));
        QDBusConnection::disconnectFromBus(it->connectionName);
        it->player->deleteLater();
        m_served.erase(it);
    }

    static void setStatus(FakeMprisPlayer& player, const QString& status)
    {
        QMutexLocker lock(&player.mutex);
        player.properties.insert(kPlayer + ".PlaybackStatus", status);
    }

    void stopBus()
    {
        dropAll();
        m_link.reset();
        if (!m_busAddress.isEmpty())
            QDBusConnection::disconnectFromBus(QStringLiteral("orvella-fake-link"));
        if (m_busPid > 0)
            ::kill(static_cast<pid_t>(m_busPid), SIGTERM);
        m_busPid = 0;
        m_playerThread.quit();
        m_playerThread.wait();
    }

    static QDBusConnection linkBus() { return QDBusConnection(QStringLiteral("orvella-fake-link")); }

    // The player tells that properties changed: new values, or only their names.
    static void announce(const FakeMprisPlayer& player, const QVariantMap& changed, const QStringList& invalidated)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"),
                                                         QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << kPlayer << changed << invalidated;
        QDBusConnection(player.connectionName).send(signal);
    }

    // Returns once everything the bus, or the given player, sent to the links before now has reached
    // them: a bus sends the messages of one sender in order.
    static void roundTrip(const QString& service = {})
    {
        const QDBusMessage ask = service.isEmpty()
                                     ? QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                                      "org.freedesktop.DBus", "ListNames")
                                     : QDBusMessage::createMethodCall(service, "/org/mpris/MediaPlayer2",
                                                                      "org.freedesktop.DBus.Peer", "Ping");
        QVERIFY(linkBus().call(ask, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage);
    }

    // A link that has listed the players keeps its list by the bus's word of names coming and going: the
    // word has reached it once the events have run.
    static void heardOfPlayers()
    {
        roundTrip();
        QCoreApplication::processEvents();
    }

    // Long enough for a fold that should not have begun to show.
    static void waitOutAFold() { QTest::qWait(5 * PlayerChangeListener::kFoldMs); }

    // The call timeout of links whose tests are not about slow players: on a loaded machine the fake players
    // may take longer than a real link waits, and a player taken for hung is left alone until a poll finds it
    // answering again, which these tests do not make.
    static constexpr int kPatientMs = 10'000;

    // A link on the test's own clock, counting the changes it tells.
    struct ClockedLink {
        ClockedLink()
            : link(linkBus(), {}, kPatientMs)
        {
            link.setClock([this] { return clock.load(); });
            link.setChangeHandler([this] { ++told; });
        }
        std::atomic<qint64> clock = 0;
        int told = 0;
        MprisPlayerLink link;
    };

    // Sets one of the player's properties; an invalid value takes it away.
    static void setProperty(FakeMprisPlayer& player, const QString& name, const QVariant& value)
    {
        QMutexLocker lock(&player.mutex);
        if (value.isValid())
            player.properties.insert(kPlayer + '.' + name, value);
        else
            player.properties.remove(kPlayer + '.' + name);
    }

    // A player playing the song, answering GetAll and telling its position, already on the bus.
    FakeMprisPlayer& serveAnsweringAll(const QVariantMap& metadata, qint64 positionMs)
    {
        FakeMprisPlayer& player = serve({"org.mpris.MediaPlayer2.fake"}, playing(metadata));
        {
            QMutexLocker lock(&player.mutex);
            player.answersGetAll = true;
        }
        setProperty(player, "Position", qlonglong(positionMs * 1000));
        roundTrip();
        return player;
    }

    // The calls of the player interface the player took (the properties asked of it left out).
    static QStringList playerCalls(FakeMprisPlayer& player)
    {
        QMutexLocker lock(&player.mutex);
        return player.calls.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(kPlayer)));
    }

    static QVariantMap playing(const QVariant& metadata, const QString& status = QStringLiteral("Playing"))
    {
        return {{kPlayer + ".PlaybackStatus", status}, {kPlayer + ".Metadata", metadata}};
    }

    static QVariantMap song(const QString& title, const QStringList& artists, const QString& url, int index)
    {
        return {{"xesam:title", title},
                {"xesam:artist", artists},
                {"xesam:url", url},
                {"mpris:trackid", QVariant::fromValue(QDBusObjectPath(QStringLiteral("/%1").arg(index)))},
                {"mpris:length", qlonglong(222'000'000)}};
    }

    QThread m_playerThread;  // the fake players answer here while the link blocks the test's thread
    QString m_busAddress;
    qint64 m_busPid = 0;
    QString m_program;
    std::vector<Served> m_served;
    std::unique_ptr<MprisPlayerLink> m_link;

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("dbus-daemon is not installed");
        QProcess bus;
        bus.start(QStringLiteral("dbus-daemon"),
                  {"--session", "--fork", "--nopidfile", "--print-address=1", "--print-pid=1"});
        QVERIFY(bus.waitForFinished(10000));
        const QStringList lines = QString::fromUtf8(bus.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 2);
        m_busAddress = lines[0].trimmed();
        m_busPid = lines[1].trimmed().toLongLong();
        QDBusConnection connection = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("orvella-fake-link"));
        QVERIFY(connection.isConnected());
        m_link = std::make_unique<MprisPlayerLink>(
            connection, [this] { return m_program.toStdString(); }, kPatientMs);
        m_playerThread.start();
    }

    void cleanupTestCase() { stopBus(); }

    void init() { m_program.clear(); }
    void cleanup() { dropAll(); }

    void captionAndFileFromMetadata()
    {
        QVariantMap metadata = song("Tïtle", {"Ärtist"}, "file:///m/M%C3%BCsik%20A/01%20S.mp3", 4);
        metadata.insert("xesam:album", "Ålbum");
        metadata.insert("xesam:albumArtist", QStringList{"Vårious", "Other"});
        metadata.insert("mpris:artUrl", "file:///tmp/art%201.png");
        serve({"org.mpris.MediaPlayer2.fake"}, playing(metadata));
        PlayerControl control(*m_link);
        QVERIFY(control.isRunning());
        QCOMPARE(control.status(), 1);
        QCOMPARE(QString::fromStdString(m_link->caption()), QStringLiteral("5. Ärtist - Tïtle - Winamp"));
        QCOMPARE(QString::fromStdString(control.songTitle()), QStringLiteral("Ärtist - Tïtle"));
        QCOMPARE(PlayingFile::readPlayingFile(*m_link), QStringLiteral("/m/Müsik A/01 S.mp3"));
        QCOMPARE(control.otherUser(PlayerControl::kQueryTime, 1), 222L);
        QCOMPARE(control.otherUser(PlayerControl::kQueryPlaylistPosition, 0), 4L);
        QCOMPARE(control.tracksInPlaylist(), int16_t(0));  // no track list offered
        QCOMPARE(m_link->artUrl(), std::string("file:///tmp/art%201.png"));
        QCOMPARE(QString::fromStdString(m_link->album()), QStringLiteral("Ålbum"));
        QCOMPARE(QString::fromStdString(m_link->albumArtist()), QStringLiteral("Vårious"));
    }

    // One poll's snapshot holds every field, the song's own ones as the player tells them, from one read
    // of Metadata and one of PlaybackStatus.
    void aSnapshotTellsEverythingFromOneRead()
    {
        QVariantMap metadata = song("Tïtle - Two", {"Ärtist", "Zweite"}, "file:///m/AC%5CDC/01%20S.mp3", 4);
        metadata.insert("xesam:album", "Ålbum");
        metadata.insert("xesam:albumArtist", QStringList{"Vårious"});
        metadata.insert("mpris:artUrl", "file:///tmp/art%201.png");
        FakeMprisPlayer& player = serve({"org.mpris.MediaPlayer2.fake"}, playing(metadata, "Paused"));
        const PlayerSnapshot shot = m_link->snapshot();
        QVERIFY(shot.present);
        QCOMPARE(shot.status, PlayerSnapshot::Status::Paused);
        QCOMPARE(QString::fromStdString(shot.caption), QStringLiteral("5. Ärtist, Zweite - Tïtle - Two - Winamp"));
        QCOMPARE(QString::fromStdString(shot.title), QStringLiteral("Tïtle - Two"));
        QCOMPARE(shot.artists.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(shot.artists[1]), QStringLiteral("Zweite"));
        QCOMPARE(QString::fromStdString(shot.album), QStringLiteral("Ålbum"));
        QCOMPARE(QString::fromStdString(shot.albumArtist), QStringLiteral("Vårious"));
        QCOMPARE(QString::fromStdString(shot.file), QStringLiteral("/m/AC\\DC/01 S.mp3"));
        QCOMPARE(shot.artUrl.str(), std::string("file:///tmp/art%201.png"));
        QCOMPARE(shot.trackId, std::string("/4"));
        {
            QMutexLocker lock(&player.mutex);
            QCOMPARE(player.asked.count(kPlayer + ".Metadata"), 1);
            QCOMPARE(player.asked.count(kPlayer + ".PlaybackStatus"), 1);
        }
        // Without an album artist the field stays empty: the track's artists are in their own field.
        metadata.remove("xesam:albumArtist");
        {
            QMutexLocker lock(&player.mutex);
            player.properties.insert(kPlayer + ".Metadata", metadata);
        }
        QCOMPARE(m_link->snapshot().albumArtist, std::string());
        dropAll();
        QTRY_VERIFY_WITH_TIMEOUT(!m_link->snapshot().present, 5000);
        QCOMPARE(m_link->snapshot(), PlayerSnapshot());
    }

    // A '\' is part of a name on Linux, and a folder named in Latin-1 is reached: the snapshot's file
    // opens, and its folder is the song's own.
    void theSnapshotsFileOpens_data()
    {
        QTest::addColumn<QByteArray>("folder");  // the file system's bytes, under a temporary folder
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("folderName");  // the last part of the folder that the snapshot names
        QTest::newRow("a folder AC\\DC") << QByteArray("AC\\DC") << QByteArray("01 Hells Bells.mp3") << "AC\\DC";
        QTest::newRow("a file AC\\DC") << QByteArray("Rock") << QByteArray("AC\\DC - Hells Bells.mp3") << "Rock";
        QTest::newRow("a latin-1 folder") << QByteArray("Caf\xe9") << QByteArray("01.mp3") << "Caf\u00e9";
        QTest::newRow("latin-1 inside UTF-8")
            << QByteArray("\xc3\x89t\xe9/Caf\xc3\xa9") << QByteArray("01 D\xc3\xa9j\xc3\xa0.mp3") << "Caf\u00e9";
    }
    void theSnapshotsFileOpens()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, name);
        QFETCH(QString, folderName);
        QTemporaryDir music;
        QTemporaryDir links;
        QVERIFY(music.isValid() && links.isValid());
        // Made with the bytes themselves: Qt cannot name a folder that is not UTF-8.
        QByteArray path = QFile::encodeName(music.path());
        for (const QByteArray& part : folder.split('/')) {
            path += '/' + part;
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
        }
        const QByteArray file = path + '/' + name;
        FILE* track = std::fopen(file.constData(), "w");
        QVERIFY(track);
        std::fputs("ID3", track);
        std::fclose(track);
        FILE* cover = std::fopen((path + "/folder.jpg").constData(), "w");
        QVERIFY(cover);
        std::fclose(cover);

        const QString url = QStringLiteral("file://") + QString::fromLatin1(file.toPercentEncoding("/"));
        serve({"org.mpris.MediaPlayer2.fake"}, playing(song("T", {"A"}, url, 0)));
        MprisPlayerLink link(linkBus(), {}, kPatientMs);
        link.setAliasFolder(links.path());
        const QString played = QString::fromStdString(link.snapshot().file);
        QFile opened(played);
        QVERIFY2(opened.open(QIODevice::ReadOnly), qPrintable(played));
        QCOMPARE(opened.readAll(), QByteArray("ID3"));
        QCOMPARE(PlayingFile::readPlayingFile(link), played);
        const QString songFolder = PathUtils::folderOfPath(played);
        QCOMPARE(PathUtils::lastPartOf(PathUtils::stripBackslash(songFolder)), folderName);
        QVERIFY(QFileInfo(songFolder + QStringLiteral("folder.jpg")).isFile());
        // A cover saved there lands in the song's own folder.
        QFile saved(songFolder + QStringLiteral("cover.jpg"));
        QVERIFY(saved.open(QIODevice::WriteOnly));
        saved.close();
        struct stat info;
        QCOMPARE(::stat((path + "/cover.jpg").constData(), &info), 0);
    }

    void wrongTypesGiveEmptyAnswers_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::newRow("metadata is text") << playing(QStringLiteral("nonsense"), QStringLiteral("Paused"));
        QTest::newRow("status is a number")
            << QVariantMap{{kPlayer + ".PlaybackStatus", 1}, {kPlayer + ".Metadata", QVariantMap{}}};
        QTest::newRow("fields of wrong types") << playing(QVariantMap{{"xesam:title", 7},
                                                                      {"xesam:artist", 3.5},
                                                                      {"xesam:url", QStringList{"x"}},
                                                                      {"mpris:length", QStringLiteral("long")}},
                                                          QStringLiteral("Stopped"));
        QTest::newRow("no properties at all") << QVariantMap{};
    }
    void wrongTypesGiveEmptyAnswers()
    {
        QFETCH(QVariantMap, properties);
        serve({"org.mpris.MediaPlayer2.odd"}, properties);
        MprisPlayerLink link(QDBusConnection(QStringLiteral("orvella-fake-link")), {});
        PlayerControl control(link);
        QVERIFY(control.isRunning());
        const int32_t status = control.status();
        QVERIFY(status == 0 || status == 3);
        const std::string caption = link.caption();
        QVERIFY(caption.empty() || caption == "Winamp");
        QCOMPARE(PlayingFile::readPlayingFile(link), QString());
        QCOMPARE(control.otherUser(PlayerControl::kQueryTime, 1), 0L);
        QCOMPARE(control.trackTime(), std::string("0:00 / 0:00"));
    }

    // The player that plays is followed; the user's program only breaks a tie.
    void playerChoiceOnTheBus()
    {
        serve({"org.mpris.MediaPlayer2.alpha"}, playing(song("A", {}, "file:///a.mp3", 0), "Paused"));
        FakeMprisPlayer& beta =
            serve({"org.mpris.MediaPlayer2.beta"}, playing(song("B", {}, "file:///b.mp3", 0), "Playing"));
        serve({"org.mpris.MediaPlayer2.gamma"}, playing(song("C", {}, "file:///c.mp3", 0), "Stopped"));
        QCOMPARE(m_link->currentPlayer(), QStringLiteral("org.mpris.MediaPlayer2.beta"));
        m_program = QStringLiteral("/opt/gamma/bin/gamma");
        QCOMPARE(m_link->currentPlayer(), QStringLiteral("org.mpris.MediaPlayer2.beta"));
        QCOMPARE(QString::fromStdString(PlayerControl(*m_link).songTitle()), QStringLiteral("B"));
        // None plays and none is followed yet: the program's player before the first by name.
        setStatus(beta, QStringLiteral("Paused"));
        MprisPlayerLink fresh(
            linkBus(), [this] { return m_program.toStdString(); }, kPatientMs);
        QCOMPARE(fresh.currentPlayer(), QStringLiteral("org.mpris.MediaPlayer2.gamma"));
        m_program.clear();
        MprisPlayerLink anyProgram(linkBus(), {}, kPatientMs);
        QCOMPARE(anyProgram.currentPlayer(), QStringLiteral("org.mpris.MediaPlayer2.alpha"));
    }

    // Two players: the followed one keeps the cover through a pause while the other sits paused, and while it
    // plays whatever the other does unheard; it gives way to the other when that one plays while it is paused or
    // stopped, and when it is gone.
    void theFollowedPlayerStaysThroughAPause()
    {
        FakeMprisPlayer& alpha =
            serve({"org.mpris.MediaPlayer2.alpha"}, playing(song("A", {}, "file:///a.mp3", 0), "Paused"));
        FakeMprisPlayer& beta = serve({"org.mpris.MediaPlayer2.beta"}, playing(song("B", {}, "file:///b.mp3", 0)));
        roundTrip();
        MprisPlayerLink link(linkBus(), {}, kPatientMs);
        const auto followed = [&link] { return QString::fromStdString(link.snapshot().title); };
        QCOMPARE(followed(), QStringLiteral("B"));
        setStatus(beta, QStringLiteral("Paused"));
        QCOMPARE(followed(), QStringLiteral("B"));
        QCOMPARE(link.snapshot().status, PlayerSnapshot::Status::Paused);
        setStatus(alpha, QStringLiteral("Playing"));
        QCOMPARE(followed(), QStringLiteral("A"));
        setStatus(beta, QStringLiteral("Playing"));  // a start nobody told of: the followed one plays on
        QCOMPARE(followed(), QStringLiteral("A"));
        setStatus(alpha, QStringLiteral("Stopped"));
        QCOMPARE(followed(), QStringLiteral("B"));
        setStatus(beta, QStringLiteral("Stopped"));
        setStatus(alpha, QStringLiteral("Paused"));
        QCOMPARE(followed(), QStringLiteral("B"));
        drop(beta);
        QTRY_COMPARE_WITH_TIMEOUT(followed(), QStringLiteral("A"), 5000);
    }

    // Audacious paused, then mpv starts playing: the link follows mpv as soon as it tells of it, and the
    // commands go to it. While it plays, the other one starting again takes over at once too, and what was
    // kept of it while it was followed before does not hand the cover back; one that says again that it plays
    // does not take over.
    void aPlayerThatStartsPlayingIsFollowedAtOnce()
    {
        FakeMprisPlayer& alpha =
            serve({"org.mpris.MediaPlayer2.alpha"}, playing(song("A", {}, "file:///a.mp3", 0), "Paused"));
        FakeMprisPlayer& beta =
            serve({"org.mpris.MediaPlayer2.beta"}, playing(song("B", {}, "file:///b.mp3", 0), "Stopped"));
        for (FakeMprisPlayer* player : {&alpha, &beta}) {
            setProperty(*player, "Position", qlonglong(0));
            QMutexLocker lock(&player->mutex);
            player->answersGetAll = true;  // what a poll reads of the followed player is kept
        }
        roundTrip();
        MprisPlayerLink link(linkBus(), {}, kPatientMs);
        int told = 0;
        link.setChangeHandler([&told] { ++told; });
        const auto followed = [&link] {
            const PlayerSnapshot shot = link.snapshot();
            return QStringLiteral("%1 %2").arg(QString::fromStdString(shot.title)).arg(int(shot.status));
        };
        const auto start = [](FakeMprisPlayer& player, const QString& name) {
            setStatus(player, QStringLiteral("Playing"));
            announce(player, {{"PlaybackStatus", "Playing"}}, {});
            roundTrip(name);
        };
        const auto pause = [](FakeMprisPlayer& player, const QString& name) {
            setStatus(player, QStringLiteral("Paused"));
            announce(player, {{"PlaybackStatus", "Paused"}}, {});
            roundTrip(name);
        };
        QCOMPARE(followed(), QStringLiteral("A 3"));
        QCOMPARE(followed(), QStringLiteral("A 3"));

        start(beta, "org.mpris.MediaPlayer2.beta");
        QTRY_COMPARE(told, 1);
        QCOMPARE(followed(), QStringLiteral("B 1"));
        QCOMPARE(followed(), QStringLiteral("B 1"));

        // alpha was left paused; now it starts.
        start(alpha, "org.mpris.MediaPlayer2.alpha");
        QTRY_COMPARE(told, 2);
        QCOMPARE(followed(), QStringLiteral("A 1"));
        QCOMPARE(followed(), QStringLiteral("A 1"));
        PlayerControl(link).next();
        QTRY_COMPARE(playerCalls(alpha), QStringList{kPlayer + ".Next"});
        QVERIFY(playerCalls(beta).isEmpty());
        waitOutAFold();
        // beta plays all along: its word that it plays is no news, and no tick.
        setProperty(beta, "Metadata", song("B2", {}, "file:///b2.mp3", 1));
        announce(beta, {{"PlaybackStatus", "Playing"}, {"Metadata", song("B2", {}, "file:///b2.mp3", 1)}}, {});
        roundTrip("org.mpris.MediaPlayer2.beta");
        waitOutAFold();
        QCOMPARE(told, 2);
        QCOMPARE(followed(), QStringLiteral("A 1"));

        // beta pauses and starts again while alpha plays: it is followed, and the commands go to it.
        pause(beta, "org.mpris.MediaPlayer2.beta");
        waitOutAFold();
        QCOMPARE(told, 2);
        start(beta, "org.mpris.MediaPlayer2.beta");
        QTRY_COMPARE(told, 3);
        QCOMPARE(followed(), QStringLiteral("B2 1"));
        PlayerControl(link).next();
        QTRY_COMPARE(playerCalls(beta), QStringList{kPlayer + ".Next"});
        QCOMPARE(playerCalls(alpha), QStringList{kPlayer + ".Next"});
    }

    // The hot zones, the tray and the hotkey drive the player whose song is on screen: the one the last snapshot
    // chose, though another would be chosen now.
    void commandsGoToThePlayerOnScreen()
    {
        FakeMprisPlayer& alpha = serve({"org.mpris.MediaPlayer2.alpha"}, playing(song("A", {}, "file:///a.mp3", 0)));
        FakeMprisPlayer& beta =
            serve({"org.mpris.MediaPlayer2.beta"}, playing(song("B", {}, "file:///b.mp3", 0), "Paused"));
        roundTrip();
        MprisPlayerLink link(linkBus(), {}, kPatientMs);
        QCOMPARE(link.snapshot().title, std::string("A"));
        setStatus(alpha, QStringLiteral("Stopped"));
        setStatus(beta, QStringLiteral("Playing"));
        PlayerControl control(link);
        QVERIFY(control.isRunning());
        control.next();
        if (control.status() != 1)
            control.play();
        QTRY_COMPARE(playerCalls(alpha), (QStringList{kPlayer + ".Next", kPlayer + ".Play"}));
        QVERIFY(playerCalls(beta).isEmpty());
        // The next tick shows the other one, and the commands follow it there.
        QCOMPARE(link.snapshot().title, std::string("B"));
        control.next();
        QTRY_COMPARE(playerCalls(beta), QStringList{kPlayer + ".Next"});
    }

    // A followed player that hangs counts as stopped: one that plays takes over, at the cost of one timeout.
    void aHungFollowedPlayerGivesWay()
    {
        FakeMprisPlayer& alpha =
            serve({"org.mpris.MediaPlayer2.alpha"}, playing(song("A", {}, "file:///a.mp3", 0), "Paused"));
        FakeMprisPlayer& beta = serve({"org.mpris.MediaPlayer2.beta"}, playing(song("B", {}, "file:///b.mp3", 0)));
        roundTrip();
        MprisPlayerLink link(linkBus(), {}, 100);
        QCOMPARE(link.snapshot().title, std::string("B"));
        setStatus(alpha, QStringLiteral("Playing"));
        {
            QMutexLocker lock(&beta.mutex);
            beta.silent = true;
        }
        QCOMPARE(link.snapshot().title, std::string("A"));
        QCOMPARE(link.snapshot().title, std::string("A"));
        QCOMPARE(link.timeoutsWaited(), 1);
    }

    void twoNamesOfOnePlayer()
    {
        FakeMprisPlayer& vlc = serve({"org.mpris.MediaPlayer2.vlc", "org.mpris.MediaPlayer2.vlc.instance4242"},
                                     playing(song("V", {}, "file:///v.mp3", 0), "Stopped"));
        QCOMPARE(m_link->currentPlayer(), QStringLiteral("org.mpris.MediaPlayer2.vlc"));
        // One player needs no question about its state.
        QMutexLocker lock(&vlc.mutex);
        QVERIFY(vlc.calls.isEmpty());
    }

    void commandsReachThePlayer()
    {
        FakeMprisPlayer& player = serve({"org.mpris.MediaPlayer2.fake"}, playing(song("T", {}, "file:///t.mp3", 0)));
        PlayerControl control(*m_link);
        control.previous();
        control.play();
        control.pause();
        control.stop();
        control.next();
        control.closePlayer();
        control.otherCommand(40999, 0);  // unknown: taken, no effect
        const QStringList expected{kPlayer + ".Previous", kPlayer + ".Play", kPlayer + ".Pause",
                                   kPlayer + ".Stop",     kPlayer + ".Next", "org.mpris.MediaPlayer2.Quit"};
        QTRY_COMPARE(([&player] {
                         QMutexLocker lock(&player.mutex);
                         return player.calls;
                     })(),
                     expected);
    }

    // Within a poll each thing is asked once, until a command changes the player or the event loop runs;
    // outside a poll every call asks.
    void aPollAsksOnceForEachThing()
    {
        FakeMprisPlayer& player = serve({"org.mpris.MediaPlayer2.fake"}, playing(song("T", {"A"}, "file:///t.mp3", 0)));
        PlayerControl control(*m_link);
        const auto asked = [&player](const QString& property) {
            QMutexLocker lock(&player.mutex);
            return player.asked.count(kPlayer + '.' + property);
        };
        {
            const PlayerPoll poll(*m_link);
            QVERIFY(control.isRunning());
            QCOMPARE(control.songTitle(), std::string("A - T"));
            QCOMPARE(PlayingFile::readPlayingFile(*m_link), QStringLiteral("/t.mp3"));
            QCOMPARE(control.status(), 1);
            QCOMPARE(control.status(), 1);
            QCOMPARE(m_link->albumArtist(), std::string("A"));
            m_link->artUrl();
            m_link->album();
            QCOMPARE(asked(QStringLiteral("Metadata")), 1);
            QCOMPARE(asked(QStringLiteral("PlaybackStatus")), 1);
            control.pause();
            control.status();
            QCOMPARE(asked(QStringLiteral("PlaybackStatus")), 2);
            QCoreApplication::processEvents();
            control.status();
            QCOMPARE(asked(QStringLiteral("PlaybackStatus")), 3);
        }
        control.status();
        control.status();
        QCOMPARE(asked(QStringLiteral("PlaybackStatus")), 5);
    }

    void vanishedPlayerIsNotRunning()
    {
        serve({"org.mpris.MediaPlayer2.fake"}, playing(song("T", {"A"}, "file:///t.mp3", 0)));
        PlayerControl control(*m_link);
        QVERIFY(control.isRunning());
        dropAll();
        // The bus tells of the vanished name in its own time: wait for it, as a later poll would.
        QTRY_VERIFY_WITH_TIMEOUT(!control.isRunning(), 5000);
        QCOMPARE(control.status(), 0);
        QCOMPARE(control.songTitle(), std::string());
        QCOMPARE(PlayingFile::readPlayingFile(*m_link), QString());
    }

    void silentPlayerAnswersWithinTheTimeout()
    {
        FakeMprisPlayer& player = serve({"org.mpris.MediaPlayer2.fake"}, playing(song("T", {"A"}, "file:///t.mp3", 0)));
        MprisPlayerLink link(linkBus(), {}, 1000);  // long enough for a loaded machine's answers before the silence
        PlayerControl control(link);
        QCOMPARE(control.status(), 1);
        {
            QMutexLocker lock(&player.mutex);
            player.silent = true;
        }
        QCOMPARE(control.status(), 0);
        control.songTitle();
        PlayingFile::readPlayingFile(link);
        // One timeout for the whole poll: the link leaves a silent player alone for a moment.
        QCOMPARE(link.timeoutsWaited(), 1);
        {
            QMutexLocker lock(&player.mutex);
            player.silent = false;
        }
        QTRY_COMPARE(control.status(), 1);
    }

    // A burst of signals is told at once and once more at the end of its fold; a flood gives a handful of
    // calls, not one per signal. Another player's song or status is told while the followed one does not play;
    // while it plays, only another player's start is.
    void changesOfTheFollowedPlayerAreTold_data()
    {
        QTest::addColumn<bool>("fromFollowed");
        QTest::addColumn<QString>("followedStatus");
        QTest::addColumn<QString>("senderStatus");
        QTest::addColumn<QVariantMap>("signalled");
        QTest::addColumn<int>("signalCount");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        const auto title = [](int i) { return QVariantMap{{"xesam:title", QString::number(i)}}; };
        const QVariantMap song{{"Metadata", title(0)}};
        const QVariantMap plays{{"PlaybackStatus", "Playing"}};
        QTest::newRow("a burst") << true << "Playing"
                                 << "" << song << 5 << 1 << 2;
        QTest::newRow("a flood") << true << "Playing"
                                 << "" << song << 500 << 1 << 50;
        QTest::newRow("another player's songs while the followed one plays") << false << "Playing"
                                                                             << "Paused" << song << 5 << 0 << 0;
        QTest::newRow("another player's start while the followed one plays") << false << "Playing"
                                                                             << "Paused" << plays << 5 << 1 << 2;
        QTest::newRow("another player's start, flooded") << false << "Playing"
                                                         << "Paused" << plays << 500 << 1 << 50;
        QTest::newRow("another player saying again that it plays") << false << "Playing"
                                                                   << "Playing" << plays << 5 << 0 << 0;
        QTest::newRow("another player's songs while the followed one is paused") << false << "Paused"
                                                                                 << "Paused" << song << 5 << 1 << 2;
        QTest::newRow("another player's flood while the followed one is paused") << false << "Paused"
                                                                                 << "Paused" << song << 500 << 1 << 50;
        QTest::newRow("another player's stop while the followed one is stopped")
            << false << "Stopped"
            << "Paused" << QVariantMap{{"PlaybackStatus", "Stopped"}} << 5 << 1 << 2;
        QTest::newRow("another player's volume while the followed one is paused")
            << false << "Paused"
            << "Paused" << QVariantMap{{"Volume", 0.5}} << 5 << 0 << 0;
    }
    void changesOfTheFollowedPlayerAreTold()
    {
        QFETCH(bool, fromFollowed);
        QFETCH(QString, followedStatus);
        QFETCH(QString, senderStatus);
        QFETCH(QVariantMap, signalled);
        QFETCH(int, signalCount);
        QFETCH(int, fewest);
        QFETCH(int, most);
        const FakeMprisPlayer& other =
            serve({"org.mpris.MediaPlayer2.alpha"},
                  playing(song("A", {}, "file:///a.mp3", 0), senderStatus.isEmpty() ? "Paused" : senderStatus));
        const FakeMprisPlayer& followed =
            serve({"org.mpris.MediaPlayer2.beta"}, playing(song("B", {}, "file:///b.mp3", 0), followedStatus));
        roundTrip();  // the players' arrival is no news to the link made after it
        // beta is chosen while alpha may play too, and the choice has looked at alpha.
        MprisPlayerLink link(
            linkBus(), [] { return std::string("beta"); }, kPatientMs);
        int told = 0;
        link.setChangeHandler([&told] { ++told; });
        QCOMPARE(link.snapshot().title, std::string("B"));
        QCOMPARE(link.currentPlayer(), QStringLiteral("org.mpris.MediaPlayer2.beta"));

        const FakeMprisPlayer& sender = fromFollowed ? followed : other;
        for (int i = 0; i < signalCount; ++i) {
            QVariantMap changed = signalled;
            if (changed.contains("Metadata"))
                changed.insert("Metadata", QVariantMap{{"xesam:title", QString::number(i)}});
            announce(sender, changed, {});
        }
        roundTrip(fromFollowed ? "org.mpris.MediaPlayer2.beta" : "org.mpris.MediaPlayer2.alpha");
        QTRY_VERIFY(told >= fewest);
        waitOutAFold();
        QVERIFY2(told >= fewest && told <= most, qPrintable(QString::number(told)));
    }

    // The first signal of a burst is told without waiting for the fold; what follows it within the fold is
    // told once, at its end, and a quiet fold lets the next change through at once again.
    void theFirstChangeIsToldAtOnce()
    {
        FakeMprisPlayer& player = serve({"org.mpris.MediaPlayer2.fake"}, playing(song("T", {"A"}, "file:///t.mp3", 0)));
        roundTrip();
        MprisPlayerLink link(linkBus(), {}, kPatientMs);
        link.setFoldMs(1500);
        int told = 0;
        link.setChangeHandler([&told] { ++told; });
        QCOMPARE(link.currentPlayer(), QStringLiteral("org.mpris.MediaPlayer2.fake"));
        QElapsedTimer clock;
        clock.start();
        announce(player, {{"PlaybackStatus", "Paused"}}, {});
        QTRY_COMPARE_WITH_TIMEOUT(told, 1, 1000);
        const bool withinTheFold = clock.elapsed() < 1500;
        announce(player, {{"PlaybackStatus", "Playing"}}, {});
        announce(player, {{"PlaybackStatus", "Paused"}}, {});
        roundTrip("org.mpris.MediaPlayer2.fake");
        if (withinTheFold)
            QCOMPARE(told, 1);
        QTRY_COMPARE_WITH_TIMEOUT(told, 2, 5000);
        QTest::qWait(1600);  // the fold after the second run ends quiet
        QCOMPARE(told, 2);
        announce(player, {{"PlaybackStatus", "Playing"}}, {});
        QTRY_COMPARE_WITH_TIMEOUT(told, 3, 1000);
    }

    void playersComingAndGoingAreTold()
    {
        roundTrip();  // the last test's players are gone before the link is made
        MprisPlayerLink link(linkBus(), {}, kPatientMs);
        int told = 0;
        link.setChangeHandler([&told] { ++told; });
        serve({"org.example.NotAPlayer"}, {});
        roundTrip();
        waitOutAFold();
        QCOMPARE(told, 0);
        serve({"org.mpris.MediaPlayer2.fake"}, playing(song("T", {"A"}, "file:///t.mp3", 0)));
        QTRY_COMPARE(told, 1);
        QCOMPARE(link.currentPlayer(), QStringLiteral("org.mpris.MediaPlayer2.fake"));
        dropAll();
        QTRY_COMPARE(told, 2);
        // The player started anew under the same name is followed under its new unique name.
        const FakeMprisPlayer& again =
            serve({"org.mpris.MediaPlayer2.fake"}, playing(song("T", {}, "file:///t.mp3", 0)));
        QTRY_COMPARE(told, 3);
        announce(again, {}, {"Metadata"});
        QTRY_COMPARE(told, 4);
        waitOutAFold();
        QCOMPARE(told, 4);
    }

    // A poll does not ask again for the song and status of a player that has not yet told of a change: it
    // asks only for the position. A position that does not follow from the last one (a new song, a pause
    // the player kept to itself), a player without a position, a command, the player's restart and the
    // refresh time each have everything read anew; a signal does too (aPlayerThatSignalsIsAskedLittle).
    void keptAnswersServeWhileThePositionAgrees()
    {
        qint64 positionMs = 10'000;
        FakeMprisPlayer& player = serveAnsweringAll(song("One", {"A"}, "file:///1.mp3", 0), positionMs);
        ClockedLink clocked;
        auto& [clock, told, link] = clocked;
        const auto reads = [&player] {
            QMutexLocker lock(&player.mutex);
            return player.asked.count("GetAll");
        };
        // A poll 1.5 s on; the position moves with it while the player plays.
        const auto poll = [&](bool playing = true) {
            clock += 1500;
            positionMs += playing ? 1500 : 0;
            setProperty(player, "Position", qlonglong(positionMs * 1000));
            const PlayerSnapshot shot = link.snapshot();
            return QStringLiteral("%1 %2").arg(QString::fromStdString(shot.title)).arg(int(shot.status));
        };
        QCOMPARE(poll(), QStringLiteral("One 1"));
        QCOMPARE(poll(), QStringLiteral("One 1"));
        QCOMPARE(poll(), QStringLiteral("One 1"));
        QCOMPARE(reads(), 1);

        // A new song without a word: the position starts again.
        setProperty(player, "Metadata", song("Three", {"C"}, "file:///3.mp3", 2));
        positionMs = 0;
        QCOMPARE(poll(), QStringLiteral("Three 1"));
        // A pause without a word: the position stands still.
        setProperty(player, "PlaybackStatus", "Paused");
        QCOMPARE(poll(false), QStringLiteral("Three 3"));
        QCOMPARE(poll(false), QStringLiteral("Three 3"));
        setProperty(player, "PlaybackStatus", "Playing");
        QCOMPARE(poll(), QStringLiteral("Three 1"));
        QCOMPARE(reads(), 4);

        // A change that leaves the position alone shows after the refresh time, or after a command.
        setProperty(player, "Metadata", song("Four", {"D"}, "file:///4.mp3", 3));
        QCOMPARE(poll(), QStringLiteral("Three 1"));
        clock += KeptAnswers::kRefreshMs;
        positionMs += KeptAnswers::kRefreshMs;
        QCOMPARE(poll(), QStringLiteral("Four 1"));
        setProperty(player, "Metadata", song("Five", {"E"}, "file:///5.mp3", 4));
        QCOMPARE(poll(), QStringLiteral("Four 1"));
        link.command(PlayerControl::kCmdNext, 0);
        QCOMPARE(poll(), QStringLiteral("Five 1"));

        // Without a position every poll reads everything.
        setProperty(player, "Position", QVariant());
        const qsizetype before = reads();
        clock += 1500;
        link.snapshot();
        clock += 1500;
        link.snapshot();
        QCOMPARE(reads(), before + 2);

        // The same name started anew is another player.
        dropAll();
        FakeMprisPlayer& again =
            serve({"org.mpris.MediaPlayer2.fake"}, playing(song("Six", {"F"}, "file:///6.mp3", 5)));
        {
            QMutexLocker lock(&again.mutex);
            again.answersGetAll = true;
        }
        roundTrip();
        QTRY_VERIFY(told >= 1);
        clock += 1500;
        QCOMPARE(QString::fromStdString(link.snapshot().title), QStringLiteral("Six"));
    }

    // A player that has told of its status by a signal is trusted to tell of its changes: polls at rest ask
    // it nothing but its position now and then. A seek it tells of is taken in stride; a new song it keeps
    // to itself is seen at the next look at its position, and from then on it is asked at every poll.
    void aPlayerThatSignalsIsAskedLittle()
    {
        qint64 positionMs = 10'000;
        FakeMprisPlayer& player = serveAnsweringAll(song("One", {"A"}, "file:///1.mp3", 0), positionMs);
        ClockedLink clocked;
        auto& [clock, told, link] = clocked;
        const auto asked = [&player](const QString& what) {
            QMutexLocker lock(&player.mutex);
            return player.asked.count(what);
        };
        const QString position = kPlayer + ".Position";
        const auto poll = [&] {
            clock += 1500;
            positionMs += 1500;
            setProperty(player, "Position", qlonglong(positionMs * 1000));
            return QString::fromStdString(link.snapshot().title);
        };
        QCOMPARE(poll(), QStringLiteral("One"));
        QVERIFY(!link.tellsChanges());
        announce(player, {{"PlaybackStatus", "Playing"}}, {});
        roundTrip("org.mpris.MediaPlayer2.fake");
        QTRY_COMPARE(told, 1);
        QCOMPARE(poll(), QStringLiteral("One"));
        QCOMPARE(asked("GetAll"), 2);
        const qsizetype positionsBefore = asked(position);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(poll(), QStringLiteral("One"));
        QCOMPARE(asked(position) - positionsBefore, 2);  // once in 15 s
        QCOMPARE(asked("GetAll"), 2);
        QVERIFY(link.tellsChanges());

        // A seek it tells of.
        positionMs += 60'000;
        QDBusMessage seeked = QDBusMessage::createSignal(QStringLiteral("/org/mpris/MediaPlayer2"), kPlayer,
                                                         QStringLiteral("Seeked"));
        seeked << qlonglong(positionMs * 1000);
        QDBusConnection(player.connectionName).send(seeked);
        roundTrip("org.mpris.MediaPlayer2.fake");
        QCoreApplication::processEvents();
        for (int i = 0; i < 12; ++i)
            QCOMPARE(poll(), QStringLiteral("One"));
        QCOMPARE(asked("GetAll"), 2);

        // A song it keeps to itself: seen within 15 s, and the player is asked at every poll from then on.
        setProperty(player, "Metadata", song("Two", {"B"}, "file:///2.mp3", 1));
        positionMs = 0;
        int polls = 1;
        while (poll() != QStringLiteral("Two"))
            QVERIFY2(++polls <= 10, "the new song was not seen within 15 s");
        const qsizetype positionsThen = asked(position);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(poll(), QStringLiteral("Two"));
        QCOMPARE(asked(position) - positionsThen, 4);
        QVERIFY(!link.tellsChanges());
    }

    // A trusted player's position is looked at every quiet tick of the watcher, though its timer fires a little
    // early and the player takes a moment to answer: a song it keeps to itself shows at the next quiet tick,
    // not at the one after.
    void aTrustedPlayerIsCheckedAtEveryQuietTick()
    {
        qint64 positionMs = 10'000;
        FakeMprisPlayer& player = serveAnsweringAll(song("One", {"A"}, "file:///1.mp3", 0), positionMs);
        ClockedLink clocked;
        auto& [clock, told, link] = clocked;
        {
            QMutexLocker lock(&player.mutex);
            player.clock = &clock;
            player.answerMs = 300;
        }
        const auto positionsAsked = [&player] {
            QMutexLocker lock(&player.mutex);
            return player.asked.count(kPlayer + ".Position");
        };
        // A quiet tick whose coarse timer fires 5% early.
        const auto tick = [&] {
            const qint64 step = SongWatcher::kQuietTickMs - SongWatcher::kQuietTickMs / 20;
            clock += step;
            positionMs += step;
            setProperty(player, "Position", qlonglong(positionMs * 1000));
            const qint64 before = clock;
            const QString title = QString::fromStdString(link.snapshot().title);
            positionMs += clock - before;  // the player played on while it answered
            return title;
        };
        QCOMPARE(tick(), QStringLiteral("One"));
        announce(player, {{"PlaybackStatus", "Playing"}}, {});
        roundTrip("org.mpris.MediaPlayer2.fake");
        QTRY_COMPARE(told, 1);
        QCOMPARE(tick(), QStringLiteral("One"));
        QVERIFY(link.tellsChanges());
        for (int i = 0; i < 4; ++i) {
            const qsizetype before = positionsAsked();
            QCOMPARE(tick(), QStringLiteral("One"));
            QCOMPARE(positionsAsked() - before, 1);
        }
        QVERIFY(link.tellsChanges());
        setProperty(player, "Metadata", song("Two", {"B"}, "file:///2.mp3", 1));
        positionMs = 0;
        QCOMPARE(tick(), QStringLiteral("Two"));
    }

    // A poll forgets what the player said once it tells of a change, with the new value or without.
    void aChangeIsReadAnew_data()
    {
        QTest::addColumn<bool>("withValue");
        QTest::newRow("changed") << true;
        QTest::newRow("invalidated") << false;
    }
    void aChangeIsReadAnew()
    {
        QFETCH(bool, withValue);
        FakeMprisPlayer& player =
            serve({"org.mpris.MediaPlayer2.fake"}, playing(song("One", {"A"}, "file:///1.mp3", 0)));
        roundTrip();
        MprisPlayerLink link(linkBus(), {}, kPatientMs);
        int told = 0;
        link.setChangeHandler([&told] { ++told; });
        const PlayerPoll poll(link);
        QCOMPARE(link.caption(), std::string("1. A - One - Winamp"));
        const QVariantMap next = song("Two", {"B"}, "file:///2.mp3", 1);
        {
            QMutexLocker lock(&player.mutex);
            player.properties.insert(kPlayer + ".Metadata", next);
        }
        announce(player, withValue ? QVariantMap{{"Metadata", next}} : QVariantMap{},
                 withValue ? QStringList{} : QStringList{"Metadata"});
        roundTrip("org.mpris.MediaPlayer2.fake");
        QTRY_COMPARE(told, 1);
        QCOMPARE(link.caption(), std::string("2. B - Two - Winamp"));
    }

    // Players differ in their track ids: some keep one for every song, some send plain text. The change is
    // told and the new song read by its fields all the same; art sent in a second signal is read too.
    void aNewSongIsReadWhateverItsTrackId_data()
    {
        QTest::addColumn<QVariant>("firstId");
        QTest::addColumn<QVariant>("secondId");
        const QVariant constant = QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/Track")));
        QTest::newRow("the same id for every song") << constant << constant;
        QTest::newRow("ids as plain text") << QVariant(QStringLiteral("spotify:track:4uLU6hMCjMI75M1A2tKUQC"))
                                           << QVariant(QStringLiteral("spotify:track:7ouMYWpwJ422jRcDASZB7P"));
        QTest::newRow("no id") << QVariant() << QVariant();
    }
    void aNewSongIsReadWhateverItsTrackId()
    {
        QFETCH(QVariant, firstId);
        QFETCH(QVariant, secondId);
        const auto withId = [](QVariantMap metadata, const QVariant& id) {
            metadata.remove("mpris:trackid");
            if (id.isValid())
                metadata.insert("mpris:trackid", id);
            return metadata;
        };
        FakeMprisPlayer& player =
            serve({"org.mpris.MediaPlayer2.fake"}, playing(withId(song("One", {"A"}, "file:///1.mp3", 0), firstId)));
        roundTrip();
        MprisPlayerLink link(linkBus(), {}, kPatientMs);
        int told = 0;
        link.setChangeHandler([&told] { ++told; });
        const auto change = [&](const QVariantMap& metadata) {
            {
                QMutexLocker lock(&player.mutex);
                player.properties.insert(kPlayer + ".Metadata", metadata);
            }
            announce(player, {{"Metadata", metadata}}, {});
            roundTrip("org.mpris.MediaPlayer2.fake");
        };
        {
            const PlayerPoll poll(link);
            QCOMPARE(link.caption(), std::string("1. A - One - Winamp"));
            QCOMPARE(link.artUrl(), std::string());
        }
        QVariantMap next = withId(song("Two", {"B"}, "file:///2.mp3", 0), secondId);
        change(next);
        QTRY_COMPARE(told, 1);
        {
            const PlayerPoll poll(link);
            QVERIFY(QString::fromStdString(link.caption()).contains(QStringLiteral("B - Two")));
            QCOMPARE(PlayingFile::readPlayingFile(link), QStringLiteral("/2.mp3"));
            QCOMPARE(link.artUrl(), std::string());
        }
        next.insert("mpris:artUrl", "file:///tmp/two.jpg");
        change(next);
        QTRY_COMPARE(told, 2);
        const PlayerPoll poll(link);
        QVERIFY(QString::fromStdString(link.caption()).contains(QStringLiteral("B - Two")));
        QCOMPARE(link.artUrl(), std::string("file:///tmp/two.jpg"));
    }

    // cmus's MPRIS names no file: the link asks cmus-remote, without waiting for it, and holds the song back
    // until the answer is in, so the song is announced once, with its file. A cmus-remote that fails leaves
    // the song without a file, announced all the same.
    void cmusTellsItsFileThroughCmusRemote_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        const QString fixture = QStringLiteral(ORVELLA_SOURCE_DIR "/tests/player/data/cmus-remote-Q-playing.txt");
        QTest::newRow("answers") << "cat" << QStringList{fixture}
                                 << "/tmp/cmuscap.UeIj/home/Music/The Test Tones/Sine Waves (2024)/01 First Tone.mp3";
        QTest::newRow("not installed") << "/nonexistent/cmus-remote" << QStringList{} << "";
        QTest::newRow("cmus not running") << "false" << QStringList{} << "";
        QTest::newRow("hangs") << "sleep" << QStringList{"30"} << "";
    }
    void cmusTellsItsFileThroughCmusRemote()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        // As cmus 2.10 publishes it: tags and length, no xesam:url, no art.
        const QVariantMap metadata{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(QStringLiteral("/1")))},
                                   {"mpris:length", qlonglong(60'000'000)},
                                   {"xesam:artist", QStringList{"The Test Tones"}},
                                   {"xesam:title", "First Tone"},
                                   {"xesam:album", "Sine Waves"},
                                   {"xesam:albumArtist", QStringList{"The Test Tones"}}};
        serve({"org.mpris.MediaPlayer2.cmus"}, playing(metadata));
        roundTrip();
        MprisPlayerLink link(linkBus(), {}, kPatientMs);
        link.setCmusCommand({program, arguments});
        int told = 0;
        link.setChangeHandler([&told] { ++told; });
        QElapsedTimer waited;
        waited.start();
        QCOMPARE(link.snapshot().caption, std::string());  // held back while cmus is asked
        // and never waited for: a wait would last until cmus-remote is ended, in the row where it hangs
        QVERIFY(waited.elapsed() < CmusPlayingFile::kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(told >= 1, 5000);
        const auto settled = [&link] {
            const PlayerSnapshot shot = link.snapshot();
            return shot.caption == "2. The Test Tones - First Tone - Winamp" ? std::optional(shot) : std::nullopt;
        };
        // A song without a file is provisional: it settles after a moment.
        QTRY_VERIFY_WITH_TIMEOUT(settled().has_value(), 5000);
        QCOMPARE(QString::fromStdString(settled()->file), file);
    }

    // However long a player hangs and however often it is polled, it costs one timeout: until it answers
    // a read again it is only checked, without waiting. One that hangs again right after it answered waits
    // out the retry time before it is checked again.
    void hungPlayerCostsOneTimeout()
    {
        FakeMprisPlayer& player = serve({"org.mpris.MediaPlayer2.fake"}, playing(song("T", {"A"}, "file:///t.mp3", 0)));
        roundTrip();
        MprisPlayerLink link(linkBus(), {}, 100);
        qint64 clock = 0;
        link.setClock([&clock] { return clock; });
        int told = 0;
        link.setChangeHandler([&told] { ++told; });
        PlayerControl control(link);
        const auto poll = [&] {
            const PlayerPoll scope(link);
            const bool running = control.isRunning();
            const int32_t status = control.status();
            control.songTitle();
            PlayingFile::readPlayingFile(link);
            return running ? status : -1;
        };
        const auto setSilent = [&player](bool silent) {
            QMutexLocker lock(&player.mutex);
            player.silent = silent;
        };
        const auto reads = [&player] {
            QMutexLocker lock(&player.mutex);
            return player.asked.size();
        };

        QCOMPARE(poll(), 1);
        setSilent(true);
        QCOMPARE(poll(), 0);
        QCOMPARE(link.timeoutsWaited(), 1);
        for (int tick = 0; tick < 10; ++tick) {
            clock += 1500;
            const qsizetype before = reads();
            QTRY_VERIFY((poll() == 0 && reads() > before));  // a check's read reached the player
        }
        QCOMPARE(link.timeoutsWaited(), 1);
        QCOMPARE(told, 0);
        setSilent(false);
        QTRY_COMPARE(poll(), 1);
        QTRY_COMPARE(told, 1);  // it answers again

        setSilent(true);
        QCOMPARE(poll(), 0);
        setSilent(false);
        QTRY_COMPARE(poll(), 1);
        setSilent(true);
        QCOMPARE(poll(), 0);
        QCOMPARE(link.timeoutsWaited(), 3);
        setSilent(false);
        const qsizetype before = reads();
        for (int tick = 0; tick < 10; ++tick) {
            QCOMPARE(poll(), 0);
            QTest::qWait(20);  // room for a check, were one sent
        }
        QCOMPARE(reads(), before);
        clock += MprisPlayerLink::kRetryMs;
        QTRY_COMPARE(poll(), 1);
        QCOMPARE(link.timeoutsWaited(), 3);
    }
};

ORVELLA_TEST(FakeMprisBusTest)
#include "FakeMprisBusTest.moc"
