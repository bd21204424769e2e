#pragma once

#include <QString>

class PlayerLink;

// The playing-file reader.
namespace modWinamp {

// The full path of the file at the player's current playlist position. Empty when no player runs or it
// does not tell; a stream's URL as the player gives it (it names no file).
QString ReadPlayingFile(PlayerLink& link);

}  // namespace modWinamp
