#include "picture/PictureLimits.h"

#include <QByteArrayView>

namespace PictureLimits {

bool tooLarge(QSize size)
{
    return size.width() > kMaxSourceSide || size.height() > kMaxSourceSide ||
           static_cast<qint64>(size.width()) * size.height() > kMaxSourcePixels;
}

bool jpegLooksTruncated(const QByteArray& data)
{
    // A complete file ends its last scan with an end-of-image marker, which the entropy-coded data can never
    // contain.
    const qsizetype lastEnd = data.lastIndexOf(QByteArrayView("\xff\xd9", 2));
    return lastEnd < 0 || data.indexOf(QByteArrayView("\xff\xda", 2), lastEnd + 2) >= 0;
}

}  // namespace PictureLimits
