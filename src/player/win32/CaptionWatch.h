#pragma once

#include <QTimer>

#include <functional>
#include <string>

// Watches the classic player's caption for the change handler (PlayerLink::setChangeHandler). The player tells
// of no change, but its caption changes with every song and every pause, and reading another program's caption
// asks it nothing. A look every kLookMs reads the caption alone. Where the system tells of the player's caption
// changes (Windows sends name-change events; Wine does not), each of them is a look too, and once one came the
// timer slows to kSlowLookMs. The first change after a quiet moment runs the handler at once; what follows
// within kFoldMs makes one more run at its end, so a caption that changes many times a second costs one run per
// fold. Runs on the thread that starts it, from its event loop.
class CaptionWatch {
public:
    struct Look {
        void* window = nullptr;  // the player's main window (an HWND); none when no player runs
        bool answering = true;   // false while the player is left alone: its caption counts once it answers
        std::wstring caption;    // as the caption rules read it (unscrolled)
    };
    // reader looks at the player: cheaply, for it runs at every look.
    explicit CaptionWatch(std::function<Look()> reader);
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

    static constexpr int kLookMs = 100;
    static constexpr int kSlowLookMs = 1000;
    static constexpr int kFoldMs = 500;

private:
    void look();
    // Follows the events of window's process from now on (none for no window); nothing is heard of it yet.
    void follow(void* window);
    void pace();
    void changed();
    void fold();

    std::function<Look()> m_look;
    std::function<void()> m_handler;
    QTimer m_timer;
    QTimer m_fold;
    bool m_running = false;
    void* m_window = nullptr;  // the caption taken in last, and whose it was
    std::wstring m_caption;
    void* m_followed = nullptr;  // the window whose process's events are followed
    void* m_hook = nullptr;
    bool m_hears = false;
    bool m_leading = false;  // the fold runs out at once: the first change of a burst
    bool m_again = false;    // something changed during the fold
};
