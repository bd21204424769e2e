#pragma once

#include <QString>

struct AppContext;
class PlayerControl;

// The program's ways out: the user's exit, the end asked for from outside and the end with the player. Each
// unloads the windows in its own order; the last window unloaded ends the program.
namespace AppExit {

// The user's exit (tray menu, case double click): saves the cover window's place, closes the player
// when "EndWinamp" is "1" and unloads every window. A failure is logged and leaves the program running.
void exitSequence(AppContext& context, PlayerControl& control, bool clearCoverLoaded, const QString& moduleName,
                  const QString& procedureName);

// The end asked for from outside (a logout, a terminate signal): saves the cover window's place and
// unloads every window, but leaves the player alone, as nobody chose Orvella's exit.
void endFromOutside(AppContext& context);
// The player has gone and "End" is "1": every window goes, window positions are not saved.
void endWithPlayer(AppContext& context);

// The cover window's position as stored in "Top"/"Left": twips, decimal text.
QString twipsText(int pixels, double twipsPerPixel);

}  // namespace AppExit
