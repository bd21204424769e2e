#pragma once

struct AppContext;

// Window steps the tray icon and the hotkey share.
namespace modWindowActions {

// Unloads the notifier windows and lets the cover window show a fresh notifier shortly after.
void RestartNotifier(AppContext& context);
// Brings the case window (with the cover under it) to the front and gives it the focus.
void BringCaseForward(AppContext& context);

}  // namespace modWindowActions
