// The poll tick against a real player: a headless mpv with its MPRIS plugin on a private session bus. The
// cost counted is the CPU time of this whole process (the bus thread too) per tick with an unchanged song.
#include "BenchPorts.h"
#include "player/PlayerControl.h"
#include "player/mpris/MprisPlayerLink.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString mprisPlugin()
{
    for (const char* candidate : {"/usr/lib/mpv-mpris/mpris.so", "/usr/lib/x86_64-linux-gnu/mpv/scripts/mpris.so",
                                  "/etc/mpv/scripts/mpris.so"}) {
        if (QFile::exists(QString::fromLatin1(candidate)))
            return QString::fromLatin1(candidate);
    }
    return {};
}

// A private bus with mpv playing one tagged song on a loop; everything is stopped when it goes.
class PlayingMpv {
public:
    PlayingMpv()
    {
        for (const char* tool : {"mpv", "ffmpeg", "dbus-daemon"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                error = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
                return;
            }
        }
        if (mprisPlugin().isEmpty()) {
            error = QStringLiteral("mpv's MPRIS plugin is not installed");
            return;
        }
        QDir().mkpath(dir.filePath(QStringLiteral("Album")));
        song = dir.filePath(QStringLiteral("Album/01 Song.mp3"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=60", "-metadata",
                      "artist=The Band", "-metadata", "title=The Song", song});
        if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0) {
            error = QStringLiteral("ffmpeg made no song");
            return;
        }
        if (!bus.error.isEmpty()) {
            error = bus.error;
            return;
        }
        address = bus.address;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        mpv.setProcessEnvironment(env);
        mpv.setStandardOutputFile(QProcess::nullDevice());
        mpv.setStandardErrorFile(QProcess::nullDevice());
        mpv.start(QStringLiteral("mpv"), {"--no-config", "--no-video", "--ao=null", "--loop-file=inf", "--really-quiet",
                                          "--script=" + mprisPlugin(), song});
        if (!mpv.waitForStarted(5000))
            error = QStringLiteral("mpv did not start");
    }
    ~PlayingMpv()
    {
        if (mpv.state() != QProcess::NotRunning) {
            mpv.kill();
            mpv.waitForFinished(3000);
        }
    }
    PlayingMpv(const PlayingMpv&) = delete;
    PlayingMpv& operator=(const PlayingMpv&) = delete;

    PrivateBus bus;  // goes after mpv
    QTemporaryDir dir;
    QString song;
    QString address;
    QProcess mpv;
    QString error;
};

void BM_PollTickRealPlayer(benchmark::State& state)
{
    PlayingMpv player;
    if (!player.error.isEmpty()) {
        state.SkipWithError(qPrintable(player.error));
        return;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(player.address, QStringLiteral("orvella-bench"));
    {
        MprisPlayerLink link(bus, [] { return std::string("mpv"); });
        PlayerControl control(link);
        QElapsedTimer waited;
        waited.start();
        // The bus's word of mpv's arrival reaches the link through the event loop.
        while (control.songTitle() != "The Band - The Song" && waited.elapsed() < 10000) {
            QThread::msleep(50);
            QCoreApplication::processEvents();
        }
        if (control.songTitle() != "The Band - The Song") {
            state.SkipWithError("mpv did not show its song over MPRIS");
        } else {
            QuietCover quiet(link, player.dir.path());
            quiet.cover->watcher().pollPlayer();  // the song is seen once; every tick after it is unchanged
            for (auto _ : state)
                quiet.cover->watcher().pollPlayer();
        }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("orvella-bench"));
}
BENCHMARK(BM_PollTickRealPlayer)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
