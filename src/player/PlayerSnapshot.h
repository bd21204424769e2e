#pragma once

#include "player/SharedText.h"

#include <string>
#include <vector>

// One look at the player: everything a tick needs of it, read at one moment. The watcher compares two
// snapshots to tell a new song, a pause or a player that went; nothing downstream asks the player again
// for the same tick. Texts are UTF-8 and empty when the player does not tell them. Standard library only,
// so every backend (MPRIS, the classic player's window) fills the same fields.
struct PlayerSnapshot {
    enum class Status { Stopped = 0, Playing = 1, Paused = 3 };

    bool present = false;  // a player runs and answered
    Status status = Status::Stopped;
    // The classic caption, "N. Artist - Title - Winamp" ("Winamp" when nothing is loaded): the classic
    // player writes it itself; other backends compose it from the fields below, so the caption rules
    // run unchanged everywhere.
    std::string caption;
    std::string title;
    std::vector<std::string> artists;
    std::string album;
    std::string albumArtist;  // the album's own artist; empty when the player tells only track artists
    // The playing file's full path, or a URL that names no local file (a stream).
    std::string file;
    // The player's own picture of the track: file:, http(s): or data:, shared from one poll to the next.
    SharedText artUrl;
    std::string trackId;

    bool operator==(const PlayerSnapshot&) const = default;
};
