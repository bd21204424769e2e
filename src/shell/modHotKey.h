#pragma once

#include <QString>

struct AppContext;
class QWidget;

// The global hotkey: Ctrl or Shift with F1…F12 (Ctrl+F11 by default) brings the case forward, shows the
// notifier again and may flip the windows in and out of the topmost band.
namespace modHotKey {

// What the settings ask for, in the platform-neutral form the hotkey port takes.
struct Combination {
    enum Modifier { Control = 2, Shift = 4 };  // the classic MOD_CONTROL / MOD_SHIFT values
    Modifier modifier = Control;
    int functionKey = 11;  // 1…12 for F1…F12; 0 names no key (never delivered)
};

// "HotKey1": exactly "Shift" gives Shift, anything else Ctrl. "HotKey2": "F1"…"F12", empty is F11, else 0.
Combination CombinationOf(const QString& hotKey1, const QString& hotKey2);

// Registers the combination from the settings for the cover window; a combination another program holds
// fails silently. Called by the cover window's load.
void RegNewHotKey(AppContext& context, QWidget& cover);
// Gives the combination back; called by the cover window's unload. Does nothing when none is held.
void UnregHotKey(AppContext& context);
// The press: optional topmost flip, notifier restart, the case forward.
void HotkeyAction(AppContext& context);

}  // namespace modHotKey
