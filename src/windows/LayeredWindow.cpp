/*
 * Makes top-level widgets show a per-pixel-alpha picture or colour-keyed content, and cuts each
 * window's mask down to its visible pixels so pointer input passes through everywhere else. Each
 * window gets one LayeredHelper child, which holds the composited surface, whether it paints
 * translucently, and the colour key. The helper's event filter paints the surface on every paint
 * event and keys the content again after a show or resize. makeTrans composites the picture, picks
 * translucency from compositorRunning and masks to pixels with alpha above 0. setLayeredColorKey
 * stores a key, and applyColorKey renders the widget and masks out the key pixels. regionOf turns
 * a per-pixel test into a banded QRegion.
 */
#include "windows/LayeredWindow.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <cmath>

namespace LayeredWindow {

namespace {

const QString kHelperName = QStringLiteral("orvellaLayered");

// A region that lies wholly outside any window: the window shows nothing and takes no input. (An empty
// region would remove the mask instead and make the whole window solid.)
const QRegion kNothing(-1, -1, 1, 1);

// Every mask change goes through here, so a fully transparent surface or all-key content hides the
// window instead of making it solid.
void setShape(QWidget& window, const QRegion& shown)
{
    window.setMask(shown.isEmpty() ? kNothing : shown);
}

// Paints the window's surface and keeps its colour key; one per window, a child of it.
class LayeredHelper final : public QObject {
public:
    explicit LayeredHelper(QWidget& window)
        : QObject(&window)
        , m_window(window)
    {
        setObjectName(kHelperName);
        window.installEventFilter(this);
    }

    // Searches the direct children and creates a helper only when none is found; the new helper is
    // parented to the window, so later calls find it and each window keeps a single helper.
    static LayeredHelper& of(QWidget& window)
    {
        for (QObject* child : window.children())
            if (auto* helper = dynamic_cast<LayeredHelper*>(child))
                return *helper;
        return *new LayeredHelper(window);
    }

    // Same search without creating anything; readers such as surface and applyColorKey get null
    // for a window that was never layered.
    static const LayeredHelper* find(const QWidget& window)
    {
        for (QObject* child : window.children())
            if (auto* helper = dynamic_cast<LayeredHelper*>(child))
                return helper;
        return nullptr;
    }

    // Stays null until makeTrans; while it is null the filter lets the window paint normally.
    QImage surface;
    bool translucent = false;
    // Set only by setLayeredColorKey, and nothing here clears it.
    bool keyed = false;
    QRgb key = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window)
            return false;
        // Returning true consumes the paint event, so the widget's own painting does not draw over
        // the surface.
        if (event->type() == QEvent::Paint && !surface.isNull()) {
            QPainter painter(&m_window);
            paintSurface(painter, surface, translucent);
            return true;
        }
        if (keyed && (event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
            // Children settle their layout after these events; key the content once they have.
            QPointer<QWidget> window(&m_window);
            // The helper is the context object, so the call is dropped if the helper is gone; the
            // QPointer check covers the window as well.
            QTimer::singleShot(0, this, [window] {
                if (window)
                    applyColorKey(*window);
            });
        }
        // Show and resize still reach the window after the re-key is queued.
        return false;
    }

private:
    QWidget& m_window;
};

void setTranslucent(QWidget& window, bool translucent)
{
    // Returning early when nothing changes avoids rebuilding the native window.
    if (window.testAttribute(Qt::WA_TranslucentBackground) == translucent)
        return;
    window.setAttribute(Qt::WA_TranslucentBackground, translucent);
    if (window.testAttribute(Qt::WA_WState_Created) && window.isWindow()) {
        // The visual (with or without alpha) is chosen when the native window is made: make it again.
        const bool visible = window.isVisible();
        // Re-setting the same flags makes the native window again, which hides it; that is why a
        // visible window is shown again.
        window.setWindowFlags(window.windowFlags());
        if (visible)
            window.show();
    }
}

}  // namespace

QImage composite(const QImage& picture, const QSize& surfaceSize, const QSizeF& drawnSize)
{
    // expandedTo clamps negative sizes to 0, and a zero-area size gives a null image, which is
    // returned as is.
    QImage surface(surfaceSize.expandedTo(QSize(0, 0)), QImage::Format_ARGB32_Premultiplied);
    if (surface.isNull())
        return surface;
    surface.fill(Qt::transparent);
    if (picture.isNull())
        return surface;
    // Example: a 100x50 picture with no drawnSize is drawn at 100x50; on an 80x80 surface its
    // right 20 columns are cut off and the bottom 30 rows stay transparent.
    const QSizeF drawn = drawnSize.isEmpty() ? QSizeF(picture.size()) : drawnSize;
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRectF(QPointF(0, 0), drawn), picture);
    return surface;
}

