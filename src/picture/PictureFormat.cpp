/*
 * Recognises three picture formats by their leading signature bytes and tells a QImageReader the
 * result, so that it skips its own format detection; data with none of these signatures leaves the
 * reader as it was.
 */
#include "picture/PictureFormat.h"

#include <QIODevice>
#include <QImageReader>

namespace PictureFormat {

QByteArray sniff(QByteArrayView head)
{
    if (head.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8)))
        return QByteArrayLiteral("png");
    if (head.startsWith(QByteArrayView("\xff\xd8\xff", 3)))
        return QByteArrayLiteral("jpeg");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QByteArrayLiteral("gif");
    return {};
}

void tell(QImageReader& reader)
{
    QIODevice* device = reader.device();
    if (device == nullptr || (!device->isOpen() && !device->open(QIODevice::ReadOnly)))
        return;
    // peek does not consume, so the reader still starts decoding from the first byte.
    const QByteArray format = sniff(device->peek(8));
    if (format.isEmpty())
        return;
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
}

}  // namespace PictureFormat
