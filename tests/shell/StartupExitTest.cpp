#include "FakePorts.h"
#include "NamedTimer.h"
#include "TestRegistry.h"
#include "WindowTypes.h"

#include "desktop/CoverWindow.h"
#include "settings/Schema.h"
#include "settings/SettingsTree.h"
#include "app/WindowRegistry.h"
#include "app/AppStartup.h"
#include "app/AppExit.h"
#include "app/WindowReload.h"
#include "player/PlayerControl.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

namespace {

// This list is shared by every `RecordingForm`. Each `onUnload` appends the window's object name,
// so the list holds the unload order.
QStringList unloadOrder;

// Stands in for a window of the program that only records when it is unloaded.
class RecordingForm : public AppWindow {
public:
    RecordingForm(AppContext& context, const QString& name)
        : AppWindow(context, name)
    {
    }
    void onUnload() override { unloadOrder << objectName(); }
};

// The real windows are registered first, and then the four names are registered again with
// factories that build `RecordingForm`s under those names.
void registerRecorders(WindowHolder& windows)
{
    registerWindows(windows);
    for (const char* name : {"NotifierLabels", "NotifierBackdrop", "CaseWindow", "OptionsDialog"})
        windows.registerWindow(windowType(QLatin1String(name)),
                               [name](AppContext& c) { return new RecordingForm(c, QLatin1String(name)); });
}

}  // namespace

class StartupExitTest : public QObject {
    Q_OBJECT

private slots:
    void init() { unloadOrder.clear(); }
    void firstStartWithEmptyStore();
    void olderLayoutIsDiscardedWhole();
    void currentLayoutIsKept();
    void trayZeroUnloadsTheMainWindow();
    void startsThePlayerOnlyWhenAskedAndAbsent_data();
    void startsThePlayerOnlyWhenAskedAndAbsent();
    void exitSavesPlaceClosesPlayerAndUnloadsInOrder();
    void exitPlaceIsRestoredAtNextStart();
    void endFromOutsideKeepsThePlaceAndThePlayer();
    void reloadKeepsTheProgramAlive();
};

// An empty store gives the defaults: a 157×152 cover centred on the primary screen by integer
// division, a tray icon shown but `trayOn` off, and no program started.
void StartupExitTest::firstStartWithEmptyStore()
{
    TestPlatform t;
    registerWindows(t.windows);
    t.windows.load<AppStartup>();
    QVERIFY(t.windows.isLoaded<AppStartup>());
    auto* cover = t.windows.get<CoverWindow>();
    QVERIFY(cover != nullptr);
    QVERIFY(t.state.coverLoaded);
    QVERIFY(!t.state.exiting);
    QVERIFY(t.state.trayShown);  // no "Tray" yet: the icon, but no balloons
    QVERIFY(!t.state.trayOn);
    QVERIFY(t.shell.started.isEmpty());
    QCOMPARE(cover->size(), QSize(157, 152));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(cover->pos(), QPoint((screen.width() - 157) / 2, (screen.height() - 152) / 2));
    // Reading defaults writes nothing.
    QVERIFY(!t.store->keyExists(Schema::kProductKey));
}

// A value left under the product key in the older layout causes the whole key to be removed at
// startup. Its `Tray` of `0` is therefore ignored.
void StartupExitTest::olderLayoutIsDiscardedWhole()
{
    TestPlatform t;
    SettingsTree::setString(*t.store, Schema::kProductKey, QStringLiteral("Tray"), QStringLiteral("0"));
    SettingsTree::setString(*t.store, Schema::kProductKey + QStringLiteral("/Default/Font"), QStringLiteral("X"),
                            QStringLiteral("1"));
    registerWindows(t.windows);
    t.windows.load<AppStartup>();
    QVERIFY(!t.reopenStore()->keyExists(Schema::kProductKey));
    // "Tray" under the old key no longer counts: the main window stays.
    QVERIFY(t.windows.isLoaded<AppStartup>());
}

