#pragma once

#include "platform/IHotkey.h"

#include <QAbstractNativeEventFilter>

// The global key on Windows: RegisterHotKey for the thread, WM_HOTKEY read through a native event filter.
class WinHotkey final : public IHotkey, public QAbstractNativeEventFilter {
public:
    WinHotkey();
    ~WinHotkey() override;
    WinHotkey(const WinHotkey&) = delete;
    WinHotkey& operator=(const WinHotkey&) = delete;

    bool grab(const Combination& combination, std::function<void()> pressed) override;
    void release() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The hot key's id among the thread's registrations.
    static constexpr int kHotkeyId = 0x4f52;
    // The virtual-key code of F1…F12; 0 for anything else.
    static unsigned virtualKey(int functionKey);

private:
    bool m_registered = false;
    std::function<void()> m_pressed;
    // The last WM_HOTKEY acted on: Qt hands each one to the filter twice.
    unsigned long m_lastTime = 0;
    long long m_lastParam = -1;
};
