/*
 * Tests how two stored settings become a hotkey combination and how loading and unloading the
 * cover window grab and release it, using the tray fixture's fake ports. The combination rows fix
 * the parsing: in them only the exact word Shift gives Shift, an empty key falls back to F11, and
 * any key not written plainly as F1 to F12 gives 0. The press tests check that with ToggleTop 1 a
 * press flips always-on-top on both windows. Without it, a press restarts the notifier unless Hide
 * is 1, then makes the case window active. On Linux, the X11 helpers for lock-key grab states,
 * event-state matching and key symbols are checked directly.
 */
#include "FakePorts.h"
#include "TestRegistry.h"
#include "tst_TrayFixture.h"

#include "settings/Schema.h"
#include "platform/WindowPlacement.h"
#include "app/GlobalHotkey.h"

#include <QApplication>
#include <QtTest>

#ifdef Q_OS_LINUX
#include "platform/HotkeyFactory.h"
#include "platform/x11/XcbHotkey.h"

#include <xcb/xcb.h>
#endif

// QTest data columns and QFETCH need the enum registered as a metatype.
Q_DECLARE_METATYPE(IHotkey::Modifier)

namespace {

// The tests judge always-on-top by the stay-on-top window flag alone.
bool onTop(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

}  // namespace

class HotkeyTest : public QObject {
    Q_OBJECT

private slots:
    void combination_data();
    void combination();
    void coverLoadGrabsAndUnloadReleases();
    void heldByAnotherProgramIsSilent();
    void noHotkeyBackendIsHarmless();
    void toggleTopDoublePress();
    void pressWithoutToggle_data();
    void pressWithoutToggle();
    void pressAfterReloadUsesNewKeys();
#ifdef Q_OS_LINUX
    void x11GrabStates();
    void x11EventStateMatching();
    void x11FunctionKeys();
    void noX11HotkeyOffscreen();
#endif
};

void HotkeyTest::combination_data()
{
    QTest::addColumn<QString>("hotKey1");
    QTest::addColumn<QString>("hotKey2");
    QTest::addColumn<IHotkey::Modifier>("modifier");
    QTest::addColumn<int>("key");
    // With nothing stored the result is Control with F11, the same pair
    // pressAfterReloadUsesNewKeys sees after a plain load.
    QTest::newRow("no settings: Ctrl+F11") << QString() << QString() << IHotkey::Control << 11;
    QTest::newRow("Shift+F3") << "Shift"
                              << "F3" << IHotkey::Shift << 3;
    // Modifier names are matched case by case, so lower-case shift falls back to Control like any
    // other word.
    QTest::newRow("lower-case shift is Ctrl") << "shift"
                                              << "F3" << IHotkey::Control << 3;
    QTest::newRow("Ctrl+F1") << "Ctrl"
                             << "F1" << IHotkey::Control << 1;
    QTest::newRow("Shift+F12") << "Shift"
                               << "F12" << IHotkey::Shift << 12;
    QTest::newRow("other modifier is Ctrl") << "Alt"
                                            << "F5" << IHotkey::Control << 5;
    QTest::newRow("Shift, empty key is F11") << "Shift" << QString() << IHotkey::Shift << 11;
    // A key that cannot be read gives 0, unlike an empty key, which falls back to F11; lower case,
    // padding, a leading zero and numbers outside 1 to 12 all count as unreadable.
    QTest::newRow("unknown key") << "Ctrl"
                                 << "F13" << IHotkey::Control << 0;
    QTest::newRow("lower-case key") << "Ctrl"
                                    << "f5" << IHotkey::Control << 0;
    QTest::newRow("F0") << "Ctrl"
                        << "F0" << IHotkey::Control << 0;
    QTest::newRow("padded key") << "Ctrl"
                                << " F5" << IHotkey::Control << 0;
    QTest::newRow("leading zero") << "Ctrl"
                                  << "F05" << IHotkey::Control << 0;
}

void HotkeyTest::combination()
{
    QFETCH(QString, hotKey1);
    QFETCH(QString, hotKey2);
    QFETCH(IHotkey::Modifier, modifier);
    QFETCH(int, key);
    const IHotkey::Combination combination = GlobalHotkey::combinationOf(hotKey1, hotKey2);
    QCOMPARE(combination.modifier, modifier);
    QCOMPARE(combination.functionKey, key);
}

// The settings are written before loading because they are read at load: the fake then holds Shift
// with 3, and unloading the cover window releases it exactly once.
void HotkeyTest::coverLoadGrabsAndUnloadReleases()
{
    TrayFixture f;
    Schema::write(*f.t.store, Schema::HotKey1, QStringLiteral("Shift"));
    Schema::write(*f.t.store, Schema::HotKey2, QStringLiteral("F3"));
    f.loadIni();
    QVERIFY(f.t.hotkey.held);
    QCOMPARE(f.t.hotkey.combination, (IHotkey::Combination{IHotkey::Shift, 3}));
    f.t.windows.unload<CoverWindow>();
    QVERIFY(!f.t.hotkey.held);
    QCOMPARE(f.t.hotkey.releaseCount, 1);
}

// The fake's taken list makes the single grab fail; a press then does nothing and shows no
// message, the cover window still loads, and since nothing was held the unload releases nothing.
void HotkeyTest::heldByAnotherProgramIsSilent()
{
    TrayFixture f;
    f.t.hotkey.taken.push_back({IHotkey::Control, 11});
    f.loadIni();
    QCOMPARE(f.t.hotkey.grabs.size(), std::size_t{1});
    QVERIFY(!f.t.hotkey.held);
    QVERIFY(!f.t.hotkey.press());
    QVERIFY(f.t.messages.shown.empty());
    QVERIFY(f.t.windows.isLoaded<CoverWindow>());
    f.t.windows.unload<CoverWindow>();
    QCOMPARE(f.t.hotkey.releaseCount, 0);
}

// With the platform's hotkey port null, the cover window must still load and unload without any
// message box.
void HotkeyTest::noHotkeyBackendIsHarmless()
{
    TrayFixture f;
    f.t.platform.hotkey = nullptr;
    f.loadIni();
    QVERIFY(f.t.windows.isLoaded<CoverWindow>());
    f.t.windows.unload<CoverWindow>();
    QVERIFY(f.t.messages.shown.empty());
}

// The case window is made topmost by hand first, so the first press has a flag to clear on it as
// well as on the cover window; each press flips the stored AlwaysOnTop between 1 and 0 while both
// windows stay visible.
void HotkeyTest::toggleTopDoublePress()
{
    TrayFixture f;
    Schema::write(*f.t.store, Schema::ToggleTop, QStringLiteral("1"));
    Schema::write(*f.t.store, Schema::AlwaysOnTop, QStringLiteral("1"));
    f.loadIni();
    AppWindow* cover = f.cover();
    AppWindow* caseWindow = f.caseWindow();
    QVERIFY(cover != nullptr && caseWindow != nullptr);
    QVERIFY(onTop(cover));
    WindowPlacement::setTopmost(*caseWindow);

    QVERIFY(f.t.hotkey.press());
    QCOMPARE(Schema::raw(*f.t.store, Schema::AlwaysOnTop), QStringLiteral("0"));
    QVERIFY(!onTop(cover));
    QVERIFY(!onTop(caseWindow));
    QVERIFY(cover->isVisible() && caseWindow->isVisible());

    QVERIFY(f.t.hotkey.press());
    QCOMPARE(Schema::raw(*f.t.store, Schema::AlwaysOnTop), QStringLiteral("1"));
    QVERIFY(onTop(cover));
    QVERIFY(onTop(caseWindow));
    QVERIFY(cover->isVisible() && caseWindow->isVisible());
    // The held copy the windows read at load stays until they load again.
    QVERIFY(f.t.state.alwaysOnTop);
    QVERIFY(f.t.messages.shown.empty());
}

void HotkeyTest::pressWithoutToggle_data()
{
    QTest::addColumn<QString>("toggleTop");
    QTest::addColumn<QString>("hide");
    QTest::addColumn<bool>("restarts");
    // A null value leaves that setting unwritten, so this row runs on defaults.
    QTest::newRow("notifier shown") << QString() << QString() << true;
    QTest::newRow("always hidden") << "0"
                                   << "1" << false;
    QTest::newRow("toggle not exactly 1") << "yes"
                                          << "0" << true;
}

// Without the toggle, a press restarts the notifier unless Hide is 1, in which case the open
// NotifierLabels stays; AlwaysOnTop stays unwritten, the cover window's flag is unchanged and the
// case window becomes active.
void HotkeyTest::pressWithoutToggle()
{
    QFETCH(QString, toggleTop);
    QFETCH(QString, hide);
    QFETCH(bool, restarts);
    TrayFixture f;
    if (!toggleTop.isNull())
        Schema::write(*f.t.store, Schema::ToggleTop, toggleTop);
    if (!hide.isNull())
        Schema::write(*f.t.store, Schema::Hide, hide);
    f.loadIni();
    // Any pending notifier is cancelled and one is opened directly, so the press always finds a
    // notifier showing.
    f.cover()->cancelPendingNotifier();
    f.openNotifier();
    const bool coverOnTop = onTop(f.cover());
    // The cover window is made active first, so the case window becoming active proves the press
    // moved the focus.
    QApplication::setActiveWindow(f.cover());

    QVERIFY(f.t.hotkey.press());

    QCOMPARE(f.notifierRestarted(), restarts);
    QCOMPARE(f.t.windows.isLoaded<NotifierLabels>(), !restarts);
    QVERIFY(!f.t.store->keyExists(Schema::kSettingsKey) || Schema::raw(*f.t.store, Schema::AlwaysOnTop).isEmpty());
    QCOMPARE(onTop(f.cover()), coverOnTop);
    // QTRY waits because the activation arrives through the event loop.
    QTRY_COMPARE(QApplication::activeWindow(), f.caseWindow());
}

void HotkeyTest::pressAfterReloadUsesNewKeys()
{
    // The options' save reloads the cover window, which gives the old key back and takes the new one.
    TrayFixture f;
    f.loadIni();
    QCOMPARE(f.t.hotkey.combination, (IHotkey::Combination{IHotkey::Control, 11}));
    Schema::write(*f.t.store, Schema::HotKey2, QStringLiteral("F7"));
    f.t.windows.unload<CoverWindow>();
    // Events queued by the unload get to run before the cover window loads again.
    TrayFixture::settle();
    f.t.windows.load<CoverWindow>();
    QCOMPARE(f.t.hotkey.combination, (IHotkey::Combination{IHotkey::Control, 7}));
    QVERIFY(f.t.hotkey.press());
    QTRY_COMPARE(QApplication::activeWindow(), f.caseWindow());
}

#ifdef Q_OS_LINUX
// grabStates returns the modifier combined with CapsLock and the given NumLock mask in four
// states: bare, with Lock, with NumLock, with both; grabbing every state lets the key fire
// whichever lock keys are on.
void HotkeyTest::x11GrabStates()
{
    const uint16_t numLock = XCB_MOD_MASK_2;
    const std::vector<uint16_t> states = XcbHotkey::grabStates(XCB_MOD_MASK_CONTROL, numLock);
    const std::vector<uint16_t> expected{XCB_MOD_MASK_CONTROL, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_LOCK,
                                         XCB_MOD_MASK_CONTROL | numLock,
                                         XCB_MOD_MASK_CONTROL | numLock | XCB_MOD_MASK_LOCK};
    QCOMPARE(states, expected);
    // No NumLock key on this keyboard: only the CapsLock variant.
    QCOMPARE(XcbHotkey::grabStates(XCB_MOD_MASK_SHIFT, 0).size(), std::size_t{2});
}

// stateMatches ignores the lock bits and mouse-button bits of an event's state, but the remaining
// modifiers must equal the wanted one: an extra Shift or Mod1 fails, and so does a missing
// Control.
void HotkeyTest::x11EventStateMatching()
{
    const uint16_t numLock = XCB_MOD_MASK_2;
    const uint16_t ctrl = XCB_MOD_MASK_CONTROL;
    QVERIFY(XcbHotkey::stateMatches(ctrl, ctrl, numLock));
    QVERIFY(XcbHotkey::stateMatches(ctrl | numLock | XCB_MOD_MASK_LOCK, ctrl, numLock));
    QVERIFY(XcbHotkey::stateMatches(ctrl | XCB_KEY_BUT_MASK_BUTTON_1, ctrl, numLock));
    QVERIFY(!XcbHotkey::stateMatches(ctrl | XCB_MOD_MASK_SHIFT, ctrl, numLock));
    QVERIFY(!XcbHotkey::stateMatches(XCB_MOD_MASK_SHIFT, ctrl, numLock));
    QVERIFY(!XcbHotkey::stateMatches(0, ctrl, numLock));
    QVERIFY(!XcbHotkey::stateMatches(ctrl | XCB_MOD_MASK_1, ctrl, numLock));
}

// Keys 1 to 12 map to X key symbols, while 0 and 13 give 0, the same values combinationOf turns
// into key 0.
void HotkeyTest::x11FunctionKeys()
{
    QCOMPARE(XcbHotkey::functionKeySym(1), 0xffbeU);
    QCOMPARE(XcbHotkey::functionKeySym(11), 0xffc8U);
    QCOMPARE(XcbHotkey::functionKeySym(12), 0xffc9U);
    QCOMPARE(XcbHotkey::functionKeySym(0), 0U);
    QCOMPARE(XcbHotkey::functionKeySym(13), 0U);
}

// Away from an X display, as under the offscreen platform, createHotkey gives no backend; on a
// real xcb display this check is skipped.
void HotkeyTest::noX11HotkeyOffscreen()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QSKIP("runs on a real X display");
    QVERIFY(createHotkey() == nullptr);
}
#endif

ORVELLA_TEST(HotkeyTest)
#include "tst_Hotkey.moc"
