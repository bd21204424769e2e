#pragma once

#include "player/PlayerLink.h"
#include "player/win32/CaptionScroll.h"
#include "player/win32/PlayerSilence.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CaptionWatch;

// The player link to the classic player on Windows, through its main window of class "Winamp v1.x": its
// numbered queries, its commands, its caption, and the playing file read out of its memory. Every question is
// bounded by a short timeout; a player that let one time out is left alone (PlayerSilence) while its window
// still counts as present: a hung player is not a closed one, nor a briefly busy one a new song. Until it
// answers again it keeps the status, caption and file it last gave; the other queries answer 0.
// The snapshot is the default one: presence, status, caption and file; the classic player tells no more. The
// caption is read as the player writes it when it does not scroll its title through it (CaptionScroll). The
// change handler runs when the caption changes (CaptionWatch), which it does with every song and pause.
class Win32PlayerLink final : public PlayerLink {
public:
    explicit Win32PlayerLink(int timeoutMs = kDefaultTimeoutMs);
    ~Win32PlayerLink() override;
    Win32PlayerLink(const Win32PlayerLink&) = delete;
    Win32PlayerLink& operator=(const Win32PlayerLink&) = delete;

    bool isPresent() override;
    long query(int id, long data) override;
    long command(int id, long data) override;
    std::string caption() override;
    std::string playingFile() override;
    void setChangeHandler(std::function<void()> handler) override;
    // While the caption is watched: every song and status shows in it.
    bool tellsChanges() override;

    // How many questions have waited out their timeout: what hung players have cost so far.
    int timeoutsWaited() const { return m_timeoutsWaited; }
    // Whether the system tells of the player's caption changes, so the caption is looked at seldom.
    bool hearsCaptionChanges() const;
    // How often the caption is looked at now, in milliseconds; 0 while it is not watched.
    int captionLookMs() const;
    // The link's steady clock in milliseconds; tests set their own.
    void setClock(std::function<long long()> clock) { m_clock = std::move(clock); }

    static constexpr int kDefaultTimeoutMs = 250;
    // The longest file name read, NUL included, in characters: a name of MAX_PATH characters even in a
    // double-byte code page.
    static constexpr std::size_t kMaxNameUnits = 2 * 260;

private:
    // What the player last answered, kept for as long as it is left alone.
    struct Kept {
        void* window = nullptr;
        long status = 0;
        std::string caption;
        std::string file;
    };

    static void* findPlayer();
    // leftAlone tells that no answer came because the player is left alone, or has just been.
    std::optional<std::intptr_t> ask(void* window, int id, std::intptr_t data, bool& leftAlone);
    std::string readPlayingFile(void* window, bool& leftAlone);
    static std::wstring readCaption(void* window);
    // How long until the playing song ends by itself; none when it does not play or tells no length.
    std::optional<long long> timeLeftMs();
    // What is kept of the player of window; nothing of another one's.
    Kept& keptOf(void* window);
    long long now() const;

    int m_timeoutMs;
    int m_timeoutsWaited = 0;
    PlayerSilence m_silence;
    Kept m_kept;
    CaptionScroll m_scroll;
    std::unique_ptr<CaptionWatch> m_watch;
    void* m_watched = nullptr;  // the window the watch read last
    std::function<long long()> m_clock;
};
