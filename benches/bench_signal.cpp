// A song change on its way to the desktop, against a scripted MPRIS player on a private session bus.
// - SignalToPicture/<kind>: from the player's PropertiesChanged (Metadata to a new song) to the new song's
//   picture in the cover area, with the link's change signals in use as in the program. p50/p95/max over
//   the song changes, for one 1000 x 1000 JPEG as folder.jpg, inside the MP3 (ID3v2 front cover) and as a
//   data: URI in mpris:artUrl (nothing in the folder or the file). Every change is a new caption.
// - SignalOffPollToPicture/<kind>: the same changes with the signals not used, so only the 1.5 s poll
//   sees them; the changes come at random moments of the poll's turn.
// - SignalCpuPerMinute: process CPU time (every thread, the in-process scripted player's small share
//   too) over a stretch of idle playback in CPU-seconds per minute: a new song every 10 s sent as two
//   PropertiesChanged 50 ms apart (players repeat Metadata), a volume change every 20 s, the poll as always.
#include "BenchPorts.h"
#include "ScriptedPlayer.h"
#include "settings/Schema.h"
#include "player/mpris/MprisPlayerLink.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using ScriptedPlayer::kPlayerPath;
const QString kPlayerName = QStringLiteral("org.mpris.MediaPlayer2.benchplayer");
const QString kLinkConnection = QStringLiteral("orvella-bench-signal-link");
const QString kPlayerConnection = QStringLiteral("orvella-bench-signal-player");

constexpr int kSignalChanges = 50;
constexpr int kPollChanges = 30;
constexpr int kSongs = kSignalChanges + 1;  // the first one is shown before the changes begin
constexpr int kChangeTimeoutMs = 5000;

enum class CoverKind { Folder, Embedded, DataUri };

// Something like a photograph, so the JPEG has a real size and real decoding work.
QImage photo(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = qRgb((x * 255) / side, (y * 255) / side, ((x ^ y) & 31) * 8);
    }
    return image;
}

bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), QStringList{"-loglevel", "error", "-y"} + arguments);
    if (!ffmpeg.waitForFinished(30000)) {
        ffmpeg.kill();
        ffmpeg.waitForFinished(3000);
        return false;
    }
    return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// One folder per song for each kind of cover, made once for every benchmark here.
struct Fixtures {
    Fixtures()
    {
        const QString cover = dir.filePath(QStringLiteral("cover.jpg"));
        const QString plain = dir.filePath(QStringLiteral("plain.mp3"));
        const QString embedded = dir.filePath(QStringLiteral("embedded.mp3"));
        if (!photo(1000).save(cover, "JPEG", 90)) {
            error = QStringLiteral("no cover picture could be written");
            return;
        }
        if (!runFfmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "libmp3lame", plain}) ||
            !runFfmpeg({"-f", "lavfi", "-i", "sine=duration=1", "-i", cover, "-map", "0", "-map", "1", "-c:a",
                        "libmp3lame", "-c:v", "copy", "-id3v2_version", "3", "-metadata:s:v", "comment=Cover (front)",
                        embedded})) {
            error = QStringLiteral("ffmpeg made no songs");
            return;
        }
        QFile jpeg(cover);
        if (!jpeg.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("the cover picture cannot be read");
            return;
        }
        const QByteArray bytes = jpeg.readAll();
        coverBytes = bytes.size();
        dataUri = QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
        for (int i = 0; i < kSongs; ++i) {
            for (const CoverKind kind : {CoverKind::Folder, CoverKind::Embedded, CoverKind::DataUri}) {
                const QString folder = QFileInfo(song(kind, i)).path();
                QDir().mkpath(folder);
                QFile::copy(kind == CoverKind::Embedded ? embedded : plain, song(kind, i));
                if (kind == CoverKind::Folder)
                    QFile::copy(cover, folder + QStringLiteral("/folder.jpg"));
            }
        }
    }

    QString song(CoverKind kind, int index) const
    {
        static const char* const kinds[] = {"folder", "embedded", "data"};
        return dir.filePath(QStringLiteral("%1/%2/01 Song.mp3")
                                .arg(QString::fromLatin1(kinds[static_cast<int>(kind)]))
                                .arg(index, 2, 10, QLatin1Char('0')));
    }

    QTemporaryDir dir;
    QString dataUri;
    qint64 coverBytes = 0;
    QString error;
};

