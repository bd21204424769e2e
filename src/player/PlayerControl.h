#pragma once

#include "player/PlayerLink.h"

#include <cstdint>
#include <functional>
#include <string>

// Control of the running player through the classic player's queries, commands and caption.
// Nothing is kept between calls: the player is looked up afresh by every member.
class PlayerControl {
public:
    // pumpEvents lets pending events run between the tries of a refused command.
    explicit PlayerControl(PlayerLink& link, std::function<void()> pumpEvents = {});

    bool isRunning();
    int32_t status();
    std::string songTitle();

    void previous();
    void play();
    void pause();
    void stop();
    void next();
    void volumeUp();
    void volumeDown();
    void closePlayer();
    void rewind();
    void fastForward();
    void toggleShuffle();
    void jumpToFile();
    long otherCommand(int id, long data);
    long otherUser(int id, long data);

    std::string playerVersion();
    int16_t tracksInPlaylist();
    std::string trackTime();
    int32_t trackTimePercent();
    int16_t trackNumber();

    // The caption rules, on a caption given as text.
    static std::string songTitleOf(const std::string& caption);
    static int16_t trackNumberOf(const std::string& caption);
    static std::string trackTimeOf(long positionMs, long lengthSeconds);

    static constexpr int kQueryVersion = 0;
    static constexpr int kQueryStatus = 104;
    static constexpr int kQueryTime = 105;
    static constexpr int kQueryPlaylistLength = 124;
    static constexpr int kQueryPlaylistPosition = 125;
    static constexpr int kQueryPlaylistFile = 211;
    // The same name as wide text, in players that know it; older ones do not answer it.
    static constexpr int kQueryPlaylistFileWide = 214;
    static constexpr int kCmdPrevious = 40044;
    static constexpr int kCmdPlay = 40045;
    static constexpr int kCmdPause = 40046;
    static constexpr int kCmdStop = 40047;
    static constexpr int kCmdNext = 40048;
    static constexpr int kCmdVolumeUp = 40058;
    static constexpr int kCmdVolumeDown = 40059;
    static constexpr int kCmdClose = 40001;
    static constexpr int kCmdRewind = 40144;
    static constexpr int kCmdFastForward = 40148;
    static constexpr int kCmdToggleShuffle = 40023;
    static constexpr int kCmdJumpToFile = 40194;

private:
    bool findPlayer();
    long sendUserMessage(int id, long data);
    long postCommand(int id, long data);

    PlayerLink& m_link;
    std::function<void()> m_pumpEvents;
    bool m_found = false;
};
