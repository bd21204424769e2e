// Feeds arbitrary file contents to the embedded-cover reader through TagLib's in-memory stream: MP3 with ID3v2,
// FLAC (with or without ID3v2), Ogg Vorbis, Opus and MP4, told apart by their content. Whatever the bytes, the
// reader answers a picture within its cap that starts like a picture, or nothing.
#include "FuzzCheck.h"

#include "tags/EmbeddedCover.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto picture = EmbeddedCover::fromBytes(bytes);
    if (!picture.has_value())
        return 0;
    // Compressed ID3v2.4 frames may hold more than the file's size, so the cap is the bound, not the input.
    FUZZ_CHECK(!picture->data.isEmpty());
    FUZZ_CHECK(picture->data.size() <= EmbeddedCover::kMaxPictureBytes);
    FUZZ_CHECK(picture->data.startsWith("\xff\xd8\xff") || picture->data.startsWith("\x89PNG")
               || picture->data.startsWith("GIF8") || picture->data.startsWith("BM")
               || picture->data.startsWith("RIFF") || picture->data.startsWith(QByteArrayView("II*\0", 4))
               || picture->data.startsWith(QByteArrayView("MM\0*", 4)));
    // The same bytes give the same answer.
    const auto again = EmbeddedCover::fromBytes(bytes);
    FUZZ_CHECK(again.has_value() && again->data == picture->data && again->mimeType == picture->mimeType);
    return 0;
}
