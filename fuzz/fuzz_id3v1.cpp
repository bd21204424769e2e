// Feeds arbitrary file contents to the ID3v1 reader and checks what its properties promise.
#include "FuzzCheck.h"

#include "tags/cMP3ID3v1.h"

#include <cstddef>
#include <cstdint>

namespace {

// A fixed field is cut at its first NUL and has no outer spaces; it cannot hold more letters than bytes.
void CheckField(const QString& text, qsizetype maxBytes)
{
    FUZZ_CHECK(text.size() <= maxBytes);
    FUZZ_CHECK(!text.contains(QChar(u'\0')));
    FUZZ_CHECK(!text.startsWith(u' ') && !text.endsWith(u' '));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    cMP3ID3v1 tag;
    tag.ReadFromBytes(bytes);

    if (!tag.HasID3v1Tag()) {
        FUZZ_CHECK(tag.Title().isEmpty() && tag.Artist().isEmpty() && tag.Album().isEmpty());
        FUZZ_CHECK(tag.Year().isEmpty() && tag.Comment().isEmpty());
        FUZZ_CHECK(tag.Track() == 0 && tag.Genre() == 255);
        return 0;
    }
    FUZZ_CHECK(size >= cMP3ID3v1::kTagSize);
    CheckField(tag.Title(), 30);
    CheckField(tag.Artist(), 30);
    CheckField(tag.Album(), 30);
    CheckField(tag.Year(), 4);
    CheckField(tag.Comment(), 30);
    // ID3v1.1: a track number takes the comment's last two bytes.
    if (tag.Track() != 0)
        FUZZ_CHECK(tag.Comment().size() <= 28);
    const QString genre = cMP3ID3v1::GenreName(tag.Genre());
    FUZZ_CHECK(genre.isEmpty() || tag.Genre() < 148);

    // Reading the same bytes again gives the same tag.
    cMP3ID3v1 again;
    again.ReadFromBytes(bytes);
    FUZZ_CHECK(again.Title() == tag.Title() && again.Comment() == tag.Comment() && again.Track() == tag.Track());
    return 0;
}