namespace {

// Builds a region from per-row runs, merging rows with the same runs into bands (what QRegion expects).
template <class Inside> QRegion regionOf(const QImage& image, Inside inside)
{
    // Example: rows 0 and 1 hold the run (2,5) and row 2 holds (2,5),(7,9); at y=2 the runs
    // differ, so flush(2) emits a rect at x 2, y 0, width 3, height 2, and a new band starts at
    // row 2.
    QVector<QRect> rects;
    QVector<QPair<int, int>> bandRuns;
    QVector<QPair<int, int>> rowRuns;
    int bandTop = 0;
    auto flush = [&](int bandBottom) {
        for (const auto& run : std::as_const(bandRuns))
            rects.append(QRect(run.first, bandTop, run.second - run.first, bandBottom - bandTop));
    };
    for (int y = 0; y < image.height(); ++y) {
        rowRuns.clear();
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && !inside(line[x]))
                ++x;
            const int start = x;
            while (x < image.width() && inside(line[x]))
                ++x;
            if (x > start)
                rowRuns.append({start, x});
        }
        // On row 0 bandRuns is still empty, so flush adds nothing and only opens the first band;
        // bands of empty rows add no rects either.
        if (y == 0 || rowRuns != bandRuns) {
            flush(y);
            bandRuns = rowRuns;
            bandTop = y;
        }
    }
    flush(image.height());
    QRegion region;
    if (!rects.isEmpty())
        region.setRects(rects.constData(), static_cast<int>(rects.size()));
    return region;
}

}  // namespace

QRegion opaqueRegion(const QImage& surface)
{
    // Reading scan lines as QRgb needs a 32-bit format whose top byte is alpha; any alpha above 0,
    // even a faint one, counts as shown.
    const QImage argb = surface.format() == QImage::Format_ARGB32_Premultiplied
                            ? surface
                            : surface.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return regionOf(argb, [](QRgb pixel) { return qAlpha(pixel) > 0; });
}

QRegion regionOutsideKey(const QImage& content, QRgb key)
{
    // RGB32 gives every pixel alpha 0xFF, and both sides drop alpha, so only the colour is
    // compared.
    const QImage rgb = content.convertToFormat(QImage::Format_RGB32);
    const QRgb keyColour = key & 0x00FFFFFFu;
    return regionOf(rgb, [keyColour](QRgb pixel) { return (pixel & 0x00FFFFFFu) != keyColour; });
}

void paintSurface(QPainter& painter, const QImage& surface, bool translucent)
{
    if (translucent) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    } else {
        painter.fillRect(surface.rect(), Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.drawImage(0, 0, surface);
}

// Order matters: the surface must exist before the mask is built from it, and update() then
// repaints through the helper's filter.
void makeTrans(QWidget& window, const QImage& picture, const QSizeF& drawnSize)
{
    LayeredHelper& helper = LayeredHelper::of(window);
    helper.surface = composite(picture, window.size(), drawnSize);
    helper.translucent = compositorRunning();
    setTranslucent(window, helper.translucent);
    // The opaque path fills the whole surface rect black before drawing, which is what lets Qt
    // skip clearing the background.
    window.setAttribute(Qt::WA_OpaquePaintEvent, !helper.translucent);
    setShape(window, opaqueRegion(helper.surface));
    window.update();
}

QImage surface(const QWidget& window)
{
    const LayeredHelper* helper = LayeredHelper::find(window);
    return helper != nullptr ? helper->surface : QImage();
}

// Alpha is checked before anything changes, and a child widget gets no helper. Example: alpha 128
// gives opacity 128/255, about 0.502.
int setLayeredColorKey(QWidget& window, QRgb key, int alpha)
{
    if (alpha < 0 || alpha > 255)
        return KeyBadAlpha;
    if (!window.isWindow())
        return KeyFailed;
    LayeredHelper& helper = LayeredHelper::of(window);
    helper.keyed = true;
    helper.key = key;
    window.setWindowOpacity(alpha / 255.0);
    applyColorKey(window);
    return KeyDone;
}

void applyColorKey(QWidget& window)
{
    const LayeredHelper* helper = LayeredHelper::find(window);
    // An empty size is skipped because the content image would be null.
    if (helper == nullptr || !helper->keyed || window.size().isEmpty())
        return;
    // Unpainted pixels count as the key, as the background of a keyed window is meant to be.
    QImage content(window.size(), QImage::Format_RGB32);
    // Full alpha plus the key colour, so unpainted pixels compare equal to the key.
    content.fill(helper->key | 0xFF000000u);
    // IgnoreMask renders areas hidden by the current mask too; without it, pixels masked out
    // earlier could never be shown again.
    window.render(&content, QPoint(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    setShape(window, regionOutsideKey(content, helper->key));
}

}  // namespace LayeredWindow
