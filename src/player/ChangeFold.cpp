#include "player/ChangeFold.h"

#include <utility>

ChangeFold::ChangeFold(int foldMs, std::function<void()> run)
    : m_foldMs(foldMs)
    , m_run(std::move(run))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { fold(); });
}

void ChangeFold::changed()
{
    if (m_timer.isActive()) {
        // Before the first run the handler reads this change anyway.
        if (!m_leading)
            m_again = true;
        return;
    }
    m_leading = true;
    m_again = false;
    m_timer.start(0);
}

void ChangeFold::fold()
{
    if (!m_leading && !std::exchange(m_again, false))
        return;  // a quiet fold: the next change is told at once again
    m_leading = false;
    // What comes while the handler runs, and in the fold after it, makes one more run.
    m_timer.start(m_foldMs);
    // A copy: the run may end the fold's owner.
    const auto run = m_run;
    run();
}
