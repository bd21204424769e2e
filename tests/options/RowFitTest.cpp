/*
 * Checks against worked numbers two sizing helpers: RowFit::fit, which moves controls right so
 * that a wide control pushes the ones after it in its row, and TabStripGeometry's fitted tab width
 * and height.
 */
#include "TestRegistry.h"

#include "options/RowFit.h"
#include "options/TabStripGeometry.h"

#include <QtTest>

using Items = std::vector<RowFit::Item>;
using Places = std::vector<RowFit::Place>;
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(Places)

class RowFitTest : public QObject {
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void tabsWidth_data();
    void tabsWidth();
};

void RowFitTest::rows_data()
{
    QTest::addColumn<Items>("items");  // left, top, width, height, stretch; gap 6, container 400 wide
    QTest::addColumn<Places>("places");
    QTest::newRow("room enough: nothing moves") << Items{{0, 0, 50, 20}, {80, 0, 50, 20}} << Places{{0, 50}, {80, 50}};
    QTest::newRow("a wide caption pushes the next control")
        << Items{{0, 0, 100, 20}, {80, 0, 50, 20}} << Places{{0, 100}, {106, 50}};
    // The second control now ends at 106 + 50 = 156, so the third, at 140, moves to 156 + 6 = 162.
    QTest::newRow("the push runs along the row")
        << Items{{0, 0, 100, 20}, {80, 0, 50, 20}, {140, 0, 30, 20}} << Places{{0, 100}, {106, 50}, {162, 30}};
    QTest::newRow("a column moves as one")
        << Items{{0, 0, 100, 20}, {80, 0, 50, 20}, {80, 30, 50, 20}} << Places{{0, 100}, {106, 50}, {106, 50}};
    QTest::newRow("other rows stay") << Items{{0, 0, 100, 20}, {90, 30, 50, 20}} << Places{{0, 100}, {90, 50}};
    QTest::newRow("rows meet where heights overlap")
        << Items{{0, 0, 100, 20}, {90, 19, 50, 20}} << Places{{0, 100}, {106, 50}};
    // The text box keeps its right edge at 80 + 200 = 280, so once moved to 106 its width becomes
    // 174.
    QTest::newRow("a text box gives up width, not its right edge")
        << Items{{0, 0, 100, 20}, {80, 0, 200, 20, true}} << Places{{0, 100}, {106, 174}};
    QTest::newRow("a text box stays inside its container") << Items{{100, 0, 350, 20, true}} << Places{{100, 300}};
    // At 390 + 6 = 396 the text box keeps a width of 24, though that ends past the 400-pixel
    // container.
    QTest::newRow("a squeezed text box stays usable")
        << Items{{0, 0, 390, 20}, {80, 0, 100, 20, true}} << Places{{0, 390}, {396, 24}};
}

void RowFitTest::rows()
{
    QFETCH(Items, items);
    QFETCH(Places, places);
    QCOMPARE(RowFit::fit(items, 6, 400), places);
}

void RowFitTest::tabsWidth_data()
{
    QTest::addColumn<int>("design");
    QTest::addColumn<int>("widest");
    // Expected widths match the widest caption plus twice the padding, held at least at the design
    // and at most at 489 / 8 = 61 whole pixels: 55 + 6 = 61, while 76 and a design of 90 are both
    // cut to 61.
    QTest::addColumn<int>("expected");  // padding 3, a strip of 489 pixels with 8 tabs
    QTest::newRow("captions fit the design") << 60 << 50 << 60;
    QTest::newRow("a wider caption widens every tab") << 60 << 55 << 61;
    QTest::newRow("no wider than the strip holds") << 60 << 70 << 61;
    QTest::newRow("the design grown with the dpi") << 90 << 50 << 61;
}

void RowFitTest::tabsWidth()
{
    QFETCH(int, design);
    QFETCH(int, widest);
    QFETCH(int, expected);
    QCOMPARE(TabStripGeometry::fittedTabsWidth(design, widest, 3, 489, 8), expected);
    // Heights follow suit: 12 + 2 × 2 = 16 keeps the design's 20, and 19 + 4 = 23 grows past it.
    QCOMPARE(TabStripGeometry::fittedTabsHeight(20, 12, 2), 20);
    QCOMPARE(TabStripGeometry::fittedTabsHeight(20, 19, 2), 23);
}

ORVELLA_TEST(RowFitTest)
#include "RowFitTest.moc"
