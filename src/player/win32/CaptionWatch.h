#pragma once

#include "player/ChangeFold.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Watches the classic player's caption for the change handler (PlayerLink::setChangeHandler). The player tells
// of no change, but its caption changes with every song and every pause, and reading another program's caption
// asks it nothing. A thread of the watch's own looks at the caption and wakes the watch's thread only when it
// changed: under Wine a wake of an event loop costs several times a look. It looks every kLookMs where a change
// is likely: from kEndLeadMs before the playing song is due to end until kEndTrailMs after (the song's time is
// asked at every change and every kFollowMs), and for kHurryMs after a change or a command; every kRestLookMs
// elsewhere, as a look costs about as much as waking a thread (tens of microseconds under Wine on a small
// machine). Where the system tells of the player's caption changes (Windows sends name-change events; Wine does
// not), each of them is a look too, and once one came the thread looks only every kSlowLookMs. The first change
// after a quiet moment runs the handler at once; what follows within kFoldMs makes one more run at its end, so a
// caption that changes many times a second costs one run per fold. The handler runs on the thread that starts
// the watch, from its event loop.
class CaptionWatch {
public:
    struct Look {
        void* window = nullptr;  // the player's main window (an HWND); none when no player runs
        bool answering = true;   // false while the player is left alone: its caption counts once it answers
        std::wstring caption;    // as the caption rules read it (unscrolled)
    };
    struct Player {
        // The player's main window, from any thread.
        std::function<void*()> find;
        // The player as the watch's thread sees it.
        std::function<Look()> look;
        // How long until the playing song ends by itself; none when it does not play or its length is unknown.
        std::function<std::optional<long long>()> timeLeftMs;
    };
    explicit CaptionWatch(Player player);
    ~CaptionWatch();
    CaptionWatch(const CaptionWatch&) = delete;
    CaptionWatch& operator=(const CaptionWatch&) = delete;

    // Takes in the caption as it is now, without running the handler, and watches from then on.
    void start(std::function<void()> handler);
    void stop();
    bool isRunning() const { return m_running; }
    // Whether the system has told of a caption change of the player followed now.
    bool hearsChanges() const { return m_hears; }
    // The system's word that window's name changed.
    void nameChanged(void* window);
    // A command went to the player: its change comes soon.
    void hurry();
    // How often the caption is looked at now.
    int lookMs() const;

    static constexpr int kLookMs = 100;
    static constexpr int kRestLookMs = 250;
    static constexpr int kSlowLookMs = 1000;
    static constexpr int kFoldMs = 500;
    static constexpr long long kEndLeadMs = 1000;
    // The length the player tells is in whole seconds: the song may end up to a second after it says.
    static constexpr long long kEndTrailMs = 2000;
    static constexpr long long kHurryMs = 2000;
    static constexpr long long kFollowMs = 30000;

private:
    struct Looker;

    void look();
    // Follows the events of window's process from now on (none for no window); nothing is heard of it yet.
    void follow(void* window);
    // Asks when the song ends, and sets the pace until it is time to ask again.
    void plan();
    void pace();
    void changed();
    static long long nowMs();

    Player m_player;
    std::function<void()> m_handler;
    // What the looking thread shares with the watch; it outlives the watch while the thread sleeps.
    std::shared_ptr<Looker> m_looker;
    QObject m_context;  // where the looking thread's word is delivered
    QTimer m_again;     // looks from this thread: soon after a command, or while a player left alone has a change
    long long m_againUntil = 0;
    QTimer m_plan;
    ChangeFold m_fold;
    bool m_running = false;
    void* m_window = nullptr;  // the caption taken in last, and whose it was
    std::wstring m_caption;
    void* m_followed = nullptr;  // the window whose process's events are followed
    void* m_hook = nullptr;
    bool m_hears = false;
    long long m_hurryUntil = 0;
    long long m_endFrom = 0;  // when the playing song may end: from, until
    long long m_endUntil = 0;
    int m_lookMs = kRestLookMs;
};
