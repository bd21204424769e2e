#pragma once

#include <atomic>
#include <memory>

// What the link does with a player that let a question time out: it asks it nothing more, and the player
// answers as one that tells nothing, until a check sent without waiting (from a thread of its own) shows it
// answers again. So a hung player costs one timeout, not one per question or per poll. A player that hangs
// again within kRetryMs of its last timeout is not checked before kRetryMs have passed since then, so one
// that keeps doing so costs at most two timeouts in that time. Times are the caller's clock, in ms.
class PlayerSilence {
public:
    // window is the player's main window (an HWND); another window is another player, never silenced.
    bool isSilenced(void* window, long long now);
    void silence(void* window, long long now);

    static constexpr long long kRetryMs = 10000;
    // How long a check waits for the player, off the caller's thread, and how soon one that found it still
    // hung is sent again.
    static constexpr int kCheckWaitMs = 1000;
    static constexpr long long kCheckGapMs = 1000;

private:
    enum CheckState : int { kPending, kAnswered, kUnanswered };
    void sendCheck(void* window, long long now);

    void* m_window = nullptr;  // the silenced player's window; none while no player is silenced
    long long m_checkFrom = 0;
    void* m_lastTimeoutWindow = nullptr;
    long long m_lastTimeoutAt = 0;
    // The check on its way, shared with the thread that waits for its answer and may outlive the link.
    std::shared_ptr<std::atomic<int>> m_check;
};
