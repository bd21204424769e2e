// Feeds arbitrary file contents to the ID3v2 reader, then reads every property and walks the frame store.
#include "FuzzCheck.h"

#include "tags/Id3v2Tag.h"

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
    Id3v2Tag tag;
    tag.readFromBytes(bytes);

    for (const QString* text :
         {&tag.title(), &tag.artist(), &tag.album(), &tag.year(), &tag.comment(), &tag.track(), &tag.otherGenreName(),
          &tag.encodedBy(), &tag.playCounter(), &tag.linkTo(), &tag.copyright(), &tag.originalArtist(),
          &tag.composer(), &tag.audioURL(), &tag.artistURL(), &tag.buyURL(), &tag.lyrics(), &tag.MP3File()})
        Consume(*text);
    Consume(Id3v2Tag::genreName(tag.genre()));

    if (!tag.hasId3v2Tag()) {
        FUZZ_CHECK(tag.tagVersion() == 0 && tag.frameCount() == 0);
        FUZZ_CHECK(tag.title().isEmpty() && tag.artist().isEmpty() && tag.album().isEmpty());
        return 0;
    }
    // The position is that of the version byte after "ID3", inside the file.
    FUZZ_CHECK(tag.tagPosition() >= 4 && tag.tagPosition() <= static_cast<qint64>(size));
    FUZZ_CHECK(tag.tagVersion() == tag.id3v2TagVersion());
    if (tag.tagVersion() < 2 || tag.tagVersion() > 4)
        FUZZ_CHECK(tag.frameCount() == 0);

    // Every frame is read from at least a frame header in the file, so the store cannot outgrow it.
    const int count = tag.frameCount();
    FUZZ_CHECK(static_cast<std::size_t>(count) * 6 <= size);
    FUZZ_CHECK(tag.frame(0).isEmpty() && tag.frame(count + 1).isEmpty());
    std::size_t frames = 0;
    for (int i = 1; i <= count; ++i) {
        const QString identifier = tag.frame(i);
        FUZZ_CHECK(!identifier.isEmpty());
        const int n = tag.tagsInFrame(identifier);
        FUZZ_CHECK(n >= 1);
        frames += static_cast<std::size_t>(n);
        for (int k = 1; k <= n; ++k)
            Consume(tag.frameText(identifier, k));
        FUZZ_CHECK(tag.frameText(identifier, 0).isEmpty() && tag.frameText(identifier, n + 1).isEmpty());
    }
    FUZZ_CHECK(frames * 6 <= size);
    if (!tag.comment().isEmpty())
        FUZZ_CHECK(tag.tagsInFrame(QStringLiteral("COMM")) >= 1);
    return 0;
}
