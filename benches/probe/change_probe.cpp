// Measures from the outside how long Orvella takes from the player's word of a new song to the new cover on
// screen. It is the player: a scripted MPRIS player on the session bus, so it knows to the moment when it
// tells of the change. It starts Orvella, waits for the first song's cover, and then changes song COUNT
// times at random moments, each time watching two points of the cover area on the X screen every few
// milliseconds until both show the new song's colour. Prints each time, the median and the 95th percentile.
//
//   orvella_change_probe changes PROGRAM X Y W H COUNT SONG R G B SONG R G B [SONG R G B ...]
//       the songs take turns; each one's cover shows the colour R G B a quarter in from the top left and
//       bottom right corners of the cover area (X Y W H)
//   orvella_change_probe serve SONG ART SECONDS [NEXT_FILE]
//       only plays SONG for SECONDS, its art published as a data: URI made of the picture file ART, so that
//       a caller can measure what such a player costs Orvella at rest; once NEXT_FILE exists it tells of a
//       next song (the same file and art) and prints "next"
#include "../ScriptedPlayer.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

const QString kBusName = QStringLiteral("org.mpris.MediaPlayer2.changeprobe");

struct Song {
    QString file;
    int r = 0, g = 0, b = 0;
};

bool near(QRgb pixel, const Song& song)
{
    return std::abs(qRed(pixel) - song.r) <= 30 && std::abs(qGreen(pixel) - song.g) <= 30 &&
           std::abs(qBlue(pixel) - song.b) <= 30;
}

QVariantMap metadataOf(const QString& file, int index, const QString& artUrl = {})
{
    QVariantMap metadata{
        {QStringLiteral("xesam:title"), QStringLiteral("Probe Song %1").arg(index)},
        {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Probe Band")}},
        {QStringLiteral("xesam:album"), QFileInfo(file).dir().dirName()},
        {QStringLiteral("xesam:url"), QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)},
        {QStringLiteral("mpris:trackid"),
         QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/Track/%1").arg(index)))},
        {QStringLiteral("mpris:length"), qlonglong(600'000'000)}};
    if (!artUrl.isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), artUrl);
    return metadata;
}

// The player on the session bus, its messages answered on a thread of its own.
class Bus {
public:
    Bus()
    {
        m_thread.start();
        player = new ScriptedPlayer::Player;
        player->moveToThread(&m_thread);
        player->set(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
        player->set(QStringLiteral("Volume"), 0.8);
        player->set(QStringLiteral("Position"), qlonglong(0));
        player->set(QStringLiteral("CanGoNext"), true);
        QDBusConnection bus = QDBusConnection::sessionBus();
        ok = bus.isConnected() && bus.registerVirtualObject(ScriptedPlayer::kPlayerPath, player) &&
             bus.registerService(kBusName);
    }
    ~Bus()
    {
        QDBusConnection::sessionBus().unregisterObject(ScriptedPlayer::kPlayerPath);
        QDBusConnection::sessionBus().unregisterService(kBusName);
        player->deleteLater();
        m_thread.quit();
        m_thread.wait(5000);
    }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    void play(const QVariantMap& metadata)
    {
        player->set(QStringLiteral("Metadata"), metadata);
        ScriptedPlayer::announce(
            QDBusConnection::sessionBus(),
            {{QStringLiteral("Metadata"), metadata}, {QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")}});
    }

    bool ok = false;
    ScriptedPlayer::Player* player = nullptr;

private:
    QThread m_thread;
};

void rest(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void stop(QProcess& program)
{
    program.terminate();
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished(2000);
    }
}

int serve(const QStringList& args)
{
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: orvella_change_probe serve SONG ART SECONDS [NEXT_FILE]\n");
        return 2;
    }
    QFile art(args[3]);
    if (!art.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[3]));
        return 1;
    }
    const QString dataUri = QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(art.readAll().toBase64());
    Bus bus;
    if (!bus.ok) {
        std::fprintf(stderr, "the probe's player is not on the session bus\n");
        return 1;
    }
    {
        QMutexLocker lock(&bus.player->mutex);
        bus.player->playingSince.start();
    }
    bus.play(metadataOf(args[2], 1, dataUri));
    std::printf("playing\n");
    std::fflush(stdout);
    QEventLoop loop;
    QTimer::singleShot(args[4].toInt() * 1000, &loop, &QEventLoop::quit);
    QTimer next;
    if (args.size() > 5) {
        QObject::connect(&next, &QTimer::timeout, [&] {
            if (!QFileInfo::exists(args[5]))
                return;
            next.stop();
            bus.play(metadataOf(args[2], 2, dataUri));
            std::printf("next\n");
            std::fflush(stdout);
        });
        next.start(200);
    }
    loop.exec();
    return 0;
}

double percentile(std::vector<double> times, double q)
{
    std::sort(times.begin(), times.end());
    return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1) + 0.5)];
}

