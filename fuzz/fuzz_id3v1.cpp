// Feeds arbitrary file contents to the ID3v1 reader and checks what its properties promise.
#include "FuzzCheck.h"

#include "tags/Id3v1Tag.h"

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
    Id3v1Tag tag;
    tag.readFromBytes(bytes);

    if (!tag.hasId3v1Tag()) {
        FUZZ_CHECK(tag.title().isEmpty() && tag.artist().isEmpty() && tag.album().isEmpty());
        FUZZ_CHECK(tag.year().isEmpty() && tag.comment().isEmpty());
        FUZZ_CHECK(tag.track() == 0 && tag.genre() == 255);
        return 0;
    }
    FUZZ_CHECK(size >= Id3v1Tag::kTagSize);
    CheckField(tag.title(), 30);
    CheckField(tag.artist(), 30);
    CheckField(tag.album(), 30);
    CheckField(tag.year(), 4);
    CheckField(tag.comment(), 30);
    // ID3v1.1: a track number takes the comment's last two bytes.
    if (tag.track() != 0)
        FUZZ_CHECK(tag.comment().size() <= 28);
    const QString genre = Id3v1Tag::genreName(tag.genre());
    FUZZ_CHECK(genre.isEmpty() || tag.genre() < 148);

    // Reading the same bytes again gives the same tag.
    Id3v1Tag again;
    again.readFromBytes(bytes);
    FUZZ_CHECK(again.title() == tag.title() && again.comment() == tag.comment() && again.track() == tag.track());
    return 0;
}
