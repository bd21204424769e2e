// Feeds arbitrary bytes to the iTunes album search parser and checks what its reply promises.
#include "FuzzCheck.h"
#include "SourceFuzzChecks.h"

#include "web/sources/SourceReplies.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SourceReply reply = SourceReplies::iTunes(SourceFuzzChecks::bytes(data, size));
    SourceFuzzChecks::checkReply(reply);
    SourceFuzzChecks::checkPictures(reply);
    return 0;
}
