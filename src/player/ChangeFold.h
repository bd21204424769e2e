#pragma once

#include <QTimer>

#include <functional>

// Folds a player's burst of changes into few runs of one handler: the first change after a quiet moment runs it at
// once (from the event loop), and whatever comes while it runs or within the fold after it makes one more run at
// the fold's end. Players tell one song change in several steps (art after the title, a field at a time).
class ChangeFold {
public:
    ChangeFold(int foldMs, std::function<void()> run);

    void changed();
    // Forgets a run that is due.
    void stop() { m_timer.stop(); }
    // Tests set a fold of their own.
    void setFoldMs(int ms) { m_foldMs = ms; }

private:
    void fold();

    QTimer m_timer;
    int m_foldMs;
    std::function<void()> m_run;
    bool m_leading = false;  // the timer runs out at once: the first change of a burst
    bool m_again = false;    // something changed during the fold
};
