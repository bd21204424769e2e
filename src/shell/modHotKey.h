#pragma once

#include "shell/IHotkey.h"

#include <QString>

struct AppContext;
class QWidget;

// The global hotkey: Ctrl or Shift with F1…F12 (Ctrl+F11 by default) brings the case forward, shows the
// notifier again and may flip the windows in and out of the topmost band.
namespace modHotKey {

// "HotKey1": exactly "Shift" gives Shift, anything else Ctrl. "HotKey2": "F1"…"F12", empty is F11, any
// other text key 0 (which is never delivered).
IHotkey::Combination CombinationOf(const QString& hotKey1, const QString& hotKey2);

// Registers the combination from the settings for the cover window; a combination another program holds
// fails silently. Called by the cover window's load.
void RegNewHotKey(AppContext& context, QWidget& cover);
// Gives the combination back; called by the cover window's unload. Does nothing when none is held.
void UnregHotKey(AppContext& context);
// The press: optional topmost flip, notifier restart, the case forward.
void HotkeyAction(AppContext& context);

}  // namespace modHotKey
