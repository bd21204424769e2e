#pragma once

#include <QString>

class PlayerLink;

// The playing-file reader.
namespace PlayingFile {

// The full path of the file at the player's current playlist position. Empty when no player runs or it
// does not tell; a stream's URL as the player gives it (it names no file).
QString readPlayingFile(PlayerLink& link);

}  // namespace PlayingFile
