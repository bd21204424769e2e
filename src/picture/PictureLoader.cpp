/*
 * Loads a picture file, or takes an image already decoded, and fits it onto a canvas of the target
 * size filled with a background colour, resizing with a fixed-point bicubic filter.
 * loadPictureResized checks the file, reads JPEGs whole to test for truncation, names the format,
 * and refuses oversized headers. It asks libjpeg for a reduced decode when that still leaves twice
 * the drawn size, then passes the image to fitPicture. fitPicture places the picture with
 * pictureRect, resizes it with resampleBicubic and blends it over the background with composite.
 * Failures while loading throw OrvError, while the other functions return a null image or an empty
 * rectangle.
 */
#include "picture/PictureLoader.h"
#include "picture/PictureFormat.h"

#include "picture/PictureLimits.h"
#include "platform/OrvError.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace PictureLoader {

namespace {

// Fixed-point weights: 8-bit samples times 22-bit weights stay inside 32 bits with room for the lobes.
constexpr int kPrecisionBits = 22;
// Added to each channel sum before the right shift, so the fixed-point result rounds rather than
// truncates.
constexpr int32_t kHalf = 1 << (kPrecisionBits - 1);
// Reductions larger than this factor first average blocks, leaving the bicubic pass twice the target.
constexpr double kReducingGap = 2.0;

double cubic(double x)
{
    // A cubic kernel with a = -0.5: it is 1 at 0 and 0 at every other integer, with negative lobes
    // between 1 and 2 (cubic(1.5) is -0.0625).
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x < 1.0)
        return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
    if (x < 2.0)
        return (((x - 5.0) * x + 8.0) * x - 4.0) * a;
    return 0.0;
}

// For each output sample, first and count give the first source sample and how many taps it uses;
// weights reserves taps slots per output, and only the first count of them are filled.
struct Coefficients {
    int taps = 0;
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int32_t> weights;  // taps per output sample
};

// Weights for resampling the source span [in0, in1) of a line of inSize samples onto outSize samples.
Coefficients coefficientsFor(int inSize, double in0, double in1, int outSize)
{
    // scale is source samples per output sample; when reducing, the kernel is widened by it so
    // that every source sample contributes, while enlarging keeps the kernel's natural width.
    const double scale = (in1 - in0) / outSize;
    const double filterScale = std::max(scale, 1.0);
    const double support = 2.0 * filterScale;
    Coefficients c;
    // A reduction by 1.5 gives support 3, hence 7 taps.
    c.taps = static_cast<int>(std::ceil(support)) * 2 + 1;
    c.first.resize(static_cast<size_t>(outSize));
    c.count.resize(static_cast<size_t>(outSize));
    c.weights.assign(static_cast<size_t>(outSize) * static_cast<size_t>(c.taps), 0);
    std::vector<double> w(static_cast<size_t>(c.taps));
    for (int out = 0; out < outSize; ++out) {
        // Sample centres sit at half pixels: halving 8 samples to 4 puts output 0 at source
        // position 1.0.
        const double center = in0 + (out + 0.5) * scale;
        const int low = std::max(static_cast<int>(std::floor(center - support + 0.5)), 0);
        // Near the line's ends low and high are clipped, so fewer taps are used, and dividing by
        // total below brings their weights back to a sum of one.
        const int high = std::min(static_cast<int>(std::floor(center + support + 0.5)), inSize);
        const int n = std::clamp(high - low, 0, c.taps);
        double total = 0.0;
        for (int k = 0; k < n; ++k) {
            // The +0.5 measures from each source pixel's centre, and dividing by filterScale
            // stretches the kernel when reducing.
            w[static_cast<size_t>(k)] = cubic((k + low - center + 0.5) / filterScale);
            total += w[static_cast<size_t>(k)];
        }
        int32_t* dst = &c.weights[static_cast<size_t>(out) * static_cast<size_t>(c.taps)];
        for (int k = 0; k < n; ++k) {
            const double normalised = total != 0.0 ? w[static_cast<size_t>(k)] / total : 0.0;
            // Weights become fixed point with 1.0 as 4194304; rounding each one can leave their
            // sum a unit or two off.
            dst[k] = static_cast<int32_t>(std::lround(normalised * (1 << kPrecisionBits)));
        }
        c.first[static_cast<size_t>(out)] = low;
        c.count[static_cast<size_t>(out)] = n;
    }
    return c;
}

