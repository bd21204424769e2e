/*
 * Tests the options dialog's tab strip in two parts. The first is TabStripGeometry's placing of
 * tabs, page and captions and its hit test. The second is the TabStrip widget's clicks, keys, tab
 * count, range checks and painting. Geometry rows share dialogStrip's 489 × 281 strip of eight 60
 * × 20 tabs. Widget tests spy on tabClick and read its two arguments through lastClick.
 */
#include "TestRegistry.h"

#include "options/TabStrip.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace TabStripGeometry;

namespace {

// The options dialog's strip: 489 x 281 pixels, eight tabs of 60 x 20 along the top.
Layout dialogStrip(int style = 0)
{
    return {QSize(489, 281), 8, 60, 20, style};
}

using Click = QPair<int, int>;

Click lastClick(const QSignalSpy& spy)
{
    // The widget rows read these as the tab selected before and the tab asked for.
    return {spy.constLast().at(0).toInt(), spy.constLast().at(1).toInt()};
}

}  // namespace

// Lets Edges serve as a QTest data column.
Q_DECLARE_METATYPE(TabStripGeometry::Edges)

class TabStripTest : public QObject {
    Q_OBJECT

private slots:
    void tabPlaces_data();
    void tabPlaces();
    void pageAreaLeavesTheTabBand();
    void hitTest_data();
    void hitTest();
    void captionPlaces_data();
    void captionPlaces();
    void clicksAndKeys_data();
    void clicksAndKeys();
    void shrinkingBelowTheSelectionReportsIt();
    void outOfRangeStyleAndAlignmentAreIgnored();
    void drawsSelectedAndOtherTabs();
};

void TabStripTest::tabPlaces_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("index");
    QTest::addColumn<Edges>("expected");
    // Edges are left, top, right, bottom, the last two exclusive: a tab spans 61 × 21, so
    // neighbours share a pixel and tab 8 starts at 7 × 60 = 420.
    QTest::newRow("top, first") << 0 << 1 << Edges{0, 0, 61, 21};
    QTest::newRow("top, last ends at 481") << 0 << 8 << Edges{420, 0, 481, 21};
    // Right-aligned bands keep the tab order and shift the row to end at the strip's edge: 489 −
    // 61 = 428 here, and 489 − 481 = 8 for the first tab of style 3.
    QTest::newRow("top from the right, last") << 1 << 8 << Edges{428, 0, 489, 21};
    QTest::newRow("bottom, first") << 2 << 1 << Edges{0, 260, 61, 281};
    QTest::newRow("bottom from the right, first") << 3 << 1 << Edges{8, 260, 69, 281};
    QTest::newRow("left, second") << 4 << 2 << Edges{0, 20, 61, 41};
    QTest::newRow("right, first") << 5 << 1 << Edges{428, 0, 489, 21};
    QTest::newRow("left to the bottom, last") << 6 << 8 << Edges{0, 260, 61, 281};
    // Eight tabs 20 apart span 161 pixels, so a bottom-aligned column starts at 281 − 161 = 120.
    QTest::newRow("right to the bottom, first") << 7 << 1 << Edges{428, 120, 489, 141};
}

void TabStripTest::tabPlaces()
{
    QFETCH(int, style);
    QFETCH(int, index);
    QFETCH(Edges, expected);
    QCOMPARE(tabRect(dialogStrip(style), index), expected);
}

void TabStripTest::pageAreaLeavesTheTabBand()
{
    // The page starts at 20 or 60, not 21 or 61, so the tabs overlap the page by one pixel.
    QCOMPARE(pageArea(dialogStrip(0)), (Edges{0, 20, 489, 281}));
    QCOMPARE(pageArea(dialogStrip(3)), (Edges{0, 0, 489, 261}));
    QCOMPARE(pageArea(dialogStrip(6)), (Edges{60, 0, 489, 281}));
    QCOMPARE(pageArea(dialogStrip(5)), (Edges{0, 0, 429, 281}));
    // The selected tab is open towards the page.
    QCOMPARE(selectedEdges(0), (EdgeSides{true, true, true, false}));
    // Sides read left, top, right, bottom: style 7's right band leaves its left side open, as
    // style 0 leaves its bottom.
    QCOMPARE(selectedEdges(7), (EdgeSides{false, true, true, true}));
}

void TabStripTest::hitTest_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("expected");  // 0: no tab
    QTest::newRow("inside tab 2") << 1 << QPoint(90, 10) << 2;
    // Pixel 60 lies in tab 1 (0 to 61) and tab 2 (60 to 121) and goes to 1; likewise 120 goes to 2
    // rather than 3.
    QTest::newRow("shared edge goes to the lower tab") << 1 << QPoint(60, 10) << 1;
    QTest::newRow("inner right edge of an unselected tab") << 1 << QPoint(120, 10) << 2;
    // Selected, tab 3 (120 to 181) also takes its top row and the pixels just past its right and
    // bottom edges; an unselected tab's top row, as at 200,0, hits nothing.
    QTest::newRow("the selected tab's outer pixel") << 3 << QPoint(120, 0) << 3;
    QTest::newRow("the selected tab's right edge") << 3 << QPoint(181, 21) << 3;
    QTest::newRow("outer pixel of an unselected tab") << 1 << QPoint(200, 0) << 0;
    QTest::newRow("right of the last tab") << 1 << QPoint(485, 10) << 0;
    QTest::newRow("page area") << 1 << QPoint(100, 100) << 0;
}

