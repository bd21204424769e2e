/*
 * Checks the caption frame in two layers: the pure geometry helpers (bar row colours, bar height,
 * caption position) are driven by table data and exact pixel values. A real CaptionFrame widget is
 * then resized, fed synthetic mouse events and painted into a QImage. Its signals are recorded by
 * name in emission order and compared with an expected list. The whole class is handed to
 * ORVELLA_TEST.
 */
#include "TestRegistry.h"

#include "options/CaptionFrame.h"
#include "options/CaptionFrameGeometry.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Grey 224 in every channel, matching the qRgb(224, 224, 224) the bar rows are compared with; used
// as the dialog bar colour throughout.
constexpr qint64 kDialogBar = 0xE0E0E0;

}  // namespace

class CaptionFrameTest : public QObject {
    Q_OBJECT

private slots:
    void gradientRows_data();
    void gradientRows();
    void flatBarAndChannelOrder();
    void captionLeft_data();
    void captionLeft();
    void barPressesAndClicks_data();
    void barPressesAndClicks();
    void drawsBarCaptionAndOutline();
};

void CaptionFrameTest::gradientRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("grey");
    // Bar height 15: rows 0..15; h - i >= 8 is white, the bottom eight grade down to 224 in steps of 4.
    QTest::newRow("top row") << 0 << 255;
    QTest::newRow("h - i = 8") << 7 << 255;
    // Each row adds 4 per row of distance from the bottom: 224 + 4 × 7 = 252. At distance 8 the
    // sum is 256, which is capped to 255, so row 7 is already white.
    QTest::newRow("h - i = 7") << 8 << 252;
    QTest::newRow("h - i = 4") << 11 << 240;
    QTest::newRow("h - i = 1") << 14 << 228;
    QTest::newRow("bottom row is the bar colour") << 15 << 224;
}

void CaptionFrameTest::gradientRows()
{
    QFETCH(int, row);
    QFETCH(int, grey);
    const std::vector<QRgb> rows = CaptionFrameGeometry::barRows(kDialogBar, 15, true);
    QCOMPARE(rows.size(), size_t(16));
    QCOMPARE(rows[static_cast<size_t>(row)], qRgb(grey, grey, grey));
}

void CaptionFrameTest::flatBarAndChannelOrder()
{
    // With the gradient flag off, the top row stays at the bar colour instead of lightening.
    const std::vector<QRgb> flat = CaptionFrameGeometry::barRows(kDialogBar, 15, false);
    QCOMPARE(flat.size(), size_t(16));  // h + 1 rows
    QCOMPARE(flat.front(), qRgb(224, 224, 224));
    // 0x00BBGGRR: the default bar is blue; its top row only lightens red and green up to 255.
    const std::vector<QRgb> blue = CaptionFrameGeometry::barRows(0xFF0000, 2, true);
    QCOMPARE(blue.back(), qRgb(0, 0, 255));
    QCOMPARE(blue.front(), qRgb(8, 8, 255));
    // A fractional height of 14.6 gives 16, not 14.
    QCOMPARE(CaptionFrameGeometry::barHeight(14.6), 16);
}

void CaptionFrameTest::captionLeft_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("expected");
    // Frame 200 wide, caption 51 wide.
    QTest::newRow("0 left") << 0 << 3;
    QTest::newRow("1 centred") << 1 << 76;
    // Right alignment mirrors the left inset: 200 − 51 − 3 = 146.
    QTest::newRow("2 right") << 2 << 146;
    QTest::newRow("3 left") << 3 << 3;
    QTest::newRow("4 centred") << 4 << 76;
    QTest::newRow("8 right") << 8 << 146;
    QTest::newRow("9 unknown: left") << 9 << 3;
}

void CaptionFrameTest::captionLeft()
{
    QFETCH(int, alignment);
    QFETCH(int, expected);
    QCOMPARE(CaptionFrameGeometry::captionLeft(alignment, 200, 51), expected);
}

