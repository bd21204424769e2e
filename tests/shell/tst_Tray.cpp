/*
 * Tests the tray side of the program through the tray fixture's fake ports. It covers the text
 * shown for a song, the choice between a balloon and a tooltip made by the Balloon setting, and
 * the cuts to width. It also covers the icon's life with AppStartup, clicks on the icon and
 * balloon, and the tray menu's entries and what each does. Settings are written to the fake store
 * before loadIni so that the load reads them. Menu handlers run later through the event loop, so
 * their effects are awaited with QTRY. A bare TestPlatform with no startup window loaded stands
 * for a tray whose icon is not up.
 */
#include "FakePorts.h"
#include "TestRegistry.h"
#include "tst_TrayFixture.h"

#include "settings/Schema.h"
#include "app/TrayActions.h"
#include "player/PlayerControl.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QtTest>

namespace {

const QString kTitle = QStringLiteral("Song Title");
const QString kArtist = QStringLiteral("Some Artist");

// Lists each entry's text, with "-" for a separator, so a whole menu compares as one list.
QStringList captionsOf(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* entry : menu->actions())
        captions << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    return captions;
}

// Looks the action up by object name among the menu's children; the result is null when no child
// has that name.
QAction* entry(const QMenu* menu, const char* name)
{
    return menu->findChild<QAction*>(QLatin1String(name));
}

}  // namespace

class TrayTest : public QObject {
    Q_OBJECT

private slots:
    void songText_data();
    void songText();
    void balloonOrToolTip_data();
    void balloonOrToolTip();
    void longTextsAreCutToTheirWidths();
    void toolTipChangesAfterABalloon();
    void nothingShowsWithoutTheIcon();
    void iconIsUpWithMenuAtStartAndDownAtUnload();
    void trayZeroPutsNoIconUp();
    void removeOrAddPutsTheIconUpAnew();
    void programIconOrADrawnOne();
    void leftClick_data();
    void leftClick();
    void balloonClickOnlyBringsTheCaseForward();
    void menuEntriesInOrder();
    void menuPlayerCommands_data();
    void menuPlayerCommands();
    void viewLogWithoutLogSaysSo();
    void viewLogOpensTheLog();
    void optionsWithoutTheDialogDoesNothing();
    void exitUnloadsEverythingAndTakesTheIconDown();
};

void TrayTest::songText_data()
{
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("expected");
    // Title and artist are joined by CR LF; without an artist the title stands alone.
    QTest::newRow("with artist") << kArtist << kTitle + QStringLiteral("\r\n") + kArtist;
    QTest::newRow("without artist") << QString() << kTitle;
}

void TrayTest::songText()
{
    QFETCH(QString, artist);
    QFETCH(QString, expected);
    QCOMPARE(TrayActions::songText(kTitle, artist), expected);
}

void TrayTest::balloonOrToolTip_data()
{
    QTest::addColumn<QString>("balloon");
    QTest::addColumn<QString>("artist");
    QTest::addColumn<bool>("asBalloon");
    QTest::newRow("balloon, with artist") << "1" << kArtist << true;
    QTest::newRow("balloon, without artist") << "1" << QString() << true;
    QTest::newRow("off, with artist") << "0" << kArtist << false;
    QTest::newRow("off, without artist") << "0" << QString() << false;
    QTest::newRow("missing") << QString() << kArtist << false;
    // Only the exact string 1 turns balloons on: a missing value, 0 and a padded " 1" all give a
    // tooltip.
    QTest::newRow("only exactly 1 counts") << " 1" << kArtist << false;
}

// With a balloon, the song goes into a balloon titled with the program's name and the tooltip
// keeps that name; otherwise no balloon appears and the tooltip carries the song text.
void TrayTest::balloonOrToolTip()
{
    QFETCH(QString, balloon);
    QFETCH(QString, artist);
    QFETCH(bool, asBalloon);
    TrayFixture f;
    if (!balloon.isNull())
        Schema::write(*f.t.store, Schema::Balloon, balloon);
    QVERIFY(f.loadIni() != nullptr);
    QVERIFY(f.t.tray.added);

    TrayActions::showBalloonNow(f.t.context, kTitle, artist);

    const QString text = TrayActions::songText(kTitle, artist);
    if (asBalloon) {
        QCOMPARE(f.t.tray.balloons.size(), std::size_t{1});
        QCOMPARE(f.t.tray.balloons[0].title, QStringLiteral("Orvella"));
        QCOMPARE(f.t.tray.balloons[0].text, text);
        QCOMPARE(f.t.tray.toolTip, QStringLiteral("Orvella"));
    } else {
        QVERIFY(f.t.tray.balloons.empty());
        QCOMPARE(f.t.tray.toolTip, text);
    }
    QVERIFY(f.t.messages.shown.empty());
}

