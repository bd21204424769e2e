#pragma once

#include "web/sources/CoverSourceSettings.h"
#include "web/sources/SourceClock.h"

#include <QHash>

// Sources that said "too many requests" (MusicBrainz 503, iTunes 403, Deezer's error code 4) are left out of
// every search for a while, instead of being asked again at once by the next song.
class SourceBackOff {
public:
    static constexpr qint64 kPauseMs = 10 * 60 * 1000;

    explicit SourceBackOff(SourceClock clock = SourceClocks::steady(), qint64 pauseMs = kPauseMs);

    void leaveOut(CoverSource source);
    bool isLeftOut(CoverSource source) const;
    // Milliseconds until the source may be asked again; 0 when it may now.
    qint64 remainingMs(CoverSource source) const;

private:
    SourceClock m_clock;
    qint64 m_pauseMs;
    QHash<int, qint64> m_until;
};