inline uint32_t clip8(int32_t sum)
{
    const int32_t v = sum >> kPrecisionBits;
    // The negative lobes can push a sum below 0 or above 255, hence the clamp after the shift.
    return static_cast<uint32_t>(std::clamp(v, 0, 255));
}

inline uint32_t weighted(const int32_t s[4])
{
    // Repacks the channels in the order accumulate unpacked them, with byte 0 lowest.
    return (clip8(s[3]) << 24) | (clip8(s[2]) << 16) | (clip8(s[1]) << 8) | clip8(s[0]);
}

inline void accumulate(int32_t s[4], uint32_t p, int32_t w)
{
    // Each of the four 8-bit channels, lowest byte first, is added in times the weight.
    s[0] += static_cast<int32_t>(p & 0xff) * w;
    s[1] += static_cast<int32_t>((p >> 8) & 0xff) * w;
    s[2] += static_cast<int32_t>((p >> 16) & 0xff) * w;
    s[3] += static_cast<int32_t>(p >> 24) * w;
}

QImage resampleHorizontal(const QImage& src, int outWidth, double in1)
{
    const Coefficients c = coefficientsFor(src.width(), 0.0, in1, outWidth);
    // A failed allocation gives a null image, which is returned as is for the caller to test.
    QImage out(outWidth, src.height(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
        auto* line = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < outWidth; ++x) {
            const int32_t* w = &c.weights[static_cast<size_t>(x) * static_cast<size_t>(c.taps)];
            // The taps start at first and stay inside the line, because coefficientsFor clipped
            // them.
            const uint32_t* p = in + c.first[static_cast<size_t>(x)];
            int32_t s[4] = {kHalf, kHalf, kHalf, kHalf};
            for (int k = 0, n = c.count[static_cast<size_t>(x)]; k < n; ++k)
                accumulate(s, p[k], w[k]);
            line[x] = weighted(s);
        }
    }
    return out;
}

QImage resampleVertical(const QImage& src, int outHeight, double in1)
{
    const Coefficients c = coefficientsFor(src.height(), 0.0, in1, outHeight);
    QImage out(src.width(), outHeight, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return out;
    for (int y = 0; y < outHeight; ++y) {
        const int32_t* w = &c.weights[static_cast<size_t>(y) * static_cast<size_t>(c.taps)];
        const int first = c.first[static_cast<size_t>(y)];
        const int n = c.count[static_cast<size_t>(y)];
        auto* line = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            int32_t s[4] = {kHalf, kHalf, kHalf, kHalf};
            for (int k = 0; k < n; ++k)
                accumulate(s, reinterpret_cast<const uint32_t*>(src.constScanLine(first + k))[x], w[k]);
            line[x] = weighted(s);
        }
    }
    return out;
}

