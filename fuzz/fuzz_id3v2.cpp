// Feeds arbitrary file contents to the ID3v2 reader, then reads every property and walks the frame store.
#include "FuzzCheck.h"

#include "tags/cMP3ID3v2.h"

#include <cstddef>
#include <cstdint>

namespace {

// Keeps the optimiser from dropping a property read whose result nobody looks at.
volatile qsizetype g_sink = 0;

void Consume(const QString& text)
{
    g_sink = g_sink + text.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Raw data, not a copy: a read one byte past the file shows up instead of hitting the copy's terminator.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    cMP3ID3v2 tag;
    tag.ReadFromBytes(bytes);

    for (const QString* text :
         {&tag.Title(), &tag.Artist(), &tag.Album(), &tag.Year(), &tag.Comment(), &tag.Track(), &tag.OtherGenreName(),
          &tag.EncodedBy(), &tag.PlayCounter(), &tag.LinkTo(), &tag.Copyright(), &tag.OriginalArtist(),
          &tag.Composer(), &tag.AudioURL(), &tag.ArtistURL(), &tag.BuyURL(), &tag.Lyrics(), &tag.MP3File()})
        Consume(*text);
    Consume(cMP3ID3v2::GenreName(tag.Genre()));

    if (!tag.HasID3v2Tag()) {
        FUZZ_CHECK(tag.TagVersion() == 0 && tag.FrameCount() == 0);
        FUZZ_CHECK(tag.Title().isEmpty() && tag.Artist().isEmpty() && tag.Album().isEmpty());
        return 0;
    }
    // The position is that of the version byte after "ID3", inside the file.
    FUZZ_CHECK(tag.TagPosition() >= 4 && tag.TagPosition() <= static_cast<qint64>(size));
    FUZZ_CHECK(tag.TagVersion() == tag.ID3v2TagVersion());
    if (tag.TagVersion() < 2 || tag.TagVersion() > 4)
        FUZZ_CHECK(tag.FrameCount() == 0);

    // Every frame is read from at least a frame header in the file, so the store cannot outgrow it.
    const int count = tag.FrameCount();
    FUZZ_CHECK(static_cast<std::size_t>(count) * 6 <= size);
    FUZZ_CHECK(tag.Frame(0).isEmpty() && tag.Frame(count + 1).isEmpty());
    std::size_t frames = 0;
    for (int i = 1; i <= count; ++i) {
        const QString identifier = tag.Frame(i);
        FUZZ_CHECK(!identifier.isEmpty());
        const int n = tag.TagsInFrame(identifier);
        FUZZ_CHECK(n >= 1);
        frames += static_cast<std::size_t>(n);
        for (int k = 1; k <= n; ++k)
            Consume(tag.FrameText(identifier, k));
        FUZZ_CHECK(tag.FrameText(identifier, 0).isEmpty() && tag.FrameText(identifier, n + 1).isEmpty());
    }
    FUZZ_CHECK(frames * 6 <= size);
    if (!tag.Comment().isEmpty())
        FUZZ_CHECK(tag.TagsInFrame(QStringLiteral("COMM")) >= 1);
    return 0;
}
