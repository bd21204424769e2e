#pragma once

#include "platform/IHotkey.h"

#include <QString>

struct AppContext;
class QWidget;

// The global hotkey: Ctrl or Shift with F1…F12 (Ctrl+F11 by default) brings the case forward, shows the
// notifier again and may flip the windows in and out of the topmost band.
namespace GlobalHotkey {

// "HotKey1": exactly "Shift" gives Shift, anything else Ctrl. "HotKey2": "F1"…"F12", empty is F11, any
// other text key 0 (which is never delivered).
IHotkey::Combination combinationOf(const QString& hotKey1, const QString& hotKey2);

// Registers the combination from the settings for the cover window; a combination another program holds
// fails silently. Called by the cover window's load.
void registerHotkey(AppContext& context, QWidget& cover);
// Gives the combination back; called by the cover window's unload. Does nothing when none is held.
void unregisterHotkey(AppContext& context);
// The press: optional topmost flip, notifier restart, the case forward.
void runHotkeyAction(AppContext& context);

}  // namespace GlobalHotkey
