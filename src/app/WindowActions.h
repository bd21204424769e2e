#pragma once

struct AppContext;

// Window steps the tray icon and the hotkey share.
namespace WindowActions {

// Unloads the notifier windows and lets the cover window show a fresh notifier shortly after.
void restartNotifier(AppContext& context);
// Brings the case window (with the cover under it) to the front and gives it the focus.
void bringCaseForward(AppContext& context);

}  // namespace WindowActions
