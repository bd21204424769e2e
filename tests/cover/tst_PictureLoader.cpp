/*
 * Checks how pictures are loaded and laid out: naming a format from a file's first bytes, rounding
 * halves to even, placing a picture in an area with or without its ratio, bicubic enlargement and
 * reduction, and loadPictureResized. That function reads a file and returns it fitted onto a
 * background of the requested size, or throws error 999. Each data-driven slot pairs a _data table
 * with a body that fetches its columns, and files go into a temporary folder held by the test
 * object. The layout cases share a 157 x 152 area, so the placement and fitting tables agree row
 * for row.
 */
#include "CoverFixture.h"
#include "TestRegistry.h"
#include "picture/PictureFormat.h"
#include "picture/PictureLoader.h"
#include "platform/OrvError.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace PictureLoader;

class PictureLoaderTest : public QObject {
    Q_OBJECT

private:
    // Removed with the test object; rows that reuse a name such as fit.png overwrite the previous
    // row's file.
    QTemporaryDir m_dir;
    QString file(const QString& name) const { return m_dir.filePath(name); }

    static QByteArray encoded(const QImage& image, const char* format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format, 90);
        return bytes;
    }
    // A bitmap header that promises width x height pixels and holds none of them.
    static QByteArray bmpHeader(qint32 width, qint32 height)
    {
        // 54 bytes is the 14-byte file header plus the 40-byte info header, written little-endian
        // as BMP requires; the file size and pixel offset both say 54, so no pixel data follows.
        // One plane at 24 bits makes 20000 x 20000 claim 1.2 GB.
        QByteArray bytes(54, '\0');
        bytes[0] = 'B';
        bytes[1] = 'M';
        qToLittleEndian<quint32>(54, bytes.data() + 2);
        qToLittleEndian<quint32>(54, bytes.data() + 10);
        qToLittleEndian<quint32>(40, bytes.data() + 14);
        qToLittleEndian<qint32>(width, bytes.data() + 18);
        qToLittleEndian<qint32>(height, bytes.data() + 22);
        qToLittleEndian<quint16>(1, bytes.data() + 26);
        qToLittleEndian<quint16>(24, bytes.data() + 28);
        return bytes;
    }

