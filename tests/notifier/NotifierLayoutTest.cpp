/*
 * Checks NotifierLayout's free functions without creating any window. These functions turn the
 * case factor, twips per pixel, label heights and setting texts into sizes, positions, display
 * times, shortened captions and the tray balloon's content. Every geometry call gets 15 twips per
 * pixel, and all expected numbers come from that. Positions chain together: caseRectFromCover
 * gives the case rectangle, backPos puts the background above or below it at backPictureHeight,
 * and labelPos offsets the text window from the background's corner.
 */
#include "TestRegistry.h"

#include "notifier/NotifierLayout.h"

#include <QLocale>
#include <climits>
#include <QtTest>

using namespace NotifierLayout;

// The notifier's geometry and rules on plain numbers, at 96 dpi (15 twips per pixel).
class NotifierLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void widthsFollowTheCaseFactor_data();
    void widthsFollowTheCaseFactor();
    void backgroundAgainstTheCase_data();
    void backgroundAgainstTheCase();
    void textWindowOverTheBackground_data();
    void textWindowOverTheBackground();
    void labelLayoutPutsShadowsOnePixelRightAndDown();
    void displayTime_data();
    void displayTime();
    void shortenCaption_data();
    void shortenCaption();
    void numbersAndDatesAreRecognised_data();
    void numbersAndDatesAreRecognised();
    void balloonRule_data();
    void balloonRule();
};

void NotifierLayoutTest::widthsFollowTheCaseFactor_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("caseWidth");
    QTest::addColumn<int>("backLabelWidth");
    QTest::addColumn<int>("labelWidth");
    // At factor 1 the case is 199 px wide. In every row, both label widths are 33 px less than the
    // case width.
    QTest::newRow("1") << 1.0 << 199 << 166 << 166;
    // The row name records the twip value before rounding: 2686.5 rounds to 2686, and 2686 / 15 ≈
    // 179.07, which gives 179.
    QTest::newRow("0.9 (2686.5 rounds to even)") << 0.9 << 179 << 146 << 146;
    QTest::newRow("0.8") << 0.8 << 159 << 126 << 126;
    QTest::newRow("0.7 (2089.5 rounds to even)") << 0.7 << 139 << 106 << 106;
    QTest::newRow("0.6") << 0.6 << 119 << 86 << 86;
}

void NotifierLayoutTest::widthsFollowTheCaseFactor()
{
    QFETCH(int, caseWidth);
    QFETCH(int, backLabelWidth);
    QFETCH(int, labelWidth);
    QFETCH(double, factor);
    QCOMPARE(caseWidthPixels(factor, 15), caseWidth);
    QCOMPARE(backLabelWidthPixels(factor, 15), backLabelWidth);
    // Both windows' labels are equally wide, so the measured text is the shown text.
    QCOMPARE(labelWidthPixels(factor, 15), labelWidth);
}

void NotifierLayoutTest::backgroundAgainstTheCase_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("hasArtist");
    QTest::addColumn<bool>("topCase");
    QTest::addColumn<QPoint>("backPos");
    QTest::addColumn<int>("pictureHeight");
    // Cover at (400, 300); titles 14 px high, artist lines 12 px high.
    // f = 1: case (370, 291), 199 x 176.  f = 0.6: case (382, 295), 119 x 106.
    QTest::newRow("f 1, below") << 1.0 << true << false << QPoint(370, 467) << 56;
    // Above the case, the background's bottom edge meets the case's top, so y is 291 less the
    // picture height.
    QTest::newRow("f 1, above") << 1.0 << true << true << QPoint(370, 291 - 56) << 56;
    // Paused songs have no artist line, so the height is 34 = 14 + 20.
    QTest::newRow("f 1, paused, below") << 1.0 << false << false << QPoint(370, 467) << 34;
    QTest::newRow("f 1, paused, above") << 1.0 << false << true << QPoint(370, 291 - 34) << 34;
    // At 0.6: 295 + 106 = 401, and x follows the smaller case's left edge, 382.
    QTest::newRow("f 0.6, below") << 0.6 << true << false << QPoint(382, 401) << 56;
    QTest::newRow("f 0.6, above") << 0.6 << true << true << QPoint(382, 295 - 56) << 56;
}

