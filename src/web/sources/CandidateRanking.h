#pragma once

#include "web/sources/CoverSearchRequest.h"
#include "web/sources/SourceReplies.h"

#include <QList>

// Which of the albums a source found are the one searched for, best first (AlbumMatch's score, then the
// service's own relevance). Pure: no I/O.
namespace CandidateRanking {

// At most `most` of `candidates`, the accepted ones only, best first; ties keep the service's order.
QList<CoverCandidate> chosen(const CoverSearchRequest& request, const QList<CoverCandidate>& candidates, int most);

}  // namespace CandidateRanking
