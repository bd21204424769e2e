/*
 * Checks LayeredWindow, the helpers that give a widget a per-pixel transparent look and a matching
 * input shape. composite draws a picture at a given size into a premultiplied surface of a fixed
 * size, and opaqueRegion turns the pixels with alpha above zero into a region. makeTrans combines
 * the two to set a widget's surface and mask, and paintSurface paints that surface with or without
 * a compositor. The colour-key functions take another route: they mask out every pixel of one
 * colour and set the window's opacity, and the key follows later resizes and shows.
 */
#include "TestRegistry.h"

#include "windows/LayeredWindow.h"

#include <QLabel>
#include <QPainter>
#include <QtTest>

namespace {

// A picture in four quadrants: opaque red, half-transparent green, fully transparent, opaque blue.
QImage quadrants(const QSize& size)
{
    QImage picture(size, QImage::Format_ARGB32);
    // The bottom-left quadrant is never painted, so it stays at this transparent fill.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Source mode stores each colour with its own alpha instead of blending it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QColor(255, 0, 0, 255));
    painter.fillRect(w, 0, size.width() - w, h, QColor(0, 255, 0, 128));
    painter.fillRect(w, h, size.width() - w, size.height() - h, QColor(0, 0, 255, 255));
    return picture;
}

// True when the two do not overlap at all; used for masks that exist but cover none of the window.
bool regionHoldsNothingOf(const QRegion& region, const QRect& area)
{
    return !region.intersects(area);
}

}  // namespace

class LayeredTest : public QObject {
    Q_OBJECT

private slots:
    void compositeDrawsAtTheGivenSizeAndCuts_data();
    void compositeDrawsAtTheGivenSizeAndCuts();
    void compositeIsPremultiplied();
    void opaqueRegionIsAlphaAboveZero();
    void makeTransShapesTheWindow();
    void makeTransWithoutPictureShowsNothing();
    void paintingWithAndWithoutCompositor();
    void colorKeyRejectsBadAlpha_data();
    void colorKeyRejectsBadAlpha();
    void colorKeyNeedsATopLevelWindow();
    void colorKeyCutsExactlyTheKeyColour();
    void noCompositorUnderOffscreen();
};

void LayeredTest::compositeDrawsAtTheGivenSizeAndCuts_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("surfaceSize");
    QTest::addColumn<QSizeF>("drawn");
    QTest::addColumn<QSize>("expectedDrawn");

    // An empty drawn size means the picture's own size: 100 x 80 sits in the top-left corner, and
    // the rest of the larger surface stays transparent.
    QTest::newRow("own size") << QSize(100, 80) << QSize(199, 176) << QSizeF() << QSize(100, 80);
    // A 250 x 200 skin at factor 0.8 is drawn at 200 x 160 into a surface of the case's size.
    QTest::newRow("skin at 0.8") << QSize(250, 200) << QSize(240, 200) << QSizeF(200, 160) << QSize(200, 160);
    // A 300 x 300 picture keeps its size and is cut to the 199 x 176 surface.
    QTest::newRow("larger than the surface is cut")
        << QSize(300, 300) << QSize(199, 176) << QSizeF() << QSize(199, 176);
}

void LayeredTest::compositeDrawsAtTheGivenSizeAndCuts()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, surfaceSize);
    QFETCH(QSizeF, drawn);
    QFETCH(QSize, expectedDrawn);

    QImage solid(pictureSize, QImage::Format_ARGB32);
    solid.fill(QColor(10, 20, 30));
    // The surface size and the premultiplied format come from the call, whatever the picture's own
    // size and format.
    const QImage surface = LayeredWindow::composite(solid, surfaceSize, drawn);
    QCOMPARE(surface.size(), surfaceSize);
    QCOMPARE(surface.format(), QImage::Format_ARGB32_Premultiplied);
    // The solid colour has full alpha, so the opaque region is exactly the drawn rectangle.
    QCOMPARE(LayeredWindow::opaqueRegion(surface), QRegion(QRect(QPoint(0, 0), expectedDrawn)));
}