void NotifierLayoutTest::backgroundAgainstTheCase()
{
    QFETCH(int, pictureHeight);
    QFETCH(bool, topCase);
    QFETCH(QPoint, backPos);
    QFETCH(double, factor);
    QFETCH(bool, hasArtist);
    const QRect caseRect = caseRectFromCover(QPoint(400, 300), factor, 15);
    const int height = backPictureHeight(14, 12, hasArtist);
    QCOMPARE(height, pictureHeight);
    QCOMPARE(NotifierLayout::backPos(caseRect, height, topCase), backPos);
}

void NotifierLayoutTest::textWindowOverTheBackground_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("hasArtist");
    QTest::addColumn<QPoint>("offset");
    // Only the background's top-left corner is passed in; the text window is expected at that
    // corner plus the offset.
    QTest::newRow("f 1") << 1.0 << true << QPoint(13, 10);
    // 100 twips at 15 per pixel is 6.67, which is expected as 7 pixels.
    QTest::newRow("f 1, paused: 100 twips down") << 1.0 << false << QPoint(13, 7);
    QTest::newRow("f 0.6") << 0.6 << true << QPoint(8, 6);
    QTest::newRow("f 0.6, paused") << 0.6 << false << QPoint(8, 4);
}

void NotifierLayoutTest::textWindowOverTheBackground()
{
    QFETCH(bool, hasArtist);
    QFETCH(QPoint, offset);
    QFETCH(double, factor);
    const QPoint back(370, 467);
    QCOMPARE(labelPos(back, hasArtist, factor, 15), back + offset);
}

void NotifierLayoutTest::labelLayoutPutsShadowsOnePixelRightAndDown()
{
    // Arguments are label width 166, title height 14, artist height 12 and 15 twips per pixel. The
    // title starts 4 px in from the left and top.
    const LabelLayout layout = layOutLabels(166, 14, 12, 15);
    QCOMPARE(layout.title, QRect(4, 4, 166, 14));
    QCOMPARE(layout.titleSha, layout.title.translated(1, 1));
    // 60 + 14 px + 20 twips: the artist line starts 5 pixels below the title's top edge plus its height.
    QCOMPARE(layout.artist, QRect(4, 19, 166, 12));
    QCOMPARE(layout.artistSha, layout.artist.translated(1, 1));
    QCOMPARE(layout.window, QSize(173, 38));

    // A title wrapped onto three lines moves the artist down and makes the window taller.
    const LabelLayout wrapped = layOutLabels(166, 42, 12, 15);
    QCOMPARE(wrapped.artist.top(), 47);
    QCOMPARE(wrapped.window.height(), 66);
}

void NotifierLayoutTest::displayTime_data()
{
    QTest::addColumn<QString>("interval");
    QTest::addColumn<int>("ms");
    // The interval is in seconds. Empty, unreadable, zero and negative texts give the 6000 ms
    // default, and a value too big for an int is clamped to INT_MAX.
    QTest::newRow("empty") << QString() << 6000;
    QTest::newRow("10") << QStringLiteral("10") << 10000;
    QTest::newRow("1") << QStringLiteral("1") << 1000;
    QTest::newRow("fraction") << QStringLiteral("1.5") << 1500;
    QTest::newRow("spaces") << QStringLiteral(" 7 ") << 7000;
    QTest::newRow("garbled") << QStringLiteral("abc") << 6000;
    QTest::newRow("zero") << QStringLiteral("0") << 6000;
    QTest::newRow("negative") << QStringLiteral("-3") << 6000;
    QTest::newRow("huge") << QStringLiteral("1e12") << INT_MAX;
}

void NotifierLayoutTest::displayTime()
{
    QFETCH(QString, interval);
    QFETCH(int, ms);
    QCOMPARE(displayTimeMs(interval), ms);
}

void NotifierLayoutTest::shortenCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<QString>("shown");
    // Every character is 10 pixels wide.
    QTest::newRow("fits") << QStringLiteral("Hello") << 50 << QStringLiteral("Hello");
    // "Hel..." is six characters, 60 px, the longest that fits; a seventh character would need 70.
    QTest::newRow("longest beginning that fits") << QStringLiteral("Hello World") << 60 << QStringLiteral("Hel...");
    // "Hello W..." is 100 px; one more character would need 110, which is above 109.
    QTest::newRow("one under") << QStringLiteral("Hello World") << 109 << QStringLiteral("Hello W...");
    // When not even one character plus the dots fits, one character is kept anyway.
    QTest::newRow("nothing fits: one character and dots") << QStringLiteral("Hello") << 5 << QStringLiteral("H...");
    // A single-character text comes back whole, even when it is wider than the limit.
    QTest::newRow("single character stays") << QStringLiteral("X") << 5 << QStringLiteral("X");
    QTest::newRow("empty") << QString() << 0 << QString();
}

