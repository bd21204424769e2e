#pragma once

#include "player/PlayerSnapshot.h"

#include <functional>
#include <string>

// The running player as the classic player's main window answered: is it there, numbered queries and
// commands, its caption and the playing file. Everything is asked afresh on every call, and every call
// returns within a short timeout. Standard library only, so a Windows backend builds on its own.
class PlayerLink {
public:
    virtual ~PlayerLink() = default;

    virtual bool isPresent() = 0;
    // A numbered query (the classic WM_USER message: data, id); 0 when no player answers.
    virtual long query(int id, long data) = 0;
    // A numbered command (the classic WM_COMMAND: id, data), not awaited; nonzero when it was sent.
    virtual long command(int id, long data) = 0;
    // The main window's caption, UTF-8: "N. Artist - Title - Winamp", or "Winamp" when nothing is loaded.
    virtual std::string caption() = 0;
    // The playing file's full path, UTF-8; a text that names no file when there is none.
    virtual std::string playingFile() = 0;

    // What the player tells of the playing track beyond the caption, for finding its cover: UTF-8, empty
    // when it tells nothing (or the link cannot ask). artUrl is the player's own picture of the track, a
    // file:, http(s): or data: URL; albumArtist is the album's artist, else the track's first artist.
    virtual std::string artUrl() { return {}; }
    virtual std::string album() { return {}; }
    virtual std::string albumArtist() { return {}; }

    // Everything a tick needs, read in one go (inside one poll, so the answers agree). The default asks
    // the members above; a backend that knows more (title, artists, track id) fills those as well.
    virtual PlayerSnapshot snapshot();

    // handler runs, on the link's thread from its event loop, when the followed player's state may have
    // changed: once for a burst of changes, a moment after the first. It tells nothing of what changed
    // (the caller asks and compares), and a link may tell nothing at all: polling stays needed.
    virtual void setChangeHandler(std::function<void()> /*handler*/) {}
    // Whether, as of the last poll, the player tells of its every change by itself: the change handler
    // then runs for each, and a poll now and then is enough to catch what it might still keep to itself.
    virtual bool tellsChanges() { return false; }

    // Between these two a link may give an answer it gave a moment ago again instead of asking anew: one
    // poll then sees one state of the player and costs one question for each thing. Calls nest; a command
    // ends the reuse. Outside a poll everything is asked afresh.
    virtual void beginPoll() {}
    virtual void endPoll() {}
};

// One poll of the player, for as long as it is in scope.
class PlayerPoll {
public:
    explicit PlayerPoll(PlayerLink& link)
        : m_link(link)
    {
        m_link.beginPoll();
    }
    ~PlayerPoll() { m_link.endPoll(); }
    PlayerPoll(const PlayerPoll&) = delete;
    PlayerPoll& operator=(const PlayerPoll&) = delete;

private:
    PlayerLink& m_link;
};
