/*
 * Tests LabelFormat on a bare widget holding four named labels. formatLabels reads font and colour
 * settings from the test platform's store and applies them to those labels, and colorFromText
 * turns a stored number into a colour. Each test writes settings through Schema first, then reads
 * fonts and WindowText palette colours back from the labels. A faulty value must fall back to its
 * default without a message box and leave one error-log line; tp.state.loggedSettingFaults is
 * passed to every call, carrying what was already logged. A window lacking the labels must give a
 * message box.
 */
#include "FakePorts.h"
#include "TestRegistry.h"

#include "notifier/LabelFormat.h"
#include "settings/Schema.h"
#include "platform/OrvError.h"

#include <QFile>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

// A window with the four labels the routine addresses by name.
struct LabelledWindow {
    // Each label is a child of window, so the QWidget member deletes them along with itself.
    LabelledWindow()
    {
        for (const char* name : {"lblTitle", "lblTitleSha", "lblArtist", "lblArtistSha"}) {
            auto* label = new QLabel(&window);
            label->setObjectName(QLatin1String(name));
        }
    }
    // findChild gives null for any name the constructor did not make, so only those four names may
    // be passed.
    QLabel& operator[](const char* name) { return *window.findChild<QLabel*>(QLatin1String(name)); }
    QWidget window;
};

QColor colorOf(QLabel& label)
{
    return label.palette().color(QPalette::WindowText);
}

