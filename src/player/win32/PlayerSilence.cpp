#include "player/win32/PlayerSilence.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include <windows.h>

bool PlayerSilence::isSilenced(void* window, long long now)
{
    if (!m_window)
        return false;
    if (window != m_window) {
        // Another player, or the same one started anew: nothing known of the old one holds for it.
        m_window = nullptr;
        m_check.reset();
        return false;
    }
    if (m_check) {
        switch (m_check->load()) {
        case kAnswered:
            m_window = nullptr;
            m_check.reset();
            return false;
        case kUnanswered:
            m_check.reset();
            m_checkFrom = std::max(m_checkFrom, now + kCheckGapMs);
            break;
        default:
            return true;
        }
    }
    if (now >= m_checkFrom)
        sendCheck(window, now);
    return true;
}

void PlayerSilence::silence(void* window, long long now)
{
    const bool again = window == m_lastTimeoutWindow && now - m_lastTimeoutAt < kRetryMs;
    m_lastTimeoutWindow = window;
    m_lastTimeoutAt = now;
    m_window = window;
    m_check.reset();
    m_checkFrom = again ? now + kRetryMs : now;
}

void PlayerSilence::sendCheck(void* window, long long now)
{
    auto check = std::make_shared<std::atomic<int>>(kPending);
    try {
        // The player's own thread answers WM_NULL, the one that answers every question: if it does, the
        // player listens again.
        std::thread([window, check] {
            DWORD_PTR answer = 0;
            const bool answered = SendMessageTimeoutW(static_cast<HWND>(window), WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                                                      kCheckWaitMs, &answer) != 0;
            check->store(answered ? kAnswered : kUnanswered);
        }).detach();
        m_check = std::move(check);
    } catch (const std::system_error&) {
        m_checkFrom = now + kCheckGapMs;
    }
}