const Fixtures& fixtures()
{
    static const Fixtures made;
    return made;
}

// A private session bus with the scripted player on it; everything is stopped when it goes.
class ScriptedBus {
public:
    ScriptedBus()
    {
        if (!m_bus.error.isEmpty()) {
            error = m_bus.error;
            return;
        }
        address = m_bus.address;
        m_thread.start();
        QDBusConnection connection = QDBusConnection::connectToBus(address, kPlayerConnection);
        player = new ScriptedPlayer::Player;
        player->moveToThread(&m_thread);
        player->set(QStringLiteral("PlaybackStatus"), QStringLiteral("Playing"));
        player->set(QStringLiteral("Volume"), 0.8);
        player->set(QStringLiteral("Rate"), 1.0);
        player->set(QStringLiteral("Position"), qlonglong(0));
        player->set(QStringLiteral("CanGoNext"), true);
        player->set(QStringLiteral("CanPlay"), true);
        if (!connection.isConnected() || !connection.registerVirtualObject(kPlayerPath, player) ||
            !connection.registerService(kPlayerName))
            error = QStringLiteral("the scripted player is not on the bus");
    }
    ~ScriptedBus()
    {
        if (player != nullptr) {
            QDBusConnection(kPlayerConnection).unregisterObject(kPlayerPath);
            player->deleteLater();  // on its thread, once that ends
        }
        QDBusConnection::disconnectFromBus(kPlayerConnection);
        m_thread.quit();
        m_thread.wait(5000);
    }
    ScriptedBus(const ScriptedBus&) = delete;
    ScriptedBus& operator=(const ScriptedBus&) = delete;