// Long texts are cut from the left to kToolTipWidth for the tooltip and to kBalloonTextWidth for a
// balloon.
void TrayTest::longTextsAreCutToTheirWidths()
{
    TrayFixture f;
    f.loadIni();
    const QString title(130, QLatin1Char('t'));
    TrayActions::showBalloonNow(f.t.context, title, QString());
    QCOMPARE(f.t.tray.toolTip, title.left(TrayActions::kToolTipWidth));

    Schema::write(*f.t.store, Schema::Balloon, QStringLiteral("1"));
    const QString longTitle(300, QLatin1Char('b'));
    TrayActions::showBalloonNow(f.t.context, longTitle, kArtist);
    QCOMPARE(f.t.tray.balloons.back().text, longTitle.left(TrayActions::kBalloonTextWidth));

    // A cut never leaves half of a line break or of a character pair behind.
    QCOMPARE(TrayActions::cutToWidth(QString(127, QLatin1Char('x')) + QStringLiteral("\r\nA"), 128),
             QString(127, QLatin1Char('x')));
    // In the line above, a cut at 128 would fall between CR and LF; here the four-byte UTF-8
    // character takes two UTF-16 units in a QString, so a cut at 128 would split it, and in both
    // cases cutToWidth falls back to 127.
    const QString pair = QString(127, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x8E\xB5");
    QCOMPARE(TrayActions::cutToWidth(pair, 128), QString(127, QLatin1Char('x')));
}

void TrayTest::toolTipChangesAfterABalloon()
{
    // The classic record re-showed the last balloon on a tooltip change; here the tooltip just changes.
    TrayFixture f;
    Schema::write(*f.t.store, Schema::Balloon, QStringLiteral("1"));
    f.loadIni();
    TrayActions::showBalloonNow(f.t.context, kTitle, kArtist);
    // Balloons are switched off between the two songs, so the second reaches only the tooltip and
    // the balloon count stays at one.
    Schema::write(*f.t.store, Schema::Balloon, QStringLiteral("0"));
    TrayActions::showBalloonNow(f.t.context, QStringLiteral("Next Song"), QString());
    QCOMPARE(f.t.tray.balloons.size(), std::size_t{1});
    QCOMPARE(f.t.tray.toolTip, QStringLiteral("Next Song"));
}

// A bare TestPlatform has no icon added, so even with Balloon 1 no balloon appears.
void TrayTest::nothingShowsWithoutTheIcon()
{
    TestPlatform t;
    Schema::write(*t.store, Schema::Balloon, QStringLiteral("1"));
    TrayActions::showBalloonNow(t.context, kTitle, kArtist);
    QVERIFY(t.tray.balloons.empty());
    // No tray backend at all (no tray host wired): harmless too.
    t.platform.tray = nullptr;
    TrayActions::showBalloonNow(t.context, kTitle, kArtist);
    TrayActions::trayLeftClick(t.context);
    QVERIFY(t.messages.shown.empty());
}

// Loading adds the icon with the program's name as tooltip, a non-null picture and AppStartup's
// tray menu; unloading AppStartup removes it once while the cover window stays loaded.
void TrayTest::iconIsUpWithMenuAtStartAndDownAtUnload()
{
    TrayFixture f;
    AppStartup* ini = f.loadIni();
    QVERIFY(ini != nullptr);
    QVERIFY(f.t.tray.added);
    QCOMPARE(f.t.tray.toolTip, QStringLiteral("Orvella"));
    QVERIFY(!f.t.tray.icon.isNull());
    QCOMPARE(f.t.tray.menu.data(), ini->trayMenu());
    f.t.windows.unload<AppStartup>();
    QVERIFY(!f.t.tray.added);
    QCOMPARE(f.t.tray.removeCount, 1);
    QVERIFY(f.t.windows.isLoaded<CoverWindow>());
}

// Tray 0 keeps the icon from ever being added, and a later song then leaves the tooltip empty.
void TrayTest::trayZeroPutsNoIconUp()
{
    TrayFixture f;
    Schema::write(*f.t.store, Schema::Tray, QStringLiteral("0"));
    f.loadIni();
    QCOMPARE(f.t.tray.addCount, 0);
    QVERIFY(f.t.windows.isLoaded<CoverWindow>());
    TrayActions::showBalloonNow(f.t.context, kTitle, kArtist);
    QVERIFY(f.t.tray.toolTip.isEmpty());
}

// removeOrAddTray removes the icon and adds it again, bringing the add count to two; it restores
// the program name as tooltip and the same menu even though a balloon was shown before.
void TrayTest::removeOrAddPutsTheIconUpAnew()
{
    TrayFixture f;
    Schema::write(*f.t.store, Schema::Balloon, QStringLiteral("1"));
    AppStartup* ini = f.loadIni();
    TrayActions::showBalloonNow(f.t.context, kTitle, kArtist);
    ini->removeOrAddTray();
    QCOMPARE(f.t.tray.removeCount, 1);
    QCOMPARE(f.t.tray.addCount, 2);
    QVERIFY(f.t.tray.added);
    QCOMPARE(f.t.tray.toolTip, QStringLiteral("Orvella"));
    QCOMPARE(f.t.tray.menu.data(), ini->trayMenu());
    // Its clicks still reach the program.
    f.t.tray.clickBalloon();
    QVERIFY(f.t.messages.shown.empty());
}

// trayIcon draws an icon when the program folder has no picture and loads the png when there is
// one; the red centre pixel proves the file was used.
void TrayTest::programIconOrADrawnOne()
{
    TestPlatform t;
    QVERIFY(!TrayActions::trayIcon(t.programFolder()).isNull());
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString file = t.dir.filePath(QStringLiteral("orvella.png"));
    QVERIFY(picture.save(file));
    const QIcon icon = TrayActions::trayIcon(t.programFolder());
    QCOMPARE(icon.pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
    // A damaged picture file gives the drawn icon rather than an empty one.
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a picture");
    damaged.close();
    QVERIFY(!TrayActions::trayIcon(t.programFolder()).pixmap(32, 32).isNull());
}

void TrayTest::leftClick_data()
{
    QTest::addColumn<QString>("hide");
    QTest::addColumn<bool>("restarts");
    QTest::newRow("notifier shown") << QString() << true;
    QTest::newRow("always hidden") << "1" << false;
    // 0 is not exactly 1, so the notifier restarts just as with no setting.
    QTest::newRow("hide not exactly 1") << "0" << true;
}

// A left click restarts the notifier unless Hide is 1, in which case the open NotifierBackdrop
// stays; in every row the case window ends up active.
void TrayTest::leftClick()
{
    QFETCH(QString, hide);
    QFETCH(bool, restarts);
    TrayFixture f;
    if (!hide.isNull())
        Schema::write(*f.t.store, Schema::Hide, hide);
    f.loadIni();
    QVERIFY(f.cover() != nullptr && f.caseWindow() != nullptr);
    f.cover()->cancelPendingNotifier();
    f.openNotifier();
    QApplication::setActiveWindow(f.cover());

    f.t.tray.clickLeft();

    QCOMPARE(f.notifierRestarted(), restarts);
    QCOMPARE(f.t.windows.isLoaded<NotifierBackdrop>(), !restarts);
    QTRY_COMPARE(QApplication::activeWindow(), f.caseWindow());
}

// A click on the balloon leaves the open notifier in place with nothing pending, and only
// activates the case window.
void TrayTest::balloonClickOnlyBringsTheCaseForward()
{
    TrayFixture f;
    f.loadIni();
    f.cover()->cancelPendingNotifier();
    f.openNotifier();
    QApplication::setActiveWindow(f.cover());
    f.t.tray.clickBalloon();
    QVERIFY(f.t.windows.isLoaded<NotifierLabels>());
    QVERIFY(!f.cover()->isNotifierPending());
    QTRY_COMPARE(QApplication::activeWindow(), f.caseWindow());
}

// Captions and object names are fixed in order; the two separators show as "-" and carry the names
// s2 and mS1.
void TrayTest::menuEntriesInOrder()
{
    TrayFixture f;
    const QMenu* menu = f.loadIni()->trayMenu();
    QCOMPARE(menu->objectName(), QStringLiteral("sysPop"));
    QCOMPARE(captionsOf(menu), QStringList({"Previous", "Play", "Pause", "Stop", "Next", "-", "Show", "Search cover",
                                            "View log", "Options", "Find missing covers…", "-", "Exit"}));
    QStringList names;
    for (const QAction* a : menu->actions())
        names << a->objectName();
    QCOMPARE(names, QStringList({"mPrevious", "mPlay", "mPause", "mStop", "mNext", "s2", "mShow", "mSearch", "mLog",
                                 "mOptions", "mLibrary", "mS1", "mExit"}));
}

void TrayTest::menuPlayerCommands_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("command");
    QTest::newRow("Previous") << "mPrevious" << PlayerControl::kCmdPrevious;
    QTest::newRow("Play") << "mPlay" << PlayerControl::kCmdPlay;
    QTest::newRow("Pause") << "mPause" << PlayerControl::kCmdPause;
    QTest::newRow("Stop") << "mStop" << PlayerControl::kCmdStop;
    QTest::newRow("Next") << "mNext" << PlayerControl::kCmdNext;
}

void TrayTest::menuPlayerCommands()
{
    QFETCH(QString, name);
    QFETCH(int, command);
    TrayFixture f;
    const QMenu* menu = f.loadIni()->trayMenu();
    // Earlier commands are cleared so that exactly the triggered one is compared.
    f.t.player.commands.clear();
    entry(menu, name.toLatin1().constData())->trigger();
    // The handler runs once the menu has closed.
    QTRY_VERIFY(!f.t.player.commands.empty());
    QCOMPARE(f.t.player.commands, std::vector<int>{command});
}

// Without a log file in the program folder, View log shows one information box with only OK and
// opens nothing.
void TrayTest::viewLogWithoutLogSaysSo()
{
    TrayFixture f;
    const QMenu* menu = f.loadIni()->trayMenu();
    entry(menu, "mLog")->trigger();
    QTRY_COMPARE(f.t.messages.shown.size(), std::size_t{1});
    const FakeMessageBoxes::Shown& box = f.t.messages.shown[0];
    QCOMPARE(box.text, QStringLiteral("No log file was created so far."));
    QCOMPARE(box.title, QStringLiteral("Orvella"));
    QCOMPARE(box.icon, IMessageBoxes::Information);
    QCOMPARE(box.buttons, IMessageBoxes::Ok);
    QVERIFY(f.t.shell.opened.isEmpty());
    // A folder of that name is no log either.
    QVERIFY(QDir(f.t.programFolder()).mkdir(QStringLiteral("ORV-Log.txt")));
    // viewLog is called directly here, so the second box is there without waiting.
    TrayActions::viewLog(f.t.context);
    QCOMPARE(f.t.messages.shown.size(), std::size_t{2});
}

// With a log file present the entry opens it through the shell port and shows no message;
// QFileInfo compares the paths, so two spellings of one file match.
void TrayTest::viewLogOpensTheLog()
{
    TrayFixture f;
    QFile log(f.t.dir.filePath(QStringLiteral("ORV-Log.txt")));
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write("downloaded\r\n");
    log.close();
    entry(f.loadIni()->trayMenu(), "mLog")->trigger();
    QTRY_COMPARE(f.t.shell.opened.size(), 1);
    QCOMPARE(QFileInfo(f.t.shell.opened[0]), QFileInfo(log.fileName()));
    QVERIFY(f.t.messages.shown.empty());
}

// With no options dialog, the Options entry loads nothing and shows no message, and Search cover
// and Show still work after it.
void TrayTest::optionsWithoutTheDialogDoesNothing()
{
    TrayFixture f;
    entry(f.loadIni()->trayMenu(), "mOptions")->trigger();
    // The spy starts after the Options trigger, so only the search entry's request is counted.
    QSignalSpy searches(f.cover(), &CoverWindow::webSearchRequested);
    entry(f.t.tray.menu, "mSearch")->trigger();
    entry(f.t.tray.menu, "mShow")->trigger();
    QTRY_COMPARE(QApplication::activeWindow(), f.caseWindow());
    QCOMPARE(searches.count(), 1);  // "Search cover" asks the cover window for a web search
    QVERIFY(!f.t.windows.isLoaded<OptionsDialog>());
    QVERIFY(f.t.messages.shown.empty());
}

// Exit unloads AppStartup, the cover and case windows, removes the icon and sets the exiting
// state; QTRY waits because the handler runs after the menu closes.
void TrayTest::exitUnloadsEverythingAndTakesTheIconDown()
{
    TrayFixture f;
    f.loadIni();
    entry(f.t.tray.menu, "mExit")->trigger();
    QTRY_VERIFY(!f.t.windows.isLoaded<AppStartup>());
    QVERIFY(!f.t.windows.isLoaded<CoverWindow>());
    QVERIFY(!f.t.windows.isLoaded<CaseWindow>());
    QVERIFY(!f.t.tray.added);
    QVERIFY(f.t.state.exiting);
    // The window is gone once the event loop turns; a late click on the icon finds nothing to do.
    TrayFixture::settle();
    f.t.tray.clickLeft();
}

ORVELLA_TEST(TrayTest)
#include "tst_Tray.moc"
