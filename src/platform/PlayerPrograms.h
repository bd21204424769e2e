#pragma once

#include <QString>

#include <functional>

// What a player program is on this system: how the file chooser offers one, and how a player is found by name
// when none is stored (on Linux the players that answer over MPRIS, on PATH; on Windows only the classic
// player's own key names one, so nothing is found by name).
namespace PlayerPrograms {

// The file chooser's filter text ("Winamp (*.exe)"; "Player (*)" where any player is followed) and its patterns.
QString chooserFilter();
QString chooserPatterns();

// A finder for players by program name: the program's full path, or empty.
std::function<QString(const QString&)> finder();

}  // namespace PlayerPrograms
