/*
 * Checks CoverLayout::placeOnScreens, which keeps a stored window position when enough of the
 * window shows on one screen and otherwise centres the window on the primary screen. Each row
 * gives a stored position, a window size, the screens, the primary screen and the expected result.
 * The rows pin the rule at 40 pixels across and 40 pixels down on a single screen, or the whole
 * width for a window narrower than that, as the 30 x 30 rows show. Each result is also fed back in
 * to check that the placement is stable.
 */
#include "TestRegistry.h"

#include "desktop/CoverLayout.h"

#include <QtTest>

#include <limits>

namespace {

// A 1920 x 1080 primary screen, a 1280 x 720 one on its right; the cover at factor 1 is 157 x 152.
const QRect kPrimary(0, 0, 1920, 1080);
const QRect kRight(1920, 0, 1280, 720);
// A taller screen to the left of the primary, at negative x.
const QRect kLeft(-1280, 0, 1280, 1024);
const QSize kCover(157, 152);
const QPoint kCentred(881, 464);  // (1920 - 157) / 2, (1080 - 152) / 2

}  // namespace

class CoverLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void placeOnScreens_data();
    void placeOnScreens();
};

void CoverLayoutTest::placeOnScreens_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("primary");
    QTest::addColumn<QPoint>("expected");
    const auto row = [](const char* name, QPoint stored, QSize size, const QList<QRect>& screens, QPoint expected,
                        QRect primary = kPrimary) {
        QTest::newRow(name) << stored << size << screens << primary << expected;
    };
    const QList<QRect> one{kPrimary};
    const QList<QRect> two{kPrimary, kRight};
    // Coordinates at the int limits, where adding the window size does not fit in an int. They
    // must still centre rather than wrap onto a screen.
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();

    row("fully on the screen", QPoint(100, 100), kCover, one, QPoint(100, 100));
    // At 1880, 1920 - 1880 leaves 40 pixels of the 157-wide cover on the screen, which is enough.
    // At 1881, only 39 show.
    row("40 px left on the right", QPoint(1880, 100), kCover, one, QPoint(1880, 100));
    row("39 px left on the right", QPoint(1881, 100), kCover, one, kCentred);
    row("40 px left at the bottom", QPoint(100, 1040), kCover, one, QPoint(100, 1040));
    row("39 px left at the bottom", QPoint(100, 1041), kCover, one, kCentred);
    // At -117, -117 + 157 = 40 pixels show on the left. At the top, -113 + 152 = 39 is too few.
    row("40 px left on the left", QPoint(-117, 100), kCover, one, QPoint(-117, 100));
    row("39 px left on the left", QPoint(-118, 100), kCover, one, kCentred);
    row("39 px left at the top", QPoint(100, -113), kCover, one, kCentred);
    // Enough pixels across is not enough on its own: both directions need 40.
    row("40 px across but 39 down", QPoint(1880, 1041), kCover, one, kCentred);
    row("on the second monitor", QPoint(2500, 300), kCover, two, QPoint(2500, 300));
    row("second monitor unplugged", QPoint(2500, 300), kCover, one, kCentred);
    row("left monitor present", QPoint(-900, 200), kCover, QList<QRect>{kLeft, kPrimary}, QPoint(-900, 200));
    row("left monitor unplugged", QPoint(-900, 200), kCover, one, kCentred);
    // 20 px across on the primary, 20 px down on the right one: neither screen shows enough by itself.
    row("split too thinly between two", QPoint(1900, 700), kCover, two, kCentred);
    // x 2500 falls within the right screen's width, but y 800 is past its 720 rows, and the
    // primary does not reach x 2500.
    row("below the shorter monitor", QPoint(2500, 800), kCover, two, kCentred);
    row("huge", QPoint(big - 10, big - 10), kCover, one, kCentred);
    row("huge across only", QPoint(big, 100), kCover, one, kCentred);
    row("hugely negative", QPoint(small, small), kCover, one, kCentred);
    row("small window shows whole", QPoint(1890, 100), QSize(30, 30), one, QPoint(1890, 100));
    // At 1890 the 30-wide window shows in full. At 1891 only 29 pixels show, so it centres at
    // (1920 - 30) / 2, (1080 - 30) / 2 = 945, 525.
    row("small window cut", QPoint(1891, 100), QSize(30, 30), one, QPoint(945, 525));
    // Centring uses the primary's own origin: 1920 + (1280 - 157) / 2 = 2481, with the half pixel
    // dropped, and (720 - 152) / 2 = 284.
    row("centred on a primary screen off the origin", QPoint(2500, 800), kCover, two, QPoint(2481, 284), kRight);
    // With no screens given, the stored place is returned unchanged.
    row("no screen known", QPoint(5000, 5000), kCover, QList<QRect>{}, QPoint(5000, 5000));
}

void CoverLayoutTest::placeOnScreens()
{
    QFETCH(QPoint, stored);
    QFETCH(QSize, size);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, primary);
    QFETCH(QPoint, expected);
    QCOMPARE(CoverLayout::placeOnScreens(stored, size, screens, primary), expected);
    // The centred place always stands, so a second start keeps it.
    if (!screens.isEmpty())
        QCOMPARE(CoverLayout::placeOnScreens(expected, size, screens, primary), expected);
}

ORVELLA_TEST(CoverLayoutTest)
#include "CoverLayoutTest.moc"