    // The player's table holds the song, and then the player tells of the change.
    void play(CoverKind kind, int index)
    {
        const Fixtures& fx = fixtures();
        QVariantMap metadata{
            {QStringLiteral("xesam:title"), QStringLiteral("Song %1").arg(index)},
            {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Band %1").arg(index)}},
            {QStringLiteral("xesam:album"), QStringLiteral("Album %1").arg(index)},
            {QStringLiteral("xesam:url"), QUrl::fromLocalFile(fx.song(kind, index)).toString(QUrl::FullyEncoded)},
            {QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/Track/%1").arg(index)))},
            {QStringLiteral("mpris:length"), qlonglong(1'000'000)}};
        if (kind == CoverKind::DataUri)
            metadata.insert(QStringLiteral("mpris:artUrl"), fx.dataUri);
        player->set(QStringLiteral("Metadata"), metadata);
        QVariantMap changed{{QStringLiteral("Metadata"), metadata},
                            {QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")}};
        announce(changed);
    }
    void announce(const QVariantMap& changed) { ScriptedPlayer::announce(QDBusConnection(kPlayerConnection), changed); }
    void setVolume(double volume)
    {
        player->set(QStringLiteral("Volume"), volume);
        announce({{QStringLiteral("Volume"), volume}});
    }

    static QString captionOf(int index) { return QStringLiteral("Band %1 - Song %1").arg(index); }

    QString error;
    QString address;
    ScriptedPlayer::Player* player = nullptr;  // lives on m_thread

private:
    PrivateBus m_bus;
    QThread m_thread;
};

// The link as it would be without the player's signals: it never tells of a change, so only the poll sees
// one. Everything else goes to the real link.
class PollOnlyLink final : public PlayerLink {
public:
    explicit PollOnlyLink(PlayerLink& link)
        : m_link(link)
    {
    }
    bool isPresent() override { return m_link.isPresent(); }
    long query(int id, long data) override { return m_link.query(id, data); }
    long command(int id, long data) override { return m_link.command(id, data); }
    std::string caption() override { return m_link.caption(); }
    std::string playingFile() override { return m_link.playingFile(); }
    std::string artUrl() override { return m_link.artUrl(); }
    std::string album() override { return m_link.album(); }
    std::string albumArtist() override { return m_link.albumArtist(); }
    void setChangeHandler(std::function<void()>) override {}
    void beginPoll() override { m_link.beginPoll(); }
    void endPoll() override { m_link.endPoll(); }

private:
    PlayerLink& m_link;
};

// Lets the event loop run for `ms`.
void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The bus, the link and a loaded cover window following the player, the first song already on show.
class Playback {
public:
    Playback(CoverKind kind, bool useSignals)
        : m_kind(kind)
    {
        for (const char* tool : {"dbus-daemon", "ffmpeg"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                error = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
                return;
            }
        }
        if (!fixtures().error.isEmpty()) {
            error = fixtures().error;
            return;
        }
        m_bus.emplace();
        if (!m_bus->error.isEmpty()) {
            error = m_bus->error;
            return;
        }
        m_link.emplace(QDBusConnection::connectToBus(m_bus->address, kLinkConnection), [] { return std::string(); });
        m_pollOnly.emplace(*m_link);
        PlayerLink& followed = useSignals ? static_cast<PlayerLink&>(*m_link) : *m_pollOnly;
        m_quiet = std::make_unique<QuietCover>(followed, m_settings.path());
        Schema::write(m_quiet->store, Schema::Download, QStringLiteral("0"));
        Schema::write(m_quiet->store, Schema::EmbeddedCover, QStringLiteral("1"));
        Schema::write(m_quiet->store, Schema::PlayerCover, QStringLiteral("1"));
        CoverWindow& cover = *m_quiet->cover;
        QObject::connect(&cover, &CoverWindow::pictureShown, [this] { onPicture(); });
        m_bus->play(kind, 0);
        m_expected = ScriptedBus::captionOf(0);
        cover.onLoad();
        if (!waitForPicture())
            error = QStringLiteral("the first song's cover never came");
    }
    ~Playback()
    {
        if (m_quiet)
            m_quiet->cover->onUnload();
        m_quiet.reset();
        m_pollOnly.reset();
        m_link.reset();
        QDBusConnection::disconnectFromBus(kLinkConnection);
        m_bus.reset();
    }
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // The player goes to song `index` of `kind`; answers how long its picture took, nothing when it never came.
    std::optional<double> change(CoverKind kind, int index)
    {
        m_expected = ScriptedBus::captionOf(index);
        m_shown.reset();
        m_sent = Clock::now();
        m_bus->play(kind, index);
        if (!waitForPicture())
            return std::nullopt;
        return std::chrono::duration<double, std::milli>(*m_shown - m_sent).count();
    }
    void change(int index) { change(m_kind, index); }
    ScriptedBus& bus() { return *m_bus; }

    QString error;

private:
    void onPicture()
    {
        if (!m_shown && m_quiet && m_quiet->cover->watcher().songText() == m_expected &&
            !m_quiet->cover->picture().isNull()) {
            m_shown = Clock::now();
            if (m_waiting != nullptr)
                m_waiting->quit();
        }
    }
    bool waitForPicture()
    {
        if (!m_shown) {
            QEventLoop loop;
            m_waiting = &loop;
            QTimer::singleShot(kChangeTimeoutMs, &loop, &QEventLoop::quit);
            loop.exec();
            m_waiting = nullptr;
        }
        return m_shown.has_value();
    }

    CoverKind m_kind;
    QTemporaryDir m_settings;
    std::optional<ScriptedBus> m_bus;
    std::optional<MprisPlayerLink> m_link;
    std::optional<PollOnlyLink> m_pollOnly;
    std::unique_ptr<QuietCover> m_quiet;
    QString m_expected;
    Clock::time_point m_sent;
    std::optional<Clock::time_point> m_shown;
    QEventLoop* m_waiting = nullptr;
};

// Nearest rank: the smallest sample that at least `q` of all samples do not exceed.
double percentile(std::vector<double> samples, double q)
{
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

// Song changes at random moments (a fixed seed, so runs compare) `gapMs` apart, each timed to its picture.
void timeChanges(benchmark::State& state, CoverKind kind, bool useSignals, int changes, int minGapMs, int maxGapMs)
{
    for (auto _ : state) {
        Playback playback(kind, useSignals);
        if (!playback.error.isEmpty()) {
            state.SkipWithError(qPrintable(playback.error));
            return;
        }
        std::mt19937 random(20240601);
        std::uniform_int_distribution<int> gap(minGapMs, maxGapMs);
        std::vector<double> took;
        int missed = 0;
        for (int i = 1; i <= changes; ++i) {
            runEvents(gap(random));
            if (const auto ms = playback.change(kind, i))
                took.push_back(*ms);
            else
                ++missed;
        }
        if (took.empty()) {
            state.SkipWithError("no song change reached the cover");
            return;
        }
        state.counters["p50_ms"] = percentile(took, 0.5);
        state.counters["p95_ms"] = percentile(took, 0.95);
        state.counters["max_ms"] = *std::max_element(took.begin(), took.end());
        state.counters["changes"] = static_cast<double>(took.size());
        state.counters["missed"] = missed;
        state.counters["cover_kib"] = static_cast<double>(fixtures().coverBytes) / 1024.0;
    }
}

void BM_SignalToPicture(benchmark::State& state, CoverKind kind)
{
    timeChanges(state, kind, true, kSignalChanges, 200, 600);
}
BENCHMARK_CAPTURE(BM_SignalToPicture, folder_jpg, CoverKind::Folder)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SignalToPicture, embedded_jpeg, CoverKind::Embedded)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SignalToPicture, data_uri, CoverKind::DataUri)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The gap covers the poll's whole turn, so the changes fall on every moment of it.
void BM_SignalOffPollToPicture(benchmark::State& state, CoverKind kind)
{
    timeChanges(state, kind, false, kPollChanges, 0, 1500);
}
BENCHMARK_CAPTURE(BM_SignalOffPollToPicture, folder_jpg, CoverKind::Folder)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SignalOffPollToPicture, embedded_jpeg, CoverKind::Embedded)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SignalOffPollToPicture, data_uri, CoverKind::DataUri)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A minute of playback with the signals on: the songs take turns among the three kinds of cover.
void BM_SignalCpuPerMinute(benchmark::State& state)
{
    constexpr int kStretchMs = 60'000;
    constexpr int kSongEveryMs = 10'000;
    constexpr int kVolumeEveryMs = 20'000;
    constexpr int kRepeatAfterMs = 50;
    for (auto _ : state) {
        Playback playback(CoverKind::Folder, true);
        if (!playback.error.isEmpty()) {
            state.SkipWithError(qPrintable(playback.error));
            return;
        }
        runEvents(2000);  // the first song's work is done
        int song = 0;
        int nudges = 0;
        QTimer songs;
        songs.setInterval(kSongEveryMs);
        QObject::connect(&songs, &QTimer::timeout, [&] {
            ++song;
            const auto kind = static_cast<CoverKind>(song % 3);
            playback.bus().play(kind, song);
            QTimer::singleShot(kRepeatAfterMs, [&playback, kind, song] { playback.bus().play(kind, song); });
        });
        const auto nudgeVolume = [&] {
            ++nudges;
            playback.bus().setVolume(nudges % 2 == 0 ? 0.8 : 0.75);
        };
        QTimer volume;
        volume.setInterval(kVolumeEveryMs);
        QObject::connect(&volume, &QTimer::timeout, nudgeVolume);
        const double cpuBefore = processCpuSeconds();
        const auto wallBefore = Clock::now();
        songs.start();
        // The volume moves between the songs: 5 s, 25 s and 45 s into the stretch.
        QTimer::singleShot(kVolumeEveryMs / 4, &volume, [&volume, &nudgeVolume] {
            nudgeVolume();
            volume.start();
        });
        runEvents(kStretchMs);
        songs.stop();
        volume.stop();
        const double cpu = processCpuSeconds() - cpuBefore;
        const double minutes = std::chrono::duration<double>(Clock::now() - wallBefore).count() / 60.0;
        state.counters["cpu_s_per_min"] = cpu / minutes;
        state.counters["songs"] = song;
        state.counters["signals"] = 2 * song + nudges;
    }
}
BENCHMARK(BM_SignalCpuPerMinute)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