void StartupExitTest::currentLayoutIsKept()
{
    TestPlatform t;
    Schema::write(*t.store, Schema::Balloon, QStringLiteral("1"));
    registerWindows(t.windows);
    t.windows.load<AppStartup>();
    QCOMPARE(Schema::raw(*t.reopenStore(), Schema::Balloon), QStringLiteral("1"));
    QVERIFY(t.state.balloonOn);
}

// With `Tray` set to `0`, `AppStartup` unloads itself while the cover stays loaded. `lastUnloaded`
// must not fire even after the queued events run.
void StartupExitTest::trayZeroUnloadsTheMainWindow()
{
    TestPlatform t;
    Schema::write(*t.store, Schema::Tray, QStringLiteral("0"));
    registerWindows(t.windows);
    QSignalSpy ended(&t.windows, &WindowHolder::lastUnloaded);
    t.windows.load<AppStartup>();
    QVERIFY(!t.windows.isLoaded<AppStartup>());
    QVERIFY(t.windows.isLoaded<CoverWindow>());
    QVERIFY(!t.state.trayShown);
    QCoreApplication::processEvents();
    QCOMPARE(ended.count(), 0);
}

// Only the exact text `1` asks for a start, so `yes` does not. A start also needs a path and a
// player that is not already running.
void StartupExitTest::startsThePlayerOnlyWhenAskedAndAbsent_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("started");
    QTest::newRow("asked, absent") << "1"
                                   << "/usr/bin/mpv" << false << true;
    QTest::newRow("asked, running") << "1"
                                    << "/usr/bin/mpv" << true << false;
    QTest::newRow("asked, no path") << "1"
                                    << "" << false << false;
    QTest::newRow("not asked") << ""
                               << "/usr/bin/mpv" << false << false;
    QTest::newRow("lower-case yes") << "yes"
                                    << "/usr/bin/mpv" << false << false;
}

void StartupExitTest::startsThePlayerOnlyWhenAskedAndAbsent()
{
    QFETCH(QString, start);
    QFETCH(QString, path);
    QFETCH(bool, running);
    QFETCH(bool, started);
    TestPlatform t;
    Schema::write(*t.store, Schema::Start, start);
    Schema::write(*t.store, Schema::WinampPath, path);
    t.player.present = running;
    registerWindows(t.windows);
    t.windows.load<AppStartup>();
    QCOMPARE(!t.shell.started.isEmpty(), started);
    // The started entry holds the program's file name and its folder with the trailing `/`, split
    // from `/usr/bin/mpv`.
    if (started) {
        QCOMPARE(t.shell.started.size(), 1);
        QCOMPARE(t.shell.started[0].first, QStringLiteral("mpv"));
        QCOMPARE(t.shell.started[0].second, QStringLiteral("/usr/bin/"));
    }
}

// `EndWinamp` is `1` and a player is present, so exit must send exactly one close command. The
// watcher's `endTimer` is started first, so exit happens with that timer running.
void StartupExitTest::exitSavesPlaceClosesPlayerAndUnloadsInOrder()
{
    TestPlatform t;
    Schema::write(*t.store, Schema::EndWinamp, QStringLiteral("1"));
    Schema::write(*t.store, Schema::End, QStringLiteral("1"));
    t.player.present = true;
    registerRecorders(t.windows);
    for (const char* name : {"NotifierLabels", "NotifierBackdrop", "OptionsDialog"})
        t.windows.load(windowType(QLatin1String(name)));
    t.windows.load<AppStartup>();
    auto* cover = t.windows.get<CoverWindow>();
    QVERIFY(cover != nullptr);
    QVERIFY(t.windows.isLoaded<CaseWindow>());
    cover->move(120, 80);
    namedTimer(cover->watcher(), "endTimer")->start();
    QSignalSpy ended(&t.windows, &WindowHolder::lastUnloaded);

    t.windows.get<AppStartup>()->exitProgram();

    // The recorders must be unloaded in this fixed order, whatever order they were loaded in.
    QCOMPARE(unloadOrder, (QStringList{"NotifierLabels", "NotifierBackdrop", "CaseWindow", "OptionsDialog"}));
    for (const char* name :
         {"NotifierLabels", "NotifierBackdrop", "CoverWindow", "CaseWindow", "OptionsDialog", "AppStartup"})
        QVERIFY2(!t.windows.isLoaded(windowType(QLatin1String(name))), name);
    QVERIFY(t.state.exiting);
    QVERIFY(!t.state.coverLoaded);
    QCOMPARE(t.player.commands, std::vector<int>{PlayerControl::kCmdClose});
    auto store = t.reopenStore();
    // The cover's place of (120,80) is stored multiplied by 15, giving 1800 and 1200.
    QCOMPARE(Schema::raw(*store, Schema::Left), QStringLiteral("1800"));
    QCOMPARE(Schema::raw(*store, Schema::Top), QStringLiteral("1200"));
    // `lastUnloaded` arrives later than `exitProgram` returns, hence the wait rather than a plain
    // count.
    QVERIFY(ended.wait(1000));
}