void CaptionFrameTest::barPressesAndClicks_data()
{
    QTest::addColumn<bool>("onBar");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("click on the bar") << true << false
                                      << QStringList{"mouseDown", "barMouseDown", "mouseUp", "barClick"};
    QTest::newRow("click below the bar") << false << false << QStringList{"mouseDown", "mouseUp", "clicked"};
    QTest::newRow("double click on the bar") << true << true << QStringList{"mouseDown", "barMouseDown",     "mouseUp",
                                                                            "barClick",  "barDoubleClicked", "mouseUp"};
}

void CaptionFrameTest::barPressesAndClicks()
{
    QFETCH(bool, onBar);
    QFETCH(bool, doubleClick);
    QFETCH(QStringList, expected);
    CaptionFrame frame(QStringLiteral("Settings"), nullptr);
    frame.resize(200, 100);
    QStringList seen;
    // Builds one slot per signal that appends its name, so seen lists the signals in the order
    // they were emitted.
    auto record = [&seen](const char* name) { return [&seen, name] { seen << QLatin1String(name); }; };
    connect(&frame, &CaptionFrame::mouseDown, this, record("mouseDown"));
    connect(&frame, &CaptionFrame::barMouseDown, this, record("barMouseDown"));
    connect(&frame, &CaptionFrame::mouseUp, this, record("mouseUp"));
    connect(&frame, &CaptionFrame::clicked, this, record("clicked"));
    connect(&frame, &CaptionFrame::barClick, this, record("barClick"));
    connect(&frame, &CaptionFrame::doubleClicked, this, record("doubleClicked"));
    connect(&frame, &CaptionFrame::barDoubleClicked, this, record("barDoubleClicked"));
    // barHeight() - 1 is the last row still on the bar and barHeight() is the first row below it,
    // so the two rows probe the boundary from both sides.
    const QPoint at(50, onBar ? frame.barHeight() - 1 : frame.barHeight());
    QTest::mouseClick(&frame, Qt::LeftButton, Qt::NoModifier, at);
    // In total only one mouseDown and one barMouseDown are expected. The second press shows up
    // solely as barDoubleClicked, never doubleClicked, and its release gives mouseUp without a
    // second barClick.
    if (doubleClick) {
        // The second press arrives as the double click, then its release.
        QTest::mouseDClick(&frame, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(&frame, Qt::LeftButton, Qt::NoModifier, at);
    }
    QCOMPARE(seen, expected);
}

void CaptionFrameTest::drawsBarCaptionAndOutline()
{
    CaptionFrame frame(QString(), nullptr);
    frame.resize(200, 100);
    frame.setBarColor(kDialogBar);
    frame.setOutLineColor(QColor(0x80, 0x80, 0x80));
    const int h = frame.barHeight();
    QVERIFY(h >= 8);
    QImage image(frame.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    frame.paint(painter);
    painter.end();
    // Row h holds the bar colour and row h − 1 is one step lighter, 224 + 4 = 228, as barRows
    // gives.
    QCOMPARE(image.pixelColor(100, h), QColor(224, 224, 224));
    QCOMPARE(image.pixelColor(100, h - 1), QColor(228, 228, 228));
    QCOMPARE(image.pixelColor(100, 1), QColor(Qt::white));
    // (0, 50) on the left edge and (199, 99), the bottom-right pixel, carry the outline colour.
    // (100, 60) inside the body keeps the palette's window colour.
    QCOMPARE(image.pixelColor(0, 50), QColor(0x80, 0x80, 0x80));
    QCOMPARE(image.pixelColor(199, 99), QColor(0x80, 0x80, 0x80));
    QCOMPARE(image.pixelColor(100, 60), frame.palette().color(QPalette::Window));
}

ORVELLA_TEST(CaptionFrameTest)
#include "CaptionFrameTest.moc"