QString errorLog(const TestPlatform& tp)
{
    // Returns an empty string when no log file exists yet; the tests cannot tell that apart from
    // an empty log.
    QFile file(tp.dir.filePath(QStringLiteral("ErrorLog.txt")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class FormatLabelsTest : public QObject {
    Q_OBJECT

private slots:
    void defaultsWithoutAnySetting();
    void plainItalicTitle();
    void artistShadowKeepsItsDefault();
    void storedColoursAreBlueGreenRed_data();
    void storedColoursAreBlueGreenRed();
    void badNumbersFallBackToTheirDefaults_data();
    void badNumbersFallBackToTheirDefaults();
    void windowWithoutLabelsIsLogged();
};

void FormatLabelsTest::defaultsWithoutAnySetting()
{
    TestPlatform tp;
    LabelledWindow w;
    // Nothing has been written to the store, so every value must come out as its default.
    LabelFormat::formatLabels(tp.platform, tp.state.loggedSettingFaults, w.window);

    for (const char* name : {"lblTitle", "lblTitleSha"}) {
        QCOMPARE(w[name].font().family(), QStringLiteral("Arial"));
        QCOMPARE(w[name].font().pointSizeF(), 8.0);
        QVERIFY(w[name].font().bold());
        QVERIFY(!w[name].font().italic());
    }
    for (const char* name : {"lblArtist", "lblArtistSha"}) {
        QCOMPARE(w[name].font().family(), QStringLiteral("Arial"));
        QCOMPARE(w[name].font().pointSizeF(), 7.0);
        QVERIFY(w[name].font().bold());
        QVERIFY(!w[name].font().italic());
    }
    QCOMPARE(colorOf(w["lblTitle"]), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(colorOf(w["lblArtist"]), QColor(0xFF, 0xFF, 0xFF));
    QCOMPARE(colorOf(w["lblTitleSha"]), QColor(0x40, 0x00, 0x40));
    QCOMPARE(colorOf(w["lblArtistSha"]), QColor(0x40, 0x00, 0x40));
    // An empty store shows no message box.
    QVERIFY(tp.messages.shown.empty());
}

void FormatLabelsTest::plainItalicTitle()
{
    TestPlatform tp;
    Schema::write(*tp.store, Schema::TitleBold, QStringLiteral("0"));
    Schema::write(*tp.store, Schema::TitleItalic, QStringLiteral("1"));
    Schema::write(*tp.store, Schema::ArtistItalic, QStringLiteral("yes"));
    LabelledWindow w;
    LabelFormat::formatLabels(tp.platform, tp.state.loggedSettingFaults, w.window);
    for (const char* name : {"lblTitle", "lblTitleSha"}) {
        QVERIFY(!w[name].font().bold());
        QVERIFY(w[name].font().italic());
    }
    // Italic only for exactly "1".
    QVERIFY(!w["lblArtist"].font().italic());
    // TitleBold was written, but artist bold was not, so the artist keeps its bold default.
    QVERIFY(w["lblArtist"].font().bold());
}

void FormatLabelsTest::artistShadowKeepsItsDefault()
{
    TestPlatform tp;
    // In blue-green-red order, 255 is pure red. Only the title shadow follows ShadowColor; the
    // artist shadow has its own setting, ShadowColorArt.
    Schema::write(*tp.store, Schema::ShadowColor, QStringLiteral("255"));
    Schema::write(*tp.store, Schema::ArtistFont, QStringLiteral("DejaVu Serif"));
    Schema::write(*tp.store, Schema::ArtistFontSize, QStringLiteral("11"));
    LabelledWindow w;
    LabelFormat::formatLabels(tp.platform, tp.state.loggedSettingFaults, w.window);
    QCOMPARE(colorOf(w["lblTitleSha"]), QColor(255, 0, 0));
    QCOMPARE(colorOf(w["lblArtistSha"]), QColor(0x40, 0x00, 0x40));
    // The shadow always has its text label's font.
    QCOMPARE(w["lblArtistSha"].font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(w["lblArtistSha"].font().pointSizeF(), 11.0);
}

void FormatLabelsTest::storedColoursAreBlueGreenRed_data()
{
    QTest::addColumn<QString>("text");
    // Red is in the low byte, green in the middle byte and blue in the high byte. For example,
    // 65280 = 0x00FF00 is green, 16711680 = 0xFF0000 is blue, and 12632256 = 0xC0C0C0 gives 192 in
    // each part.
    QTest::addColumn<QColor>("color");
    QTest::newRow("red") << QStringLiteral("255") << QColor(255, 0, 0);
    QTest::newRow("green") << QStringLiteral("65280") << QColor(0, 255, 0);
    QTest::newRow("blue") << QStringLiteral("16711680") << QColor(0, 0, 255);
    QTest::newRow("silver") << QStringLiteral("12632256") << QColor(192, 192, 192);
    QTest::newRow("black") << QStringLiteral("0") << QColor(0, 0, 0);
}

void FormatLabelsTest::storedColoursAreBlueGreenRed()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QCOMPARE(LabelFormat::colorFromText(text), color);
}

void FormatLabelsTest::badNumbersFallBackToTheirDefaults_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("number");
    // Rows whose text does not read as a number expect "13". The rows holding a number that is
    // negative, zero or too large expect "380".
    QTest::newRow("title size") << QStringLiteral("TitleFontSize") << QStringLiteral("big") << QStringLiteral("13");
    QTest::newRow("title colour") << QStringLiteral("TitleColor") << QStringLiteral("silver") << QStringLiteral("13");
    QTest::newRow("web colour") << QStringLiteral("TitleColor") << QStringLiteral("#FF0000") << QStringLiteral("13");
    QTest::newRow("negative colour") << QStringLiteral("TitleColor") << QStringLiteral("-5") << QStringLiteral("380");
    QTest::newRow("zero size") << QStringLiteral("TitleFontSize") << QStringLiteral("0") << QStringLiteral("380");
    QTest::newRow("artist size") << QStringLiteral("ArtistFontSize") << QStringLiteral("7pt") << QStringLiteral("13");
    // 16777216 is 2^24, one more than the largest 24-bit colour 0xFFFFFF.
    QTest::newRow("colour beyond 24 bits")
        << QStringLiteral("ArtistColor") << QStringLiteral("16777216") << QStringLiteral("380");
    QTest::newRow("title shadow colour") << QStringLiteral("ShadowColor") << QStringLiteral("1e99")
                                         << QStringLiteral("380");
    QTest::newRow("artist shadow colour")
        << QStringLiteral("ShadowColorArt") << QStringLiteral("purple") << QStringLiteral("13");
}

void FormatLabelsTest::badNumbersFallBackToTheirDefaults()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QString, number);
    TestPlatform tp;
    // Every value starts valid and away from its default, so any default seen below can only come
    // from the row's bad text.
    Schema::write(*tp.store, Schema::TitleFont, QStringLiteral("DejaVu Serif"));
    Schema::write(*tp.store, Schema::TitleFontSize, QStringLiteral("12"));
    Schema::write(*tp.store, Schema::TitleColor, QStringLiteral("65280"));
    Schema::write(*tp.store, Schema::ArtistFont, QStringLiteral("DejaVu Sans Mono"));
    Schema::write(*tp.store, Schema::ArtistFontSize, QStringLiteral("10"));
    Schema::write(*tp.store, Schema::ArtistColor, QStringLiteral("16711680"));
    Schema::write(*tp.store, Schema::ShadowColor, QStringLiteral("255"));
    Schema::write(*tp.store, Schema::ShadowColorArt, QStringLiteral("255"));
    // Finds the row's setting by its schema name and overwrites it with the bad text.
    for (const Schema::Value& value : Schema::kAll)
        if (name == QLatin1String(value.name))
            Schema::write(*tp.store, value, stored);

    LabelledWindow w;
    LabelFormat::formatLabels(tp.platform, tp.state.loggedSettingFaults, w.window);

    // Every other value is applied; the bad one gives its default.
    const bool bad[] = {name == "TitleFontSize", name == "TitleColor",  name == "ArtistFontSize",
                        name == "ArtistColor",   name == "ShadowColor", name == "ShadowColorArt"};
    QCOMPARE(w["lblTitle"].font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(w["lblArtistSha"].font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(w["lblTitleSha"].font().pointSizeF(), bad[0] ? 8.0 : 12.0);
    QCOMPARE(colorOf(w["lblTitle"]), bad[1] ? QColor(0xC0, 0xC0, 0xC0) : QColor(0, 255, 0));
    QCOMPARE(w["lblArtist"].font().pointSizeF(), bad[2] ? 7.0 : 10.0);
    QCOMPARE(colorOf(w["lblArtist"]), bad[3] ? QColor(255, 255, 255) : QColor(0, 0, 255));
    QCOMPARE(colorOf(w["lblTitleSha"]), bad[4] ? QColor(0x40, 0, 0x40) : QColor(255, 0, 0));
    QCOMPARE(colorOf(w["lblArtistSha"]), bad[5] ? QColor(0x40, 0, 0x40) : QColor(255, 0, 0));

    // No box; one line in the error log, and no second one for the same text at the next notifier.
    LabelFormat::formatLabels(tp.platform, tp.state.loggedSettingFaults, w.window);
    QVERIFY(tp.messages.shown.empty());
    // Log lines end in CRLF; SkipEmptyParts drops the empty piece after the last line.
    const QStringList lines = errorLog(tp).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.front().contains(QStringLiteral("\"modFormatLabels\",\"FormatLabels\"")), qPrintable(lines.front()));
    QVERIFY(lines.front().contains(QLatin1Char('"') + number + QLatin1Char('"')));
    QVERIFY(lines.front().contains(name + QLatin1Char('=') + stored));

    // Another bad text for the same setting is a new fault.
    for (const Schema::Value& value : Schema::kAll)
        if (name == QLatin1String(value.name))
            Schema::write(*tp.store, value, QStringLiteral("x") + stored);
    // The "x" prefix keeps the text bad but different, so it must be logged as a second line.
    LabelFormat::formatLabels(tp.platform, tp.state.loggedSettingFaults, w.window);
    QCOMPARE(errorLog(tp).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 2);
}

void FormatLabelsTest::windowWithoutLabelsIsLogged()
{
    TestPlatform tp;
    QWidget bare;
    // A plain widget has none of the four labels. This is the only case here expected to raise a
    // message box as well as write to the log.
    LabelFormat::formatLabels(tp.platform, tp.state.loggedSettingFaults, bare);
    QCOMPARE(tp.messages.shown.size(), std::size_t{1});
    QVERIFY(errorLog(tp).contains(QStringLiteral("\"modFormatLabels\"")));
}

ORVELLA_TEST(FormatLabelsTest)
#include "FormatLabelsTest.moc"
