/*
 * Grabs one F1–F12 combination globally on an X server and runs a handler when it is pressed.
 * createHotkey builds the grabber only under Qt's xcb platform, with a working connection and a
 * root window. grab() maps the function key to every keycode that carries it and finds the
 * modifier bit NumLock sits on. It then places one passive grab per keycode and lock-key state,
 * and keeps all of them or none. nativeEventFilter watches that connection's key events, swallows
 * the combination's press and release, and queues the handler on the press.
 */
#include "platform/x11/XcbHotkey.h"

#include "platform/HotkeyFactory.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <qguiapplication_platform.h>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace {

// Modifier state bits that say nothing about the combination: the lock keys' and the mouse buttons'.
constexpr uint16_t kChordBits = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2 |
                                XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

// Frees the keycode lists and replies that xcb hands out with malloc.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

}  // namespace

std::unique_ptr<IHotkey> createHotkey()
{
    // Offscreen and Wayland have no X connection to grab keys on; the program works on without a hotkey.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || xcb_connection_has_error(connection) != 0)
        return nullptr;
    // The first screen's root window is the one grabbed.
    const xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (roots.rem == 0 || roots.data == nullptr)
        return nullptr;
    return std::make_unique<XcbHotkey>(connection, roots.data->root);
}

XcbHotkey::XcbHotkey(xcb_connection_t* connection, uint32_t rootWindow)
    : m_connection(connection)
    , m_root(rootWindow)
{
    // The filter stays installed for the object's life, but it ignores everything until grab() has
    // stored a handler.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XcbHotkey::~XcbHotkey()
{
    release();
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

uint16_t XcbHotkey::ModifierMask(Modifier modifier)
{
    return modifier == Shift ? XCB_MOD_MASK_SHIFT : XCB_MOD_MASK_CONTROL;
}

std::vector<uint16_t> XcbHotkey::grabStates(uint16_t modifierMask, uint16_t numLockMask)
{
    // For Control (4) with NumLock on Mod2 (16) this gives 4, 6, 20 and 22. With no NumLock mask
    // it gives only 4 and 6.
    std::vector<uint16_t> states{modifierMask, static_cast<uint16_t>(modifierMask | XCB_MOD_MASK_LOCK)};
    // Without a NumLock key (or with NumLock mapped onto a bit the chord uses) there is no variant for it.
    if (numLockMask != 0 && (numLockMask & (modifierMask | XCB_MOD_MASK_LOCK)) == 0) {
        states.push_back(static_cast<uint16_t>(modifierMask | numLockMask));
        states.push_back(static_cast<uint16_t>(modifierMask | numLockMask | XCB_MOD_MASK_LOCK));
    }
    return states;
}

bool XcbHotkey::stateMatches(uint16_t eventState, uint16_t modifierMask, uint16_t numLockMask)
{
    // Lock is not in kChordBits and NumLock's bit is masked off. So Control with CapsLock and
    // NumLock on (4|2|16) still matches Control, while Control with Shift (5) does not.
    const uint16_t chord = eventState & kChordBits & static_cast<uint16_t>(~numLockMask);
    return chord == modifierMask;
}

uint32_t XcbHotkey::functionKeySym(int functionKey)
{
    if (functionKey < 1 || functionKey > 12)
        return 0;
    return XK_F1 + static_cast<uint32_t>(functionKey - 1);
}

uint16_t XcbHotkey::lookUpNumLockMask()
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    if (symbols == nullptr)
        return 0;
    // This list, like the one in grab, ends at an XCB_NO_SYMBOL entry.
    const std::unique_ptr<xcb_keycode_t, FreeDeleter> numLockCodes(xcb_key_symbols_get_keycode(symbols, XK_Num_Lock));
    xcb_key_symbols_free(symbols);
    if (!numLockCodes)
        return 0;
    const std::unique_ptr<xcb_get_modifier_mapping_reply_t, FreeDeleter> mapping(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!mapping)
        return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    // The mapping has eight rows in modifier bit order (Shift, Lock, Control, Mod1 to Mod5), each
    // keycodes_per_modifier long. The row that holds a NumLock keycode gives its bit, so row 4
    // gives 16.
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code == XCB_NO_SYMBOL)
                continue;
            for (const xcb_keycode_t* n = numLockCodes.get(); *n != XCB_NO_SYMBOL; ++n)
                if (*n == code)
                    return static_cast<uint16_t>(1U << modifier);
        }
    return 0;
}

bool XcbHotkey::grab(const Combination& combination, std::function<void()> pressed)
{
    // Any earlier grabs and handler are dropped first, even when this call then fails.
    release();
    const uint32_t keysym = functionKeySym(combination.functionKey);
    if (keysym == 0)
        return false;

    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    if (symbols == nullptr)
        return false;
    const std::unique_ptr<xcb_keycode_t, FreeDeleter> keycodes(xcb_key_symbols_get_keycode(symbols, keysym));
    xcb_key_symbols_free(symbols);
    if (!keycodes || *keycodes == XCB_NO_SYMBOL)
        return false;

    m_modifierMask = ModifierMask(combination.modifier);
    // NumLock is looked up on every grab, so a remapped NumLock is picked up the next time a
    // combination is set.
    m_numLockMask = lookUpNumLockMask();
    bool refused = false;
    for (const xcb_keycode_t* code = keycodes.get(); *code != XCB_NO_SYMBOL; ++code) {
        m_keycodes.push_back(*code);
        for (const uint16_t state : grabStates(m_modifierMask, m_numLockMask)) {
            // This is a checked request: xcb_request_check waits for the server's answer to each
            // grab in turn.
            const xcb_void_cookie_t cookie =
                xcb_grab_key_checked(m_connection, 1, m_root, state, *code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // BadAccess: another program holds this combination.
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                std::free(error);
                refused = true;
            } else {
                m_grabs.push_back({*code, state});
            }
        }
    }
    // A single refused grab undoes every grab that did succeed, and no handler is kept.
    if (refused || m_grabs.empty()) {
        release();
        return false;
    }
    m_pressed = std::move(pressed);
    return true;
}

void XcbHotkey::release()
{
    for (const Grab& held : m_grabs)
        xcb_ungrab_key(m_connection, held.keycode, m_root, held.state);
    // The ungrab requests are only queued; the flush sends them at once.
    if (!m_grabs.empty())
        xcb_flush(m_connection);
    m_grabs.clear();
    m_keycodes.clear();
    m_pressed = nullptr;
}

bool XcbHotkey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_pressed || eventType != "xcb_generic_event_t" || message == nullptr)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so it is masked off before the type
    // is compared.
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    bool ours = false;
    for (const uint8_t code : m_keycodes)
        ours = ours || code == key->detail;
    // Returning true swallows the event; other keys and states pass on to Qt unchanged.
    if (!ours || !stateMatches(key->state, m_modifierMask, m_numLockMask))
        return false;
    // The release is swallowed too, so the focused window never sees half of the combination.
    if (type == XCB_KEY_PRESS) {
        // Run after the event is handled: the action unloads windows and re-creates native ones.
        std::function<void()> pressed = m_pressed;
        // The lambda holds its own copy of the handler, so a release() that empties m_pressed
        // before the queued call runs does not affect it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [pressed] { pressed(); }, Qt::QueuedConnection);
    }
    return true;
}
