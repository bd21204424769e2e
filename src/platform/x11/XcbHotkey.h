#pragma once

#include "platform/IHotkey.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

// The global key on X11: a passive key grab on the root window, once for each state of the lock keys
// (NumLock and CapsLock change the modifier state the server compares, so each needs its own grab).
class XcbHotkey final : public IHotkey, public QAbstractNativeEventFilter {
public:
    XcbHotkey(xcb_connection_t* connection, uint32_t rootWindow);
    ~XcbHotkey() override;
    XcbHotkey(const XcbHotkey&) = delete;
    XcbHotkey& operator=(const XcbHotkey&) = delete;

    bool grab(const Combination& combination, std::function<void()> pressed) override;
    void release() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The X modifier mask for the combination's modifier.
    static uint16_t ModifierMask(Modifier modifier);
    // Every modifier state to grab: the bare modifier with each combination of the lock masks.
    static std::vector<uint16_t> grabStates(uint16_t modifierMask, uint16_t numLockMask);
    // Whether a key event's state is the combination, whatever the lock keys and mouse buttons are.
    static bool stateMatches(uint16_t eventState, uint16_t modifierMask, uint16_t numLockMask);
    // The X keysym of F1…F12; 0 for anything else.
    static uint32_t functionKeySym(int functionKey);

private:
    uint16_t lookUpNumLockMask();

    struct Grab {
        uint8_t keycode;
        uint16_t state;
    };

    xcb_connection_t* m_connection;
    uint32_t m_root;
    std::vector<Grab> m_grabs;
    std::vector<uint8_t> m_keycodes;
    uint16_t m_modifierMask = 0;
    uint16_t m_numLockMask = 0;
    std::function<void()> m_pressed;
};
