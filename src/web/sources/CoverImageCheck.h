#pragma once

#include <QByteArray>
#include <QSize>

// Whether downloaded bytes may be saved as an album's cover: a picture that decodes, at least kMinSide pixels
// each way and roughly square. An error page, a thumbnail or a banner would stand for the album for good.
namespace CoverImageCheck {

enum class Verdict {
    Ok,
    NotAPicture,  // no reader knows the bytes, or they do not decode
    TooSmall,     // a side shorter than kMinSide
    NotSquare,    // the long side more than kMaxAspect times the short one
    TooLarge,     // a side longer than kMaxSide: not decoded at all
};

inline constexpr int kMinSide = 200;
inline constexpr double kMaxAspect = 1.3;
// Covers are at most a few thousand pixels; a larger header is refused before any memory is spent on it (and
// 5000 x 5000 at four bytes a pixel stays below Qt's own 128 MB allocation limit for a decoded picture).
inline constexpr int kMaxSide = 5000;

// The size is read from the header first; only a picture that passes it is decoded. `size` receives the
// header's size when it was readable.
Verdict check(const QByteArray& bytes, QSize* size = nullptr);

}  // namespace CoverImageCheck
