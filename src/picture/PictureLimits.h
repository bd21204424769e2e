#pragma once

#include <QByteArray>
#include <QSize>

// What a picture may ask of memory before it is decoded, and whether JPEG bytes are whole: the one set of
// limits for every picture Orvella decodes, from a file, a song or the web.
namespace PictureLimits {

// Pictures whose header promises more than this are refused before anything is decoded.
inline constexpr qint64 kMaxSourcePixels = 128LL * 1024 * 1024;
inline constexpr int kMaxSourceSide = 32767;
// Largest image Qt may allocate while decoding (megabytes), for pictures whose header tells no size.
inline constexpr int kAllocationLimitMb = 256;

// A side beyond kMaxSourceSide or more than kMaxSourcePixels in all.
bool tooLarge(QSize size);

// libjpeg decodes a cut-off file without complaint (the missing part comes out grey): true when the bytes
// lack the end-of-image marker after their last scan.
bool jpegLooksTruncated(const QByteArray& data);

}  // namespace PictureLimits
