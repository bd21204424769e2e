// Reading a song's tags the way the web cover search does: ID3v2 first, then ID3v1.
#include "tags/Id3v1Tag.h"
#include "tags/Id3v2Tag.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Writes the value as four bytes, most significant first, which is the plain frame size form of
// ID3v2.3; for example, 300 gives 00 00 01 2C.
QByteArray BigEndian(quint32 value)
{
    QByteArray out;
    for (int i = 3; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// Builds a frame as a four-byte id, the body's plain size, two zero flag bytes and then the body.
QByteArray frame(const QByteArray& id, const QByteArray& body)
{
    return id + BigEndian(static_cast<quint32>(body.size())) + QByteArray(2, '\0') + body;
}

// The leading zero byte is the text-encoding byte, which marks the text as Latin-1.
QByteArray Text(const QByteArray& latin1)
{
    return QByteArray(1, '\0') + latin1;
}

// A 2.3 tag with the usual frames and a 2 kB padding, like a ripper writes it.
QByteArray TaggedSong()
{
    QByteArray frames = frame("TIT2", Text("A Rather Long Song Title")) + frame("TPE1", Text("Some Band")) +
                        frame("TALB", Text("Their Best Album")) + frame("TYER", Text("2004")) +
                        frame("TRCK", Text("7/12")) + frame("TCON", Text("(17)Rock")) +
                        frame("COMM", QByteArray("\0eng\0A comment", 14)) + frame("APIC", QByteArray(30000, '\x42'));
    // The tag size counts the frames and the padding but not the ten-byte header.
    const quint32 size = static_cast<quint32>(frames.size() + 2048);
    QByteArray tag("ID3\x03\x00\x00", 6);
    // Stores the size syncsafe, seven bits per byte with the highest group first; for example, 200
    // gives 00 00 01 48.
    for (int i = 3; i >= 0; --i)
        tag.append(static_cast<char>((size >> (7 * i)) & 0x7F));
    return tag + frames + QByteArray(2048, '\0');
}

QByteArray Audio(int bytes)
{
    QByteArray out;
    // Repeats a four-byte header-like prefix and 413 filler bytes, then cuts the result to exactly
    // the requested length.
    while (out.size() < bytes)
        out += QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(413, '\x55');
    return out.left(bytes);
}

QByteArray V1Tag()
{
    // Lays out an ID3v1.1 tag: 3 + 30 + 30 + 30 + 4 + 28 + 3 = 128 bytes.
    QByteArray tag("TAG");
    tag += QByteArray("Title").leftJustified(30, '\0') + QByteArray("Band").leftJustified(30, '\0') +
           QByteArray("Album").leftJustified(30, '\0') + "2004" + QByteArray(28, '\0');
    // A zero byte, then track 7, then a genre byte; the zero before the track is what lets a
    // reader take the comment's last two bytes as a track number.
    tag += QByteArray("\x00\x07\x11", 3);
    return tag;
}

class SongFiles {
public:
    SongFiles()
    {
        // 4 << 20 puts 4 MiB of audio between the ID3v2 tag and the ID3v1 tag at the end.
        m_tagged = Write("tagged.mp3", TaggedSong() + Audio(4 << 20) + V1Tag());
        m_untagged = Write("untagged.mp3", Audio(4 << 20));
    }
    const QString& tagged() const { return m_tagged; }
    const QString& untagged() const { return m_untagged; }

private:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
    QString m_tagged;
    QString m_untagged;
};

// Because the static is local, the files are written once on first use and shared by every
// benchmark, outside their timed loops.
const SongFiles& Files()
{
    static const SongFiles files;
    return files;
}

void BM_ReadTagsOfTaggedFile(benchmark::State& state)
{
    const QString path = Files().tagged();
    for (auto _ : state) {
        Id3v2Tag v2;
        v2.setMP3File(path);
        Id3v1Tag v1;
        v1.setMP3File(path);
        // Keeps the property reads from being optimised away.
        benchmark::DoNotOptimize(v2.artist().size() + v1.album().size());
    }
}
BENCHMARK(BM_ReadTagsOfTaggedFile)->Unit(benchmark::kMicrosecond);

// Without a tag the search ends at the first window that holds audio.
void BM_ReadTagsOfUntaggedFile(benchmark::State& state)
{
    const QString path = Files().untagged();
    for (auto _ : state) {
        Id3v2Tag v2;
        v2.setMP3File(path);
        Id3v1Tag v1;
        v1.setMP3File(path);
        benchmark::DoNotOptimize(v2.hasId3v2Tag() || v1.hasId3v1Tag());
    }
}
BENCHMARK(BM_ReadTagsOfUntaggedFile)->Unit(benchmark::kMicrosecond);

void BM_ParseID3v2Bytes(benchmark::State& state)
{
    // Parses from memory, so this benchmark times no file reads.
    const QByteArray bytes = TaggedSong() + Audio(8192);
    for (auto _ : state) {
        Id3v2Tag v2;
        v2.readFromBytes(bytes);
        benchmark::DoNotOptimize(v2.frameCount());
    }
}
BENCHMARK(BM_ParseID3v2Bytes)->Unit(benchmark::kMicrosecond);

}  // namespace
