#pragma once

// What every web source reply promises, whatever bytes it was made from.
#include "FuzzCheck.h"

#include "web/DownloadPolicy.h"
#include "web/sources/AlbumMatch.h"
#include "web/sources/SourceReplies.h"

#include <cstddef>
#include <cstdint>

namespace SourceFuzzChecks {

// Raw data, not a copy: a read one byte past the reply shows up instead of hitting the copy's terminator.
inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Candidates only in a good reply, never more than the cap; and every found album matches itself (which runs
// the match rules over whatever text the reply held).
inline void checkReply(const SourceReply& reply)
{
    FUZZ_CHECK(reply.ok() || reply.candidates.isEmpty());
    FUZZ_CHECK(reply.candidates.size() <= SourceReplies::kMaxCandidates);
    for (const CoverCandidate& candidate : reply.candidates) {
        const bool named =
            !AlbumMatch::words(candidate.artist).isEmpty() && !AlbumMatch::words(candidate.album).isEmpty();
        FUZZ_CHECK(AlbumMatch::accepts(candidate.artist, candidate.album, candidate.artist, candidate.album,
                                       candidate.compilation) == named);
    }
}

// Services that name the picture in the search reply: only http and https pictures come through.
inline void checkPictures(const SourceReply& reply)
{
    for (const CoverCandidate& candidate : reply.candidates) {
        FUZZ_CHECK(!candidate.album.isEmpty());
        FUZZ_CHECK(DownloadPolicy::isFetchable(candidate.image));
    }
}

}  // namespace SourceFuzzChecks
