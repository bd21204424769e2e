// Feeds arbitrary bytes to the MusicBrainz release-group search parser and checks what its reply promises.
#include "FuzzCheck.h"
#include "SourceFuzzChecks.h"

#include "web/sources/SourceReplies.h"
#include "web/sources/SourceRequests.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SourceReply reply = SourceReplies::musicBrainz(SourceFuzzChecks::bytes(data, size));
    SourceFuzzChecks::checkReply(reply);
    for (const CoverCandidate& candidate : reply.candidates) {
        // The id goes into the archive's URL path: nothing but an MBID may come through.
        FUZZ_CHECK(SourceRequests::isMbid(candidate.releaseGroupId));
        FUZZ_CHECK(!candidate.album.isEmpty());
        FUZZ_CHECK(candidate.image.isEmpty());
    }
    return 0;
}
