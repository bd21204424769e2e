// The library fetch's walk and grouping over a generated library of 20,000 songs (2,000 albums of ten tagged songs
// under 200 artists, a fifth of them with a folder.jpg), without network: the time a run spends before it asks any
// source, and the process's peak memory.
#include "library/LibraryScan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// 200 × 10 × 10 gives 2,000 album folders and 20,000 song files.
constexpr int kArtists = 200;
constexpr int kAlbumsPerArtist = 10;
constexpr int kSongsPerAlbum = 10;

// Builds an ID3v2.3 text frame: four-byte id, four-byte big-endian size, two zero flag bytes, then
// a body whose leading zero is the text encoding byte; "1999" gives a five-byte body and size
// bytes 00 00 00 05.
QByteArray textFrame(const char* id, const QByteArray& text)
{
    const QByteArray body = '\0' + text;
    const auto size = static_cast<quint32>(body.size());
    QByteArray frame(id);
    for (int shift = 24; shift >= 0; shift -= 8)
        frame.append(static_cast<char>((size >> shift) & 0xFF));
    return frame + QByteArray(2, '\0') + body;
}

QByteArray song(int artist, int album)
{
    const QByteArray frames = textFrame("TPE1", "Artist " + QByteArray::number(artist)) +
                              textFrame("TALB", "Album " + QByteArray::number(album)) + textFrame("TYER", "1999");
    const int size = int(frames.size());
    QByteArray tag("ID3\x03\x00\x00", 6);
    // The tag size goes in four bytes of seven bits each, so every byte's high bit stays clear.
    for (int shift = 21; shift >= 0; shift -= 7)
        tag.append(static_cast<char>((size >> shift) & 0x7F));
    QByteArray audio;
    // Four blocks of the same four header bytes and 413 zeros, 1,668 bytes of audio after the tag.
    for (int i = 0; i < 4; ++i)
        audio += QByteArray("\xFF\xFB\x90\x00", 4) + QByteArray(413, '\0');
    return tag + frames + audio;
}

const QTemporaryDir& library()
{
    // Built once, on first call; the static keeps the folder for the whole process, so every
    // iteration reads the same files.
    static const QTemporaryDir dir = [] {
        QTemporaryDir made;
        for (int artist = 0; artist < kArtists; ++artist) {
            for (int album = 0; album < kAlbumsPerArtist; ++album) {
                const QString folder = made.filePath(QStringLiteral("Artist %1/Album %2").arg(artist).arg(album));
                QDir().mkpath(folder);
                // All ten tracks of an album share one byte array, so their tags differ only by
                // artist and album.
                const QByteArray bytes = song(artist, album);
                for (int track = 0; track < kSongsPerAlbum; ++track) {
                    QFile file(
                        QDir(folder).filePath(QStringLiteral("%1 Song.mp3").arg(track, 2, 10, QLatin1Char('0'))));
                    if (file.open(QIODevice::WriteOnly))
                        file.write(bytes);
                }
                // Albums 0 and 5 of each artist get a three-byte folder.jpg: 400 in all.
                if (album % 5 == 0) {
                    QFile cover(QDir(folder).filePath(QStringLiteral("folder.jpg")));
                    if (cover.open(QIODevice::WriteOnly))
                        cover.write("\xFF\xD8\xFF");
                }
            }
        }
        return made;
    }();
    return dir;
}

// The process's peak resident memory in MiB, where the system tells it (Linux); 0 elsewhere.
double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void BM_LibraryWalkAndGrouping(benchmark::State& state)
{
    // The library is built here, before the timed loop, so making the files is not counted.
    const QString root = library().path();
    qsizetype albums = 0;
    int songs = 0;
    for (auto _ : state) {
        // A new scan each iteration, so nothing found in one run carries into the next.
        LibraryScan scan({{QStringLiteral("Pattern"), {}, true}, {}});
        scan.scan(root);
        albums = scan.entries().size();
        songs = scan.songs();
        benchmark::DoNotOptimize(albums);
    }
    // The counters report the last iteration's totals, expected to be 20,000 songs.
    state.counters["songs"] = songs;
    state.counters["albums"] = double(albums);
    state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_LibraryWalkAndGrouping)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
