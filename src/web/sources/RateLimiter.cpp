/*
 * Spaces reservations at least intervalMs apart. For example, with a 1000 ms interval, two
 * reserve() calls at t=0 return 0 and then 1000. waitMs() reads how far off the next slot is
 * without booking it.
 */
#include "web/sources/RateLimiter.h"

#include <algorithm>

RateLimiter::RateLimiter(qint64 intervalMs, SourceClock clock)
    : m_intervalMs(intervalMs)
    , m_clock(std::move(clock))
    , m_nextFree(0)
{
}

qint64 RateLimiter::waitMs() const
{
    return m_used ? std::max<qint64>(0, m_nextFree - m_clock()) : 0;
}

qint64 RateLimiter::reserve()
{
    const qint64 now = m_clock();
    // The first reservation always starts now; later ones start at whichever is later, now or the
    // end of the previous slot.
    const qint64 start = m_used ? std::max(now, m_nextFree) : now;
    m_used = true;
    m_nextFree = start + m_intervalMs;
    return start - now;
}
