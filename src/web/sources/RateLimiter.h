#pragma once

#include "web/sources/SourceClock.h"

// At most one request per interval, however many searches want one: each request books the next free slot and
// is told how long to wait for it. MusicBrainz asks for one request a second from each client.
class RateLimiter {
public:
    explicit RateLimiter(qint64 intervalMs = 1000, SourceClock clock = SourceClocks::steady());

    // Books the next free slot and answers how many milliseconds from now it begins (0: go now).
    qint64 reserve();
    // How long a request asked for now would wait, without booking anything.
    qint64 waitMs() const;

private:
    qint64 m_intervalMs;
    SourceClock m_clock;
    qint64 m_nextFree;
    bool m_used = false;
};
