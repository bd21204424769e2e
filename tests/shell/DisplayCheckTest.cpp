// The check before Qt starts: which platform and display Qt will use, and the sentence for a missing or
// unusable X display instead of Qt's abort.
#include "TestRegistry.h"

#include "platform/DisplayCheck.h"

#include <QtTest>

// Each `*_data` slot fills a table, and QtTest runs every row of it through the slot of the same
// name.
class DisplayCheckTest : public QObject {
    Q_OBJECT
private slots:
    void platformName_data();
    void platformName();
    void displayName_data();
    void displayName();
    void problem_data();
    void problem();
    void unusableDisplayIsRefused();
};

// The rows give the rules for the platform. A `-platform` or `--platform` argument that has a
// value beats the variable. From the variable, only the part before `:` or `;` counts, so
// `xcb:nograb` gives `xcb` and `wayland;xcb` gives `wayland`.
void DisplayCheckTest::platformName_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("expected");
    const QStringList bare{"orvella"};
    QTest::newRow("variable") << bare << "offscreen"
                              << "offscreen";
    QTest::newRow("with options") << bare << "xcb:nograb"
                                  << "xcb";
    QTest::newRow("a list: the first") << bare << "wayland;xcb"
                                       << "wayland";
    QTest::newRow("argument wins") << QStringList{"orvella", "-platform", "offscreen"} << "xcb"
                                   << "offscreen";
    QTest::newRow("double dash") << QStringList{"orvella", "--platform", "minimal"} << ""
                                 << "minimal";
    // `-platform` is the last argument here, so there is no value to take, and the variable's
    // `offscreen` is used.
    QTest::newRow("argument without value") << QStringList{"orvella", "-platform"} << "offscreen"
                                            << "offscreen";
#ifdef Q_OS_LINUX
    // Only on Linux does an empty variable with no argument fall back to `xcb`. Other systems have
    // no row for this case.
    QTest::newRow("unset: xcb") << bare << ""
                                << "xcb";
#endif
}

void DisplayCheckTest::platformName()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(QString, expected);
    QCOMPARE(DisplayCheck::platformName(arguments, variable), expected);
}

// The display follows the same order: a `-display` argument beats the variable, and with neither
// set the answer is an empty string.
void DisplayCheckTest::displayName_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("variable") << QStringList{"orvella"} << ":0"
                              << ":0";
    QTest::newRow("argument wins") << QStringList{"orvella", "-display", ":7"} << ":0"
                                   << ":7";
    QTest::newRow("none") << QStringList{"orvella"} << ""
                          << "";
}

void DisplayCheckTest::displayName()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(QString, expected);
    QCOMPARE(DisplayCheck::displayName(arguments, variable), expected);
}

// The `asked` column says whether the connect callback has to be called. Only `xcb` with a
// non-empty display is tried. An empty display gives the `DISPLAY is not set` sentence without
// trying, and other platforms get an empty answer with no call.
void DisplayCheckTest::problem_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("asked");
    QTest::newRow("no display") << "xcb"
                                << ""
                                << ""
                                << "Orvella needs an X11 display: DISPLAY is not set" << false;
    // The callback's refusal text is placed after `Orvella needs an X11 display: `.
    QTest::newRow("display refuses") << "xcb"
                                     << ":9"
                                     << "could not connect to display :9"
                                     << "Orvella needs an X11 display: could not connect to display :9" << true;
    QTest::newRow("display answers") << "xcb"
                                     << ":0"
                                     << ""
                                     << "" << true;
    QTest::newRow("offscreen needs none") << "offscreen"
                                          << ""
                                          << ""
                                          << "" << false;
    QTest::newRow("wayland is not ours to check") << "wayland"
                                                  << ""
                                                  << ""
                                                  << "" << false;
}

void DisplayCheckTest::problem()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, refusal);
    QFETCH(QString, expected);
    QFETCH(bool, asked);
    QStringList calls;
    // This fake connection records each display name it is asked for. It answers with the row's
    // refusal, and an empty refusal stands for a display that answered.
    const auto connect = [&](const QString& name) {
        calls << name;
        return refusal;
    };
    QCOMPARE(DisplayCheck::problem(platform, display, connect), expected);
    // The check requires exactly one call with the row's display name when `asked` is set, and no
    // call at all otherwise.
    QCOMPARE(calls, asked ? QStringList{display} : QStringList());
}

void DisplayCheckTest::unusableDisplayIsRefused()
{
#ifdef Q_OS_LINUX
    // A display number no X server listens on: the real connection attempt fails and says so.
    QCOMPARE(DisplayCheck::connectError(QStringLiteral(":65000")),
             QStringLiteral("could not connect to display :65000"));
#else
    QSKIP("X11 only");
#endif
}

ORVELLA_TEST(DisplayCheckTest)
#include "DisplayCheckTest.moc"