private slots:
    // The format is named from the first bytes alone; anything else is left to Qt's guess, and a reader told
    // a format still reads the picture (or fails on a damaged one).
    void namesTheFormatFromTheFirstBytes_data()
    {
        // format is the name sniff must return, empty where it names nothing and Qt is left to
        // guess.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << QByteArray("png");
        QTest::newRow("jpeg") << QByteArray("\xff\xd8\xff\xe0", 4) << QByteArray("jpeg");
        QTest::newRow("gif87a") << QByteArray("GIF87a") << QByteArray("gif");
        QTest::newRow("gif89a") << QByteArray("GIF89a\x01") << QByteArray("gif");
        // Partial heads name nothing: the first four bytes of a PNG signature, or FF D8 alone, are
        // not enough.
        QTest::newRow("png cut short") << QByteArray("\x89PNG") << QByteArray();
        QTest::newRow("jpeg's first two bytes only") << QByteArray("\xff\xd8") << QByteArray();
        // Built without a length, this literal stops at its first zero byte, so sniff sees only
        // BM6.
        QTest::newRow("bmp is guessed by Qt") << QByteArray("BM6\0\0\0") << QByteArray();
        QTest::newRow("text") << QByteArray("<html>") << QByteArray();
        QTest::newRow("nothing") << QByteArray() << QByteArray();
    }
    void namesTheFormatFromTheFirstBytes()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, format);
        QCOMPARE(PictureFormat::sniff(head), format);
    }

    void aReaderToldItsFormatReads_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << QByteArray("PNG");
        QTest::newRow("jpeg") << QByteArray("JPEG");
        QTest::newRow("bmp") << QByteArray("BMP");
    }
    void aReaderToldItsFormatReads()
    {
        QFETCH(QByteArray, format);
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(qRgb(0, 0, 250));
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        // Upper-case names as passed to save; a format this Qt build cannot write skips the row.
        if (!picture.save(&out, format.constData()))
            QSKIP("Qt cannot write this format here");
        QBuffer in(&bytes);
        QImageReader reader(&in);
        PictureFormat::tell(reader);
        QCOMPARE(reader.read().size(), QSize(20, 10));
        // Keeps the first 8 bytes, so the format can still be named, and replaces the rest with
        // filler; reading must then give a null image.
        QByteArray damaged = bytes.left(8) + QByteArray(64, '\x55');
        QBuffer broken(&damaged);
        QImageReader brokenReader(&broken);
        PictureFormat::tell(brokenReader);
        QVERIFY(brokenReader.read().isNull());
    }

    // Halves go to the even neighbour in both signs, 41.5 to 42 and -1.5 to -2; 125.6 shows that
    // other fractions round to nearest.
    void roundsHalvesToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("40.5") << 40.5 << 40;
        QTest::newRow("41.5") << 41.5 << 42;
        QTest::newRow("125.6") << 125.6 << 126;
        QTest::newRow("-0.5") << -0.5 << 0;
        QTest::newRow("-1.5") << -1.5 << -2;
        QTest::newRow("13.0") << 13.0 << 13;
    }
    void roundsHalvesToEven()
    {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(roundHalfEven(value), expected);
    }

    void placesThePicture_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<bool>("ratio");
        QTest::addColumn<QRect>("expected");
        const QSize area(157, 152);
        // Worked: 500 x 400 scales by min(157/500, 152/400) = 0.314 to 157 x 125.6, so 126 high at
        // y (152 - 126) / 2 = 13. 300 x 600 scales by 152/600 to 76 wide at x 40.5, which goes to
        // 40; 100 x 100 gives 152 at x 2.5, so 2; a 1 x 1000 line is 0.152 wide, rounds to 0, and
        // sits at 78.5, so 78.
        QTest::newRow("wide, ratio") << QSize(500, 400) << true << QRect(0, 13, 157, 126);
        QTest::newRow("tall, ratio, half to even") << QSize(300, 600) << true << QRect(40, 0, 76, 152);
        // 314 x 304 is twice the area in both sides, so it fills it; without ratio every shape
        // fills it.
        QTest::newRow("same ratio fills") << QSize(314, 304) << true << QRect(QPoint(0, 0), area);
        QTest::newRow("stretch wide") << QSize(500, 400) << false << QRect(QPoint(0, 0), area);
        QTest::newRow("stretch tall") << QSize(300, 600) << false << QRect(QPoint(0, 0), area);
        QTest::newRow("square, ratio") << QSize(100, 100) << true << QRect(2, 0, 152, 152);
        QTest::newRow("hair-thin line keeps no width") << QSize(1, 1000) << true << QRect(78, 0, 0, 152);
    }
    void placesThePicture()
    {
        QFETCH(QSize, image);
        QFETCH(bool, ratio);
        QFETCH(QRect, expected);
        QCOMPARE(pictureRect(image, QSize(157, 152), ratio), expected);
    }

    // Keys' cubic (a = -0.5) at the sample distances of a 2x enlargement, worked out by hand:
    // weights -0.0703125, 0.8671875, 0.2265625, -0.0234375 give 0.203125 x 255 = 51.8 past the edge.
    void bicubicEnlargesAKnownEdge()
    {
        QImage edge(4, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                edge.setPixel(x, y, x < 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        const QImage out = resampleBicubic(edge, QSize(8, 2));
        QCOMPARE(out.size(), QSize(8, 2));
        // Mapping centres as (x + 0.5) / 2 - 0.5 puts output 3 at source 1.25, whose samples take
        // the weights above; output 4 at 1.75 mirrors it as 255 - 52 = 203. Output 2 at 0.75 gives
        // its one white sample the weight -0.0703125, a sum below zero, so the expected 0 (and 255
        // at output 5) means results are clamped.
        const int expected[8] = {0, 0, 0, 52, 203, 255, 255, 255};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x) {
                const QRgb p = out.pixel(x, y);
                // Both rows must agree within 1, with red, green and blue equal.
                QVERIFY2(std::abs(qRed(p) - expected[x]) <= 1 && qRed(p) == qGreen(p) && qRed(p) == qBlue(p),
                         qPrintable(QStringLiteral("x %1: %2").arg(x).arg(qRed(p))));
            }
    }

    // A reduction averages: a fine checkerboard comes out mid-grey, not as a pattern of picked pixels.
    void bicubicReductionAverages_data()
    {
        QTest::addColumn<int>("side");
        // 471 and 1884 are 3 and 12 times the 157-pixel output.
        QTest::newRow("3x, bicubic alone") << 471;
        QTest::newRow("12x, area average first") << 1884;
    }
    void bicubicReductionAverages()
    {
        QFETCH(int, side);
        QImage checker(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        const QImage out = resampleBicubic(checker, QSize(157, 157));
        QCOMPARE(out.size(), QSize(157, 157));
        // Samples every 7th pixel away from the border; each must be within 4 of mid-grey 128.
        for (int y = 5; y < 152; y += 7)
            for (int x = 5; x < 152; x += 7)
                QVERIFY2(std::abs(qRed(out.pixel(x, y)) - 128) <= 4,
                         qPrintable(QString::number(qRed(out.pixel(x, y)))));
    }

    void fitsTheAreaOnPixels_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<bool>("ratio");
        QTest::addColumn<QRect>("drawn");
        QTest::newRow("500x400 ratio") << QSize(500, 400) << true << QRect(0, 13, 157, 126);
        QTest::newRow("300x600 ratio") << QSize(300, 600) << true << QRect(40, 0, 76, 152);
        QTest::newRow("500x400 stretch") << QSize(500, 400) << false << QRect(0, 0, 157, 152);
        // 30 x 60 has the shape of 300 x 600, so it is enlarged into the same rectangle.
        QTest::newRow("small, enlarged") << QSize(30, 60) << true << QRect(40, 0, 76, 152);
    }
    void fitsTheAreaOnPixels()
    {
        QFETCH(QSize, image);
        QFETCH(bool, ratio);
        QFETCH(QRect, drawn);
        const QString path = file(QStringLiteral("fit.png"));
        CoverFixture::writePicture(path, image, qRgb(200, 30, 60), "PNG");
        // Background 0x00BBGGRR: blue.
        const QImage out = loadPictureResized(path, 157, 152, 0x00ff0000, ratio);
        QCOMPARE(out.size(), QSize(157, 152));
        // Every pixel is checked: the picture's colour inside the expected rectangle, the
        // background outside, within 1.
        for (int y = 0; y < 152; ++y)
            for (int x = 0; x < 157; ++x) {
                const QRgb want = drawn.contains(x, y) ? qRgb(200, 30, 60) : qRgb(0, 0, 255);
                if (!near(out.pixel(x, y), want, 1))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(out.pixel(x, y), 0, 16)));
            }
    }

    void minusOneTakesTheImagesOwnSize()
    {
        const QString path = file(QStringLiteral("own.png"));
        CoverFixture::writePicture(path, QSize(33, 21), qRgb(1, 2, 3), "PNG");
        // Width -1 gives the picture's own 33 x 21, and the height of 40 is not applied either.
        QCOMPARE(loadPictureResized(path, -1, 40, 0, true).size(), QSize(33, 21));
    }

    void transparentPixelsShowTheBackground()
    {
        QImage clear(20, 20, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        const QString path = file(QStringLiteral("clear.png"));
        clear.save(path, "PNG");
        // 0x000000ff in the 0x00BBGGRR order is red; transparent pixels must show it.
        const QImage out = loadPictureResized(path, 157, 152, 0x000000ff, false);
        // The alpha byte is forced on so only the colour is compared.
        QCOMPARE(out.pixel(78, 76) | 0xff000000, qRgb(255, 0, 0));
    }

    void bigJpegIsDecodedReducedAndStillFits()
    {
        QImage big(3000, 2400, QImage::Format_RGB32);
        big.fill(qRgb(20, 160, 90));
        const QString path = file(QStringLiteral("big.jpg"));
        big.save(path, "JPEG", 95);
        // 3000 x 2400 has the 5:4 shape of 500 x 400, so it fills 157 x 126 from y 13; row 5 lies
        // above it and shows the black background 0, while the centre allows 6 for JPEG loss.
        const QImage out = loadPictureResized(path, 157, 152, 0, true);
        QCOMPARE(out.size(), QSize(157, 152));
        QVERIFY(near(out.pixel(78, 76), qRgb(20, 160, 90), 6));
        QCOMPARE(out.pixel(78, 5) | 0xff000000, qRgb(0, 0, 0));
    }

    // A hyphen means nothing is written, so missing.jpg never exists; a name ending in .d becomes
    // a folder.
    void badPicturesRaise999_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QImage photo(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                photo.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
        const QByteArray jpeg = encoded(photo, "JPEG");
        const QByteArray png = encoded(photo, "PNG");
        QTest::newRow("not a picture") << "notes.jpg" << QByteArray("These are liner notes, not a picture.\n");
        QTest::newRow("empty") << "empty.png" << QByteArray();
        QTest::newRow("truncated jpeg") << "cut.jpg" << jpeg.left(jpeg.size() / 2);
        QTest::newRow("truncated png") << "cut.png" << png.left(png.size() / 2);
        QTest::newRow("20000 x 20000 header") << "huge.bmp" << bmpHeader(20000, 20000);
        QTest::newRow("missing") << "missing.jpg" << QByteArray("-");
        QTest::newRow("a folder") << "folder.jpg.d" << QByteArray("-");
    }
    void badPicturesRaise999()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = file(name);
        if (name.endsWith(QLatin1String(".d")))
            QDir().mkpath(path);
        else if (bytes != "-")
            CoverFixture::writeBytes(path, bytes);
        // Returning at all fails the row; each case must throw OrvError 999 with a description
        // naming the path.
        try {
            loadPictureResized(path, 157, 152, 0, true);
            QFAIL("no failure raised");
        } catch (const OrvError& error) {
            QCOMPARE(error.number(), 999);
            QCOMPARE(error.description(), QStringLiteral("Error loading picture ") + path);
        }
    }
};

// The moc output included below is needed because this Q_OBJECT class is declared in a .cpp file.
ORVELLA_TEST(PictureLoaderTest)
#include "tst_PictureLoader.moc"
