/*
 * Scores every found album against the request, keeps only the accepted ones, orders them and cuts
 * the list to `most`.
 */
#include "web/sources/CandidateRanking.h"

#include "web/sources/AlbumMatch.h"

#include <algorithm>

namespace CandidateRanking {

QList<CoverCandidate> chosen(const CoverSearchRequest& request, const QList<CoverCandidate>& candidates, int most)
{
    struct Scored {
        double score;
        CoverCandidate candidate;
    };
    QList<Scored> accepted;
    const bool byKeywords = request.byKeywords();
    // The song's artist and each of its other names; each candidate keeps its best score over all
    // of them.
    const QStringList artists = QStringList{request.artist} + request.otherArtists;
    for (const CoverCandidate& candidate : candidates) {
        double score = -1;
        if (byKeywords) {
            // A keyword match is all or nothing and scores 1, so only the service's own score
            // orders keyword results.
            score = AlbumMatch::containsKeywords(request.keywords, candidate.artist, candidate.album, artists) ? 1 : -1;
        } else {
            for (const QString& artist : artists)
                score = std::max(score, AlbumMatch::score(artist, request.album, candidate.artist, candidate.album,
                                                          candidate.compilation));
        }
        if (score >= 0)
            accepted.append({score, candidate});
    }
    // Ties keep the service's own order, which is its relevance.
    std::stable_sort(accepted.begin(), accepted.end(), [](const Scored& a, const Scored& b) {
        // A higher AlbumMatch score comes first; on equal scores the higher candidate.score wins,
        // and the stable sort keeps input order after that.
        return a.score > b.score || (a.score == b.score && a.candidate.score > b.candidate.score);
    });
    QList<CoverCandidate> best;
    for (const Scored& scored : accepted) {
        // A `most` of zero or less gives an empty list.
        if (best.size() >= most)
            break;
        best.append(scored.candidate);
    }
    return best;
}

}  // namespace CandidateRanking