QImage asPremultiplied(const QImage& image)
{
    // RGB32 keeps 0xff in its alpha byte, so it already is premultiplied ARGB.
    if (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// libjpeg can decode at 1/2, 1/4 or 1/8 scale for a fraction of the work; keep at least twice the drawn size.
void askReducedJpeg(QImageReader& reader, QSize source, QSize drawn)
{
    // An empty drawn size leaves the reader at full size.
    if (drawn.isEmpty())
        return;
    // The strongest reduction is tried first: a 4000x3000 JPEG drawn at 300x225 fails 1/8 (500 is
    // below 600) and gets 1/4, 1000x750.
    for (int d : {8, 4, 2}) {
        const QSize reduced(source.width() / d, source.height() / d);
        if (reduced.width() >= 2 * drawn.width() && reduced.height() >= 2 * drawn.height()) {
            reader.setScaledSize(reduced);
            return;
        }
    }
}

void composite(QImage& canvas, const QImage& picture, QPoint at, QRgb back)
{
    // Channels are listed blue first, matching a 32-bit pixel's byte order, so backC[ch] pairs
    // with the shift 8*ch.
    const uint32_t backC[3] = {static_cast<uint32_t>(qBlue(back)), static_cast<uint32_t>(qGreen(back)),
                               static_cast<uint32_t>(qRed(back))};
    for (int y = 0; y < picture.height(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
        // No clipping is done: the picture must fit inside the canvas at the given offset.
        auto* out = reinterpret_cast<uint32_t*>(canvas.scanLine(y + at.y())) + at.x();
        for (int x = 0; x < picture.width(); ++x) {
            const uint32_t p = in[x];
            const uint32_t a = p >> 24;
            // Opaque pixels are copied; the others add the background weighted by the missing
            // alpha, rounded: result = c + back*(255-a)/255.
            if (a == 255) {
                out[x] = p;
                continue;
            }
            uint32_t result = 0xff000000u;
            for (int ch = 0; ch < 3; ++ch) {
                // Ringing may push a premultiplied channel above its alpha; such a value has no colour.
                const uint32_t c = std::min((p >> (8 * ch)) & 0xff, a);
                // For a = 128, c = 64 and a white background: 64 + (255*127 + 127)/255 = 64 + 127
                // = 191.
                result |= (c + (backC[ch] * (255 - a) + 127) / 255) << (8 * ch);
            }
            out[x] = result;
        }
    }
}

[[noreturn]] void fail(const QString& path)
{
    // Every loading failure raises the same error number, with the path in its text.
    throw OrvError(kErrorNumber, QStringLiteral("Error loading picture ") + path);
}

}  // namespace

int roundHalfEven(double value)
{
    // NaN and infinities give 0, and other values are clamped to the int range first, so the cast
    // stays in range.
    if (!std::isfinite(value))
        return 0;
    const double clamped = std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    // The default floating-point rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(clamped));
}

QRect pictureRect(QSize image, QSize target, bool maintainRatio)
{
    // An empty rectangle tells fitPicture there is nothing to draw.
    if (image.isEmpty() || target.isEmpty())
        return {};
    if (!maintainRatio)
        return {QPoint(0, 0), target};
    const double W = target.width();
    const double H = target.height();
    const double x = static_cast<double>(image.width()) / image.height();
    // A picture relatively wider than the target fills its width and is centred vertically:
    // 400x300 in 200x200 gives dw 200, dh 150, placed at (0, 25).
    const bool wide = x > W / H;
    const int dw = wide ? target.width() : roundHalfEven(H * x);
    const int dh = wide ? roundHalfEven(W / x) : target.height();
    return {roundHalfEven((W - dw) / 2.0), roundHalfEven((H - dh) / 2.0), dw, dh};
}

QImage resampleBicubic(const QImage& source, QSize size)
{
    if (source.isNull() || size.isEmpty())
        return {};
    QImage work;
    double spanW = source.width();
    double spanH = source.height();
    // fx and fy are the whole factors by which a source exceeds twice the target: 4000 wide to 300
    // gives fx 6, an averaged width of 667, then bicubic down to 300.
    const int fx = std::max(1, static_cast<int>(source.width() / (size.width() * kReducingGap)));
    const int fy = std::max(1, static_cast<int>(source.height() / (size.height() * kReducingGap)));
    if (fx > 1 || fy > 1) {
        // Qt's area-averaging reduction: every source pixel counts, and it is well optimised.
        const int outW = std::max(1, roundHalfEven(spanW / fx));
        const int outH = std::max(1, roundHalfEven(spanH / fy));
        // Each axis uses its own factor, so an axis with factor 1 keeps its size in this step.
        work = asPremultiplied(source).scaled(outW, outH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        spanW = outW;
        spanH = outH;
    } else {
        work = asPremultiplied(source);
    }
    if (work.isNull())
        return {};
    // A pass runs only for an axis whose size differs, so an image already at the target size
    // comes back only converted to premultiplied.
    if (work.width() != size.width() || spanW != size.width())
        work = resampleHorizontal(work, size.width(), spanW);
    if (work.height() != size.height() || spanH != size.height())
        work = resampleVertical(work, size.height(), spanH);
    return work;
}

QImage loadPictureResized(const QString& path, int width, int height, uint32_t backColor, bool maintainRatio)
{
    const QFileInfo info(path);
    // Only regular files: a named pipe with a picture's name would block the interface forever.
    if (path.isEmpty() || !info.isFile() || info.size() <= 0 || info.size() > kMaxFileBytes)
        fail(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path);
    // A JPEG is read whole: its end is checked, and libjpeg decodes faster from memory than through the
    // device's small reads. Any other picture is decoded straight from the file, without a copy first.
    const bool jpeg = file.peek(2) == QByteArrayView("\xff\xd8", 2);
    QByteArray data;
    // The buffer holds a pointer to data, so it serves what readAll stores there later; it is
    // opened only for JPEGs.
    QBuffer buffer(&data);
    if (jpeg) {
        data = file.readAll();
        if (PictureLimits::jpegLooksTruncated(data))
            fail(path);
        buffer.open(QIODevice::ReadOnly);
    }
    QImageReader reader(jpeg ? static_cast<QIODevice*>(&buffer) : &file);
    // For formats that tell does not name, format() falls back to Qt's detection, and if no plugin
    // recognises the data the load fails.
    PictureFormat::tell(reader);
    reader.setAllocationLimit(PictureLimits::kAllocationLimitMb);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        fail(path);
    QSize source = reader.size();
    // An invalid size means the header named none; such pictures are bounded only by the
    // allocation limit while decoding.
    if (source.isValid() && PictureLimits::tooLarge(source))
        fail(path);
    const bool ownSize = width == -1 || height == -1;
    if (format == "jpeg") {
        // Bytes the reader takes for JPEG must have come through the whole-file path, or their end
        // was never checked.
        if (!jpeg)
            fail(path);
        if (source.isValid())
            askReducedJpeg(reader, source,
                           pictureRect(source, ownSize ? source : QSize(width, height), maintainRatio).size());
    }
    const QImage image = reader.read();
    if (image.isNull())
        fail(path);
    // When the header gave no size, the decoded image's size is used for placement.
    if (!source.isValid())
        source = image.size();

    // Width or height -1 keeps the picture's own size; source is the header size even after a
    // reduced decode, so placement follows the full picture.
    const QSize target = ownSize ? source : QSize(width, height);
    const QImage fitted = fitPicture(image, source, target, backColor, maintainRatio);
    if (fitted.isNull())
        fail(path);
    return fitted;
}

QImage fitPicture(const QImage& image, QSize source, QSize target, uint32_t backColor, bool maintainRatio)
{
    // A target beyond the picture limits is refused just like an oversized source.
    if (image.isNull() || target.isEmpty() || PictureLimits::tooLarge(target))
        return {};
    // backColor holds red in its lowest byte, then green, then blue.
    const QRgb back = qRgb(static_cast<int>(backColor & 0xff), static_cast<int>((backColor >> 8) & 0xff),
                           static_cast<int>((backColor >> 16) & 0xff));
    // The canvas has no alpha, so composite writes fully opaque pixels.
    QImage canvas(target, QImage::Format_RGB32);
    if (canvas.isNull())
        return {};
    canvas.fill(back);
    // Placement uses the source size, so a reduced decode keeps the full picture's aspect and
    // position, and resampling maps the decoded pixels onto that rectangle.
    const QRect place = pictureRect(source.isValid() ? source : image.size(), target, maintainRatio);
    if (!place.isEmpty()) {
        const QImage drawn = resampleBicubic(image, place.size());
        if (drawn.isNull())
            return {};
        composite(canvas, drawn, place.topLeft(), back);
    }
    return canvas;
}

QImage fitPicture(const QImage& image, int width, int height, uint32_t backColor, bool maintainRatio)
{
    // The image's own size serves as its source size.
    return fitPicture(image, image.size(), QSize(width, height), backColor, maintainRatio);
}

}  // namespace PictureLoader
