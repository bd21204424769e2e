#pragma once

#include "web/sources/RateLimiter.h"
#include "web/sources/SourceBackOff.h"

// What all searches share so that together they stay polite: MusicBrainz's pace and the sources left out for
// now. One lives as long as the program; every chain is given it.
struct SourcePoliteness {
    explicit SourcePoliteness(const SourceClock& clock = SourceClocks::steady())
        : musicBrainzPace(1000, clock)
        , backOff(clock)
    {
    }

    RateLimiter musicBrainzPace;
    SourceBackOff backOff;
};
