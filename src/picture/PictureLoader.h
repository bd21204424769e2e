#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>

// The one road of every picture into the cover area: decode, then a high-quality bicubic resample into a
// bitmap of exactly the requested size, stretched or with its aspect ratio kept on a background colour.
namespace PictureLoader {

// The largest file read at all; the decode limits are PictureLimits'.
inline constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

inline constexpr int kErrorNumber = 999;

// Nearest whole number, halves to even (40.5 gives 40, 41.5 gives 42).
int roundHalfEven(double value);

// Where the image lands in a target of the given size: the whole target when stretched, else the largest
// centred rectangle of the image's ratio. Empty when the image or the target is empty.
QRect pictureRect(QSize image, QSize target, bool maintainRatio);

// Resamples an image to exactly `size` with a bicubic (Keys, a = -0.5) filter widened by the reduction
// factor, so reductions average instead of skipping pixels. Large reductions first average the source
// down by area (Qt's smooth scaling) to at least twice the target, which keeps the work proportional to
// the source while the bicubic pass sees at least twice the target's detail. The result is premultiplied
// ARGB.
QImage resampleBicubic(const QImage& source, QSize size);

// Decodes `path` and draws it into a new W x H image (Format_RGB32) filled with `backColor` (0x00BBGGRR):
// stretched, or centred with its ratio kept. W or H of -1 takes the image's own size. A file that cannot be
// decoded (missing, not a picture, empty, truncated, absurdly large) raises OrvError 999
// "Error loading picture " followed by the path.
QImage loadPictureResized(const QString& path, int width, int height, uint32_t backColor, bool maintainRatio);

// An image already decoded (a cover from inside a song file or from the player), drawn as loadPictureResized
// draws a file; a null image when there is nothing to draw. `source` is the picture's own size when it was
// decoded reduced.
QImage fitPicture(const QImage& image, int width, int height, uint32_t backColor, bool maintainRatio);
QImage fitPicture(const QImage& image, QSize source, QSize target, uint32_t backColor, bool maintainRatio);

}  // namespace PictureLoader
