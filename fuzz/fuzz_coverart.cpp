// Feeds arbitrary bytes to the Cover Art Archive listing parser and checks what its reply promises.
#include "FuzzCheck.h"
#include "SourceFuzzChecks.h"

#include "web/sources/SourceReplies.h"
#include "web/DownloadPolicy.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SourceReply reply = SourceReplies::coverArtListing(SourceFuzzChecks::bytes(data, size));
    FUZZ_CHECK(reply.ok() || reply.candidates.isEmpty());
    // At most the one front picture, and only an http or https one.
    FUZZ_CHECK(reply.candidates.size() <= 1);
    for (const CoverCandidate& candidate : reply.candidates)
        FUZZ_CHECK(DownloadPolicy::isFetchable(candidate.image));
    return 0;
}
