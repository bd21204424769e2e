#include "TestRegistry.h"

#include "platform/HotkeyFactory.h"
#include "platform/win32/WinHotkey.h"

#include <QCoreApplication>
#include <QtTest>

#include <windows.h>

#include <memory>

namespace {

constexpr int kKeyNotAvailable = 1409;  // ERROR_HOTKEY_ALREADY_REGISTERED

// A WM_HOTKEY as the system sends it for the registered combination.
MSG hotkeyMessage(UINT modifiers, UINT key, DWORD time)
{
    MSG msg{};
    msg.message = WM_HOTKEY;
    msg.wParam = static_cast<WPARAM>(WinHotkey::kHotkeyId);
    msg.lParam = static_cast<LPARAM>(MAKELONG(modifiers, key));
    msg.time = time;
    return msg;
}

}  // namespace

class WinHotkeyTest : public QObject {
    Q_OBJECT

private slots:
    void functionKeys();
    void registersWithTheSystem();
    void keyHeldElsewhereIsRefused();
    void onePressActsOnce();
    void threadMessageReachesTheAction();
};

void WinHotkeyTest::functionKeys()
{
    QCOMPARE(WinHotkey::virtualKey(1), unsigned{VK_F1});
    QCOMPARE(WinHotkey::virtualKey(11), unsigned{VK_F11});
    QCOMPARE(WinHotkey::virtualKey(12), unsigned{VK_F12});
    QCOMPARE(WinHotkey::virtualKey(0), 0U);
    QCOMPARE(WinHotkey::virtualKey(13), 0U);
    WinHotkey hotkey;
    QVERIFY(!hotkey.grab({IHotkey::Control, 0}, [] {}));
}

void WinHotkeyTest::registersWithTheSystem()
{
    const std::unique_ptr<IHotkey> hotkey = createHotkey();
    QVERIFY(hotkey != nullptr);
    QVERIFY(hotkey->grab({IHotkey::Shift, 9}, [] {}));
    // While held, nobody else gets the combination; released, it is free again.
    QVERIFY(!RegisterHotKey(nullptr, 1, MOD_SHIFT, VK_F9));
    hotkey->release();
    QVERIFY(RegisterHotKey(nullptr, 1, MOD_SHIFT, VK_F9));
    UnregisterHotKey(nullptr, 1);
    // Grabbing again replaces the combination held.
    QVERIFY(hotkey->grab({IHotkey::Control, 10}, [] {}));
    QVERIFY(hotkey->grab({IHotkey::Control, 12}, [] {}));
    QVERIFY(RegisterHotKey(nullptr, 1, MOD_CONTROL, VK_F10));
    UnregisterHotKey(nullptr, 1);
}

void WinHotkeyTest::keyHeldElsewhereIsRefused()
{
    QVERIFY(RegisterHotKey(nullptr, 2, MOD_CONTROL, VK_F8));
    WinHotkey hotkey;
    int pressed = 0;
    QVERIFY(!hotkey.grab({IHotkey::Control, 8}, [&pressed] { ++pressed; }));
    QCOMPARE(static_cast<int>(GetLastError()), kKeyNotAvailable);
    // Refused, it acts on nothing.
    MSG msg = hotkeyMessage(MOD_CONTROL, VK_F8, 100);
    QVERIFY(!hotkey.nativeEventFilter("windows_generic_MSG", &msg, nullptr));
    UnregisterHotKey(nullptr, 2);
    QCoreApplication::processEvents();
    QCOMPARE(pressed, 0);
}

void WinHotkeyTest::onePressActsOnce()
{
    WinHotkey hotkey;
    int pressed = 0;
    QVERIFY(hotkey.grab({IHotkey::Control, 7}, [&pressed] { ++pressed; }));
    MSG first = hotkeyMessage(MOD_CONTROL, VK_F7, 1000);
    // Qt filters the message when it fetches it and again in the window procedure.
    QVERIFY(hotkey.nativeEventFilter("windows_generic_MSG", &first, nullptr));
    QVERIFY(hotkey.nativeEventFilter("windows_generic_MSG", &first, nullptr));
    QCOMPARE(pressed, 0);  // the action runs from the event loop, not inside the filter
    QCoreApplication::processEvents();
    QCOMPARE(pressed, 1);
    MSG second = hotkeyMessage(MOD_CONTROL, VK_F7, 1250);
    QVERIFY(hotkey.nativeEventFilter("windows_generic_MSG", &second, nullptr));
    QCoreApplication::processEvents();
    QCOMPARE(pressed, 2);
    // Someone else's hot key and other messages pass on.
    MSG other = second;
    other.wParam = 1;
    QVERIFY(!hotkey.nativeEventFilter("windows_generic_MSG", &other, nullptr));
    other = second;
    other.message = WM_KEYDOWN;
    QVERIFY(!hotkey.nativeEventFilter("windows_generic_MSG", &other, nullptr));
    hotkey.release();
    MSG afterRelease = hotkeyMessage(MOD_CONTROL, VK_F7, 2000);
    QVERIFY(!hotkey.nativeEventFilter("windows_generic_MSG", &afterRelease, nullptr));
    QCoreApplication::processEvents();
    QCOMPARE(pressed, 2);
}

void WinHotkeyTest::threadMessageReachesTheAction()
{
    // The system posts WM_HOTKEY to the thread that registered it; Qt's event loop must bring it to the filter.
    WinHotkey hotkey;
    int pressed = 0;
    QVERIFY(hotkey.grab({IHotkey::Control, 6}, [&pressed] { ++pressed; }));
    QVERIFY(PostThreadMessageW(GetCurrentThreadId(), WM_HOTKEY, static_cast<WPARAM>(WinHotkey::kHotkeyId),
                               MAKELPARAM(MOD_CONTROL, VK_F6)));
    QTRY_COMPARE(pressed, 1);
    QTest::qWait(50);
    QCOMPARE(pressed, 1);
}

ORVELLA_TEST(WinHotkeyTest)
#include "WinHotkeyTest.moc"