int changes(const QStringList& args)
{
    if (args.size() < 16 || (args.size() - 8) % 4 != 0) {
        std::fprintf(stderr, "usage: orvella_change_probe changes PROGRAM X Y W H COUNT SONG R G B SONG R G B ...\n");
        return 2;
    }
    const QString program = args[2];
    const int x = args[3].toInt(), y = args[4].toInt(), w = args[5].toInt(), h = args[6].toInt();
    const int count = args[7].toInt();
    std::vector<Song> songs;
    for (qsizetype i = 8; i + 3 < args.size(); i += 4)
        songs.push_back({args[i], args[i + 1].toInt(), args[i + 2].toInt(), args[i + 3].toInt()});
    const int x1 = x + w / 4, y1 = y + h / 4, x2 = x + 3 * w / 4, y2 = y + 3 * h / 4;
    QScreen* screen = QGuiApplication::primaryScreen();
    const auto pixelAt = [screen](int px, int py) { return screen->grabWindow(0, px, py, 1, 1).toImage().pixel(0, 0); };
    const auto shows = [&](const Song& song) { return near(pixelAt(x1, y1), song) && near(pixelAt(x2, y2), song); };
    const auto waitFor = [&](const Song& song, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (shows(song))
                return static_cast<double>(clock.nsecsElapsed()) / 1e6;
            // The player's questions are answered from this thread's events.
            QCoreApplication::processEvents();
            QThread::usleep(1000);
        }
        return -1.0;
    };

    Bus bus;
    if (!bus.ok) {
        std::fprintf(stderr, "the probe's player is not on the session bus\n");
        return 1;
    }
    bus.play(metadataOf(songs[0].file, 0));
    QProcess orvella;
    orvella.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    orvella.setStandardOutputFile(QProcess::nullDevice());
    orvella.start(program, {});
    if (waitFor(songs[0], 15000) < 0) {
        std::fprintf(stderr, "the first song's cover never showed\n");
        stop(orvella);
        return 1;
    }
    rest(1500);  // the start-up's work is over

    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> gap(300, 800);
    std::vector<double> times;
    int missed = 0;
    for (int i = 1; i <= count; ++i) {
        rest(gap(random));
        const Song& song = songs[static_cast<size_t>(i) % songs.size()];
        QElapsedTimer clock;
        clock.start();
        bus.play(metadataOf(song.file, i));
        const double ms = waitFor(song, 5000) < 0 ? -1.0 : static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (ms < 0) {
            ++missed;
            continue;
        }
        times.push_back(ms);
    }
    stop(orvella);
    if (times.empty()) {
        std::fprintf(stderr, "no song change reached the screen\n");
        return 1;
    }
    std::printf(
        "player's signal to cover on screen, %zu changes (%d missed): median %.1f ms, p95 %.1f ms, max %.1f ms\n",
        times.size(), missed, percentile(times, 0.5), percentile(times, 0.95),
        *std::max_element(times.begin(), times.end()));
    return missed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("changes"))
        return changes(args);
    if (mode == QLatin1String("serve"))
        return serve(args);
    std::fprintf(stderr, "usage: orvella_change_probe changes|serve ...\n");
    return 2;
}
