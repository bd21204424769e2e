/*
 * Fills the default snapshot from the link's own members inside one poll, so their answers agree;
 * an absent player leaves every other field at its default.
 */
#include "player/PlayerLink.h"

PlayerSnapshot PlayerLink::snapshot()
{
    PlayerPoll poll(*this);
    PlayerSnapshot shot;
    shot.present = isPresent();
    if (!shot.present)
        return shot;
    // Any status but 1 (playing) or 3 (paused), including the 0 of an unanswered query, reads as
    // stopped.
    switch (query(104, 0)) {
    case 1:
        shot.status = PlayerSnapshot::Status::Playing;
        break;
    case 3:
        shot.status = PlayerSnapshot::Status::Paused;
        break;
    default:
        shot.status = PlayerSnapshot::Status::Stopped;
    }
    shot.caption = caption();
    shot.file = playingFile();
    if (const auto nul = shot.file.find('\0'); nul != std::string::npos)
        shot.file.resize(nul);
    shot.artUrl = artUrl();
    shot.album = album();
    shot.albumArtist = albumArtist();
    return shot;
}