void NotifierLayoutTest::shortenCaption()
{
    QFETCH(QString, text);
    QFETCH(int, maxWidth);
    QFETCH(QString, shown);
    // Every character is ten pixels wide, so expected results can be worked out by counting
    // characters.
    const auto width = [](const QString& candidate) { return static_cast<int>(candidate.size()) * 10; };
    QCOMPARE(NotifierLayout::shortenCaption(text, maxWidth, width), shown);
}

void NotifierLayoutTest::numbersAndDatesAreRecognised_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numberOrDate");
    QTest::newRow("year") << QStringLiteral("1999") << true;
    QTest::newRow("decimal") << QStringLiteral("3.14") << true;
    QTest::newRow("negative") << QStringLiteral("-42") << true;
    QTest::newRow("grouped") << QStringLiteral("1,000,000") << true;
    QTest::newRow("US date") << QStringLiteral("12/25/1999") << true;
    QTest::newRow("ISO date") << QStringLiteral("2004-05-06") << true;
    QTest::newRow("month and year") << QStringLiteral("March 2004") << true;
    QTest::newRow("time") << QStringLiteral("10:30") << true;
    QTest::newRow("title") << QStringLiteral("Hello World") << false;
    // The whole text must read as a number or date; a leading year alone does not make it one.
    QTest::newRow("title with a year") << QStringLiteral("1999 Remix") << false;
    QTest::newRow("paused") << QStringLiteral("Paused") << false;
    QTest::newRow("empty") << QString() << false;
}

void NotifierLayoutTest::numbersAndDatesAreRecognised()
{
    QFETCH(QString, text);
    QFETCH(bool, numberOrDate);
    // The US locale fixes the comma grouping and the date order; "12/25/1999" can only be read
    // month first.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(isNumberOrDate(text, us), numberOrDate);
}

void NotifierLayoutTest::balloonRule_data()
{
    QTest::addColumn<QString>("tray");
    QTest::addColumn<bool>("coverClick");
    QTest::addColumn<QString>("coverArtist");
    QTest::addColumn<bool>("show");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<bool>("clickAfter");
    // The columns are the tray setting text and the cover-click flag before the call, the cover's
    // artist, and then the expected show flag, title, artist and click flag after the call.
    QTest::newRow("tray empty") << QString() << false << QStringLiteral("A && B") << false << QString() << QString()
                                << false;
    // With the tray off there is no balloon and the click is kept. In the next row the tray is on,
    // so the click suppresses the balloon and is used up.
    QTest::newRow("tray off") << QStringLiteral("0") << true << QStringLiteral("A && B") << false << QString()
                              << QString() << true;
    QTest::newRow("cover click used up") << QStringLiteral("1") << true << QStringLiteral("A && B") << false
                                         << QString() << QString() << false;
    // With a cover artist, the balloon shows the song's title and artist, each "&&" turned into a
    // single "&".
    QTest::newRow("song parts, & single") << QStringLiteral("1") << false << QStringLiteral("A && B") << true
                                          << QStringLiteral("Rock & Roll") << QStringLiteral("A & B") << false;
    // Without a cover artist, the balloon shows the cover's title with an empty artist.
    QTest::newRow("no artist: cover title")
        << QStringLiteral("1") << false << QString() << true << QStringLiteral("Jack & Jill") << QString() << false;
}

void NotifierLayoutTest::balloonRule()
{
    QFETCH(QString, tray);
    QFETCH(QString, coverArtist);
    QFETCH(bool, show);
    QFETCH(QString, title);
    QFETCH(QString, artist);
    QFETCH(bool, clickAfter);
    QFETCH(bool, coverClick);
    // The arguments are the tray flag, coverClick, the cover's title and artist, then the song's
    // artist and title. coverClick is compared after the call, so balloonFor is expected to change
    // it in place.
    const Balloon balloon = balloonFor(tray == QLatin1String("1"), coverClick, QStringLiteral("Jack && Jill"),
                                       coverArtist, QStringLiteral("A && B"), QStringLiteral("Rock && Roll"));
    QCOMPARE(balloon.show, show);
    QCOMPARE(balloon.title, title);
    QCOMPARE(balloon.artist, artist);
    QCOMPARE(coverClick, clickAfter);
}

ORVELLA_TEST(NotifierLayoutTest)
#include "NotifierLayoutTest.moc"