// The second run is wired by hand to the first run's reopened store. `setContext` must come before
// registering and loading so the windows see the new `Platform`.
void StartupExitTest::exitPlaceIsRestoredAtNextStart()
{
    TestPlatform t;
    {
        registerWindows(t.windows);
        t.windows.load<AppStartup>();
        t.windows.get<CoverWindow>()->move(333, 222);
        t.windows.get<AppStartup>()->exitProgram();
        QVERIFY(t.player.commands.empty());  // EndWinamp is not "1"
    }
    TestPlatform next;
    next.store = t.reopenStore();
    Platform platform{*next.store, next.messages, next.shell, next.player, next.programFolder()};
    AppContext context{platform, next.state, next.windows};
    next.windows.setContext(&context);
    registerWindows(next.windows);
    next.windows.load<AppStartup>();
    QCOMPARE(next.windows.get<CoverWindow>()->pos(), QPoint(333, 222));
}

// A logout or `kill`: the place is kept, every window goes, and the player plays on whatever "EndWinamp" says.
void StartupExitTest::endFromOutsideKeepsThePlaceAndThePlayer()
{
    TestPlatform t;
    Schema::write(*t.store, Schema::EndWinamp, QStringLiteral("1"));
    t.player.present = true;
    registerRecorders(t.windows);
    t.windows.load<AppStartup>();
    t.windows.get<CoverWindow>()->move(60, 40);
    QSignalSpy ended(&t.windows, &WindowHolder::lastUnloaded);

    // Unlike `exitProgram`, this path sends no player command even though `EndWinamp` is `1`. It
    // still saves (60,40) as 900 and 600.
    AppExit::endFromOutside(t.context);

    for (const char* name : {"CoverWindow", "CaseWindow", "AppStartup"})
        QVERIFY2(!t.windows.isLoaded(windowType(QLatin1String(name))), name);
    QVERIFY(t.state.exiting);
    QVERIFY(t.player.commands.empty());
    auto store = t.reopenStore();
    QCOMPARE(Schema::raw(*store, Schema::Left), QStringLiteral("900"));
    QCOMPARE(Schema::raw(*store, Schema::Top), QStringLiteral("600"));
    QVERIFY(ended.wait(1000));
}

// `Tray` is `0`, so `AppStartup` has already unloaded itself. Reloading must still not fire
// `lastUnloaded`. `CaseSize` 0.6 scales the cover: 157×0.6 = 94.2 and 152×0.6 = 91.2 give 94×91.
void StartupExitTest::reloadKeepsTheProgramAlive()
{
    TestPlatform t;
    Schema::write(*t.store, Schema::Tray, QStringLiteral("0"));
    registerRecorders(t.windows);
    t.windows.load<AppStartup>();
    QSignalSpy ended(&t.windows, &WindowHolder::lastUnloaded);
    Schema::write(*t.store, Schema::CaseSize, QStringLiteral("0.6"));
    WindowReload::reloadWindows(t.context);
    QCoreApplication::processEvents();
    QCOMPARE(ended.count(), 0);
    auto* cover = t.windows.get<CoverWindow>();
    QVERIFY(cover != nullptr);
    QCOMPARE(cover->size(), QSize(94, 91));
    QCOMPARE(t.state.caseFactor, 0.6);
    QVERIFY(t.state.coverLoaded);
}

ORVELLA_TEST(StartupExitTest)
#include "StartupExitTest.moc"
