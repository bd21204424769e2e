/*
 * Reads only the image header to judge size and shape, and decodes the bytes only when the header
 * passes.
 */
#include "web/sources/CoverImageCheck.h"
#include "picture/PictureFormat.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace CoverImageCheck {

Verdict check(const QByteArray& bytes, QSize* size)
{
    // QBuffer needs a non-const QByteArray to work on, hence the local copy.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return Verdict::NotAPicture;
    QImageReader reader(&buffer);
    PictureFormat::tell(reader);
    const QSize header = reader.size();
    if (size)
        *size = header;
    if (!header.isValid())
        return Verdict::NotAPicture;
    const int shortSide = std::min(header.width(), header.height());
    const int longSide = std::max(header.width(), header.height());
    // The largest side is checked first, before any other test and before decoding.
    if (longSide > kMaxSide)
        return Verdict::TooLarge;
    if (shortSide < kMinSide)
        return Verdict::TooSmall;
    // For example, 1300 x 1000 passes, while 1301 x 1000 is NotSquare.
    if (longSide > kMaxAspect * shortSide)
        return Verdict::NotSquare;
    const QImage image = reader.read();
    // Data whose header passed but which fails to decode, or decodes to another size, is still
    // refused.
    if (image.isNull() || image.size() != header)
        return Verdict::NotAPicture;
    return Verdict::Ok;
}

}  // namespace CoverImageCheck