void LayeredTest::compositeIsPremultiplied()
{
    const QImage surface = LayeredWindow::composite(quadrants(QSize(40, 40)), QSize(40, 40));
    // Opaque pixels come out unchanged, and the untouched quadrant comes out as all zeros.
    QCOMPARE(surface.pixel(5, 5), qRgba(255, 0, 0, 255));
    const QRgb green = surface.pixel(30, 5);
    QCOMPARE(qAlpha(green), 128);
    QVERIFY(qAbs(qGreen(green) - 128) <= 1);  // the colour carries its alpha
    QCOMPARE(surface.pixel(5, 30), qRgba(0, 0, 0, 0));
    QCOMPARE(surface.pixel(30, 30), qRgba(0, 0, 255, 255));
}

void LayeredTest::opaqueRegionIsAlphaAboveZero()
{
    QImage image(10, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Alpha 1 already counts, since the region takes every pixel above zero. Neighbouring pixels 4
    // and 5 on row 1 join into one 2 x 1 rectangle.
    image.setPixel(0, 0, qRgba(1, 1, 1, 1));
    image.setPixel(9, 3, qRgba(0, 0, 0, 255));
    image.setPixel(4, 1, qRgba(0, 0, 0, 255));
    image.setPixel(5, 1, qRgba(0, 0, 0, 255));
    const QRegion region = LayeredWindow::opaqueRegion(image);
    QCOMPARE(region, QRegion(0, 0, 1, 1) + QRegion(4, 1, 2, 1) + QRegion(9, 3, 1, 1));

    QImage transparent(8, 8, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    QVERIFY(LayeredWindow::opaqueRegion(transparent).isEmpty());
    // A null image gives an empty region.
    QVERIFY(LayeredWindow::opaqueRegion(QImage()).isEmpty());
}

void LayeredTest::makeTransShapesTheWindow()
{
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.resize(40, 40);
    LayeredWindow::makeTrans(window, quadrants(QSize(40, 40)));
    window.show();

    // The surface takes the window's 40 x 40 size.
    QCOMPARE(LayeredWindow::surface(window).size(), QSize(40, 40));
    const QRegion shape = window.mask();
    QVERIFY(shape.contains(QPoint(5, 5)));
    QVERIFY(shape.contains(QPoint(30, 5)));   // translucent pixels still take input
    QVERIFY(!shape.contains(QPoint(5, 30)));  // transparent ones let it through
    QVERIFY(shape.contains(QPoint(30, 30)));

    // Made again with a smaller picture: the rest of the window becomes transparent.
    LayeredWindow::makeTrans(window, quadrants(QSize(20, 20)));
    // In the 20 x 20 picture, 15, 15 lies in the opaque blue quadrant. 30, 30 is beyond the
    // picture and drops out of the mask.
    QVERIFY(!window.mask().contains(QPoint(30, 30)));
    QVERIFY(window.mask().contains(QPoint(15, 15)));
}

void LayeredTest::makeTransWithoutPictureShowsNothing()
{
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.resize(30, 20);
    LayeredWindow::makeTrans(window, QImage());
    window.show();

    const QImage surface = LayeredWindow::surface(window);
    // Without a picture, the surface still takes the window's size and is fully transparent.
    QCOMPARE(surface.size(), QSize(30, 20));
    QVERIFY(LayeredWindow::opaqueRegion(surface).isEmpty());
    // A mask that misses the window entirely, not an empty one (which would mean no mask: a solid window).
    QVERIFY(!window.mask().isEmpty());
    QVERIFY(regionHoldsNothingOf(window.mask(), window.rect()));
}

void LayeredTest::paintingWithAndWithoutCompositor()
{
    // The same surface is painted onto white twice: once as with a compositor and once without.
    const QImage surface = LayeredWindow::composite(quadrants(QSize(40, 40)), QSize(40, 40));

    QImage translucent(40, 40, QImage::Format_ARGB32_Premultiplied);
    translucent.fill(Qt::white);
    {
        QPainter painter(&translucent);
        LayeredWindow::paintSurface(painter, surface, true);
    }
    // With a compositor, the surface replaces what was there, white included, so the result equals
    // the surface pixel for pixel.
    QCOMPARE(translucent, surface);

    QImage opaque(40, 40, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(Qt::white);
    {
        QPainter painter(&opaque);
        LayeredWindow::paintSurface(painter, surface, false);
    }
    // Without a compositor: blended over black, never the white that was there.
    QCOMPARE(opaque.pixel(5, 30), qRgba(0, 0, 0, 255));
    QCOMPARE(opaque.pixel(5, 5), qRgba(255, 0, 0, 255));
    // The half-transparent green becomes opaque over black and keeps its premultiplied green of
    // about 128.
    QCOMPARE(qAlpha(opaque.pixel(30, 5)), 255);
    QVERIFY(qAbs(qGreen(opaque.pixel(30, 5)) - 128) <= 1);
}

void LayeredTest::colorKeyRejectsBadAlpha_data()
{
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("expected");
    // Only 0 to 255 is accepted, both ends included. 256 and -1 return 1, and the window is left
    // as it was.
    QTest::newRow("256") << 256 << 1;
    QTest::newRow("-1") << -1 << 1;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("255") << 255 << 0;
}

void LayeredTest::colorKeyRejectsBadAlpha()
{
    QFETCH(int, alpha);
    QFETCH(int, expected);
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.resize(20, 20);
    QCOMPARE(LayeredWindow::setLayeredColorKey(window, qRgb(255, 0, 255), alpha), expected);
    // A rejected alpha sets neither a mask nor an opacity.
    if (expected == LayeredWindow::KeyBadAlpha) {
        QVERIFY(window.mask().isEmpty());
        QCOMPARE(window.windowOpacity(), 1.0);
    } else {
        // An accepted alpha becomes the window opacity as alpha / 255, so 0 gives 0.0 and 255
        // gives 1.0.
        QCOMPARE(window.windowOpacity(), alpha / 255.0);
    }
}

void LayeredTest::colorKeyNeedsATopLevelWindow()
{
    QWidget window;
    QWidget child(&window);
    // Keying a child widget fails.
    QCOMPARE(LayeredWindow::setLayeredColorKey(child, qRgb(255, 0, 255)), int(LayeredWindow::KeyFailed));
}

void LayeredTest::colorKeyCutsExactlyTheKeyColour()
{
    const QRgb key = qRgb(1, 2, 3);
    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.resize(60, 30);
    // The window is filled with the key colour, and one 10 x 10 child shows a colour one blue step
    // away from it.
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(key));
    window.setPalette(palette);
    // A colour one step away from the key must stay.
    auto* nearKey = new QLabel(&window);
    nearKey->setGeometry(0, 0, 10, 10);
    nearKey->setAutoFillBackground(true);
    QPalette nearPalette = nearKey->palette();
    nearPalette.setColor(QPalette::Window, QColor(1, 2, 4));
    nearKey->setPalette(nearPalette);

    QCOMPARE(LayeredWindow::setLayeredColorKey(window, key), int(LayeredWindow::KeyDone));
    // Only the child's pixels differ from the key, so the mask is just its 10 x 10 square.
    QCOMPARE(window.mask(), QRegion(0, 0, 10, 10));

    // The key follows the content once the window is resized or shown again.
    nearKey->setGeometry(20, 10, 5, 5);
    window.resize(70, 30);
    window.show();
    // QTRY_COMPARE keeps processing events until the mask has been rebuilt for the moved child.
    QTRY_COMPARE(window.mask(), QRegion(20, 10, 5, 5));

    // Nothing but the key colour: the window shows nothing and lets all input through.
    nearKey->hide();
    // Applied directly with the child hidden, so only key-coloured pixels remain.
    LayeredWindow::applyColorKey(window);
    QVERIFY(!window.mask().isEmpty());
    QVERIFY(regionHoldsNothingOf(window.mask(), window.rect()));
}

void LayeredTest::noCompositorUnderOffscreen()
{
    // The check holds only for the offscreen platform; elsewhere a compositor may or may not be
    // running.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("only the offscreen platform is known to have no compositing manager");
    QVERIFY(!LayeredWindow::compositorRunning());
}

ORVELLA_TEST(LayeredTest)
#include "LayeredTest.moc"