void TabStripTest::hitTest()
{
    QFETCH(int, selected);
    QFETCH(QPoint, point);
    QFETCH(int, expected);
    // An empty optional, meaning no tab under the point, is read as 0.
    QCOMPARE(TabStripGeometry::hitTest(dialogStrip(), selected, point).value_or(0), expected);
}

void TabStripTest::captionPlaces_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QPoint>("expected");
    // Tab 0,0 to 61,21 (exclusive), caption 20 x 10.
    QTest::newRow("0 top left") << 0 << QPoint(3, 2);
    QTest::newRow("1 top centre") << 1 << QPoint(19, 2);
    QTest::newRow("2 top right") << 2 << QPoint(37, 2);
    QTest::newRow("3 middle left") << 3 << QPoint(3, 4);
    QTest::newRow("4 centred") << 4 << QPoint(19, 4);
    QTest::newRow("8 bottom right") << 8 << QPoint(37, 9);
}

void TabStripTest::captionPlaces()
{
    QFETCH(int, alignment);
    QFETCH(QPoint, expected);
    QCOMPARE(captionPosition({0, 0, 61, 21}, QSize(20, 10), alignment), expected);
}

void TabStripTest::clicksAndKeys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("action");  // "click X" or a key name
    QTest::addColumn<int>("selected");
    QTest::addColumn<Click>("reported");
    // At y = 10, x = 150 falls in tab 3; a click on the tab already selected is reported as well.
    QTest::newRow("click another tab") << 1 << "click 150" << 3 << Click(1, 3);
    QTest::newRow("re-click the selected tab") << 2 << "click 90" << 2 << Click(2, 2);
    // Left and Up report the tab before, Right and Down the one after, even past the ends as 0 or
    // 9, but there the selection stays put.
    QTest::newRow("left on the first tab") << 1 << "Left" << 1 << Click(1, 0);
    QTest::newRow("up on the second tab") << 2 << "Up" << 1 << Click(2, 1);
    QTest::newRow("right on the last tab") << 8 << "Right" << 8 << Click(8, 9);
    QTest::newRow("down moves on") << 4 << "Down" << 5 << Click(4, 5);
}

void TabStripTest::clicksAndKeys()
{
    QFETCH(int, start);
    QFETCH(QString, action);
    QFETCH(int, selected);
    QFETCH(Click, reported);
    TabStrip strip;
    strip.resize(489, 281);
    strip.setTabs(8);
    strip.setTabsWidth(60);
    strip.setSelectedTab(start);
    QSignalSpy clicks(&strip, &TabStrip::tabClick);
    if (action.startsWith(QLatin1String("click")))
        QTest::mouseClick(&strip, Qt::LeftButton, Qt::NoModifier, QPoint(action.mid(6).toInt(), 10));
    else
        QTest::keyClick(&strip, action == QLatin1String("Left")    ? Qt::Key_Left
                                : action == QLatin1String("Up")    ? Qt::Key_Up
                                : action == QLatin1String("Right") ? Qt::Key_Right
                                                                   : Qt::Key_Down);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(lastClick(clicks), reported);
    QCOMPARE(strip.selectedTab(), selected);
}

void TabStripTest::shrinkingBelowTheSelectionReportsIt()
{
    TabStrip strip;
    strip.setTabs(8);
    strip.setSelectedTab(5);
    QSignalSpy clicks(&strip, &TabStrip::tabClick);
    strip.setTabs(6);  // still holds the selection: nothing reported
    QCOMPARE(clicks.size(), 0);
    // Three tabs no longer hold tab 5, so the selection falls to the last tab, 3, and the change
    // is reported as (5, 3).
    strip.setTabs(3);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(lastClick(clicks), Click(5, 3));
    QCOMPARE(strip.selectedTab(), 3);
    // A count of 0 is refused.
    strip.setTabs(0);
    QCOMPARE(strip.tabs(), 3);
    QCOMPARE(strip.caption(3), QString());
}

void TabStripTest::outOfRangeStyleAndAlignmentAreIgnored()
{
    TabStrip strip;
    // Style 8, alignment 9 and style −1 are refused, keeping 3 and 8, so styles run 0 to 7 and
    // alignments 0 to 8.
    strip.setStyle(3);
    strip.setCaptionAlignment(8);
    strip.setStyle(8);
    strip.setCaptionAlignment(9);
    strip.setStyle(-1);
    QCOMPARE(strip.style(), 3);
    QCOMPARE(strip.captionAlignment(), 8);
}

void TabStripTest::drawsSelectedAndOtherTabs()
{
    TabStrip strip;
    strip.resize(489, 281);
    strip.setTabs(8);
    strip.setTabsWidth(60);
    strip.setTabColor(QColor(0x80, 0x80, 0x80));
    strip.setTabColorActive(QColor(0xD4, 0xD0, 0xC8));
    strip.setCaption(1, QString());
    strip.setCaption(2, QString());
    strip.setSelectedTab(1);
    QImage image(strip.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    strip.paint(painter);
    painter.end();
    QCOMPARE(image.pixelColor(30, 15), QColor(0xD4, 0xD0, 0xC8));                  // selected tab, joined to the page
    QCOMPARE(image.pixelColor(100, 15), QColor(0x80, 0x80, 0x80));                 // tab 2 without caption
    QCOMPARE(image.pixelColor(200, 100), QColor(0xD4, 0xD0, 0xC8));                // page area
    QCOMPARE(image.pixelColor(485, 10), strip.palette().color(QPalette::Window));  // beside the last tab
}

ORVELLA_TEST(TabStripTest)
#include "TabStripTest.moc"
