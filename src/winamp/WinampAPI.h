#pragma once

#include "winamp/PlayerLink.h"

#include <cstdint>
#include <functional>
#include <string>

// Control of the running player through the classic player's queries, commands and caption.
// Nothing is kept between calls: the player is looked up afresh by every member.
class WinampAPI {
public:
    // pumpEvents lets pending events run between the tries of a refused command.
    explicit WinampAPI(PlayerLink& link, std::function<void()> pumpEvents = {});

    bool IsRunning();
    int32_t Status();
    std::string SongTitle();

    void Previous();
    void Play();
    void Pause();
    void Stop_();
    void Next_();
    void VolumeUp();
    void VolumeDown();
    void EndWinamp();
    void Rewind();
    void FastForward();
    void ToggleShuffle();
    void JumpToFile();
    long OtherCommand(int id, long data);
    long OtherUser(int id, long data);

    std::string WinampVersion();
    int16_t TracksInPlaylist();
    std::string TrackTime();
    int32_t TrackTimePercent();
    int16_t TrackNumber();

    // The caption rules, on a caption given as text.
    static std::string SongTitleOf(const std::string& caption);
    static int16_t TrackNumberOf(const std::string& caption);
    static std::string TrackTimeOf(long positionMs, long lengthSeconds);

    static constexpr int kQueryVersion = 0;
    static constexpr int kQueryStatus = 104;
    static constexpr int kQueryTime = 105;
    static constexpr int kQueryPlaylistLength = 124;
    static constexpr int kQueryPlaylistPosition = 125;
    static constexpr int kQueryPlaylistFile = 211;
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
    bool FindWinamp();
    long SendUserMessage(int id, long data);
    long PostCommand(int id, long data);

    PlayerLink& m_link;
    std::function<void()> m_pumpEvents;
    bool m_found = false;
};
