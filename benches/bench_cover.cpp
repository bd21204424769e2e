// The cover pipeline's hot paths: the poll tick that sees the same song, loading a picture into the cover
// area against the floor of decoding it, and the song folder's listing.
#include "BenchPorts.h"
#include "picture/PictureLoader.h"
#include "cover/LocalCoverFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// A player that answers at once, so the tick's own cost is what is measured.
class SteadyPlayer final : public PlayerLink {
public:
    bool isPresent() override { return true; }
    long query(int id, long) override { return id == 104 ? 1 : 0; }
    long command(int, long) override { return 1; }
    std::string caption() override { return "3. The Band - The Song - Winamp"; }
    std::string playingFile() override { return file; }
    std::string file;
};

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Something like a photograph: smooth gradients with fine detail, so the codecs have real work.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 255) / width, (y * 255) / height, ((x ^ y) & 31) * 8);
    }
    return image;
}

QString pictureFile(const char* name, int side, const char* format)
{
    const QString path = workDir().filePath(QString::fromLatin1(name));
    if (!QFile::exists(path))
        photo(side, side).save(path, format, 90);
    return path;
}

void BM_PollTickUnchangedSong(benchmark::State& state)
{
    const QString folder = workDir().filePath(QStringLiteral("album"));
    QDir().mkpath(folder);
    SteadyPlayer player;
    player.file = (folder + QStringLiteral("/01 The Song.mp3")).toStdString();
    QuietCover quiet(player, workDir().path());
    quiet.cover->watcher().pollPlayer();  // the song is seen once; every tick after it is unchanged
    for (auto _ : state)
        quiet.cover->watcher().pollPlayer();
}
BENCHMARK(BM_PollTickUnchangedSong)->Unit(benchmark::kMicrosecond);

// Both the load and its floor run in every iteration; "ratio" is load time over floor time.
template <class Floor> void compareWithFloor(benchmark::State& state, const QString& path, Floor floor)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration floorTime{};
    Clock::duration loadTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(floor(path));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(PictureLoader::loadPictureResized(path, 157, 152, 0, true));
        const auto t2 = Clock::now();
        floorTime += t1 - t0;
        loadTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    const auto ms = [n](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / n; };
    state.counters["floor_ms"] = ms(floorTime);
    state.counters["load_ms"] = ms(loadTime);
    state.counters["ratio"] = ms(loadTime) / ms(floorTime);
}

void BM_Jpeg3000IntoCoverVsEighthDecode(benchmark::State& state)
{
    const QString path = pictureFile("big.jpg", 3000, "JPEG");
    compareWithFloor(state, path, [](const QString& file) {
        QImageReader reader(file);
        reader.setScaledSize(QSize(375, 375));
        return reader.read();
    });
}
BENCHMARK(BM_Jpeg3000IntoCoverVsEighthDecode)->Unit(benchmark::kMillisecond);

void BM_Png1500IntoCoverVsPlainDecode(benchmark::State& state)
{
    const QString path = pictureFile("big.png", 1500, "PNG");
    compareWithFloor(state, path, [](const QString& file) { return QImageReader(file).read(); });
}
BENCHMARK(BM_Png1500IntoCoverVsPlainDecode)->Unit(benchmark::kMillisecond);

void BM_FolderScan(benchmark::State& state)
{
    const QString folder = workDir().filePath(QStringLiteral("scan"));
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        for (int i = 0; i < 200; ++i) {
            const QString name =
                i % 10 == 0 ? QStringLiteral("Scan %1.JPG").arg(i) : QStringLiteral("%1 Track.mp3").arg(i);
            QFile file(folder + QLatin1Char('/') + name);
            file.open(QIODevice::WriteOnly);
        }
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(LocalCoverFiles::pictureFiles(folder));
}
BENCHMARK(BM_FolderScan)->Unit(benchmark::kMicrosecond);

}  // namespace
