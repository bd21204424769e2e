#include "platform/win32/WinHotkey.h"

#include "platform/HotkeyFactory.h"

#include <QCoreApplication>

#include <windows.h>

std::unique_ptr<IHotkey> createHotkey()
{
    return std::make_unique<WinHotkey>();
}

WinHotkey::WinHotkey()
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WinHotkey::~WinHotkey()
{
    release();
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

unsigned WinHotkey::virtualKey(int functionKey)
{
    if (functionKey < 1 || functionKey > 12)
        return 0;
    return static_cast<unsigned>(VK_F1 + functionKey - 1);
}

bool WinHotkey::grab(const Combination& combination, std::function<void()> pressed)
{
    release();
    const unsigned key = virtualKey(combination.functionKey);
    if (key == 0)
        return false;
    // The modifier values are the system's own MOD_CONTROL / MOD_SHIFT; a held key does not repeat.
    const UINT modifiers = static_cast<UINT>(combination.modifier) | MOD_NOREPEAT;
    // No window: the message goes to this (the interface) thread's queue.
    if (!RegisterHotKey(nullptr, kHotkeyId, modifiers, key))
        return false;
    m_registered = true;
    m_pressed = std::move(pressed);
    return true;
}

void WinHotkey::release()
{
    if (m_registered)
        UnregisterHotKey(nullptr, kHotkeyId);
    m_registered = false;
    m_pressed = nullptr;
}

bool WinHotkey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_pressed || eventType != "windows_generic_MSG" || message == nullptr)
        return false;
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message != WM_HOTKEY || msg->wParam != static_cast<WPARAM>(kHotkeyId))
        return false;
    // The event dispatcher filters the message when it fetches it, the window procedure again: one press.
    const auto param = static_cast<long long>(msg->lParam);
    if (msg->time == m_lastTime && param == m_lastParam)
        return true;
    m_lastTime = msg->time;
    m_lastParam = param;
    // Run after the message is handled: the action unloads windows and re-creates native ones.
    std::function<void()> pressed = m_pressed;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [pressed] { pressed(); }, Qt::QueuedConnection);
    return true;
}
