/*
 * Stores, for each source, the clock time until which it is left out. leaveOut sets that time to
 * now plus the pause, and remainingMs counts down to zero from there.
 */
#include "web/sources/SourceBackOff.h"

#include <algorithm>

SourceBackOff::SourceBackOff(SourceClock clock, qint64 pauseMs)
    : m_clock(std::move(clock))
    , m_pauseMs(pauseMs)
{
}

void SourceBackOff::leaveOut(CoverSource source)
{
    // A second leaveOut restarts the pause from now.
    m_until.insert(static_cast<int>(source), m_clock() + m_pauseMs);
}

qint64 SourceBackOff::remainingMs(CoverSource source) const
{
    const auto until = m_until.constFind(static_cast<int>(source));
    return until == m_until.constEnd() ? 0 : std::max<qint64>(0, *until - m_clock());
}

bool SourceBackOff::isLeftOut(CoverSource source) const
{
    return remainingMs(source) > 0;
}
