/*
 * Walks a list of accepted albums one at a time, each step started by the previous one's callback:
 * next() takes the following candidate, a MusicBrainz one goes through the Cover Art Archive
 * listing (onListing), and every candidate ends in onImage(). Each dead end calls next() again
 * until found() or exhausted() is sent. Within one start(), m_failed can turn true but never back
 * to false, while m_lastProblem keeps only the latest reason.
 */
#include "web/sources/CandidatePictures.h"

#include "web/sources/CoverImageCheck.h"
#include "web/sources/SourceAnswers.h"
#include "web/sources/SourceRequests.h"

#include <QSize>

using Result = Downloader::Result;

CandidatePictures::CandidatePictures(Downloader& downloader, Options options, QObject* parent)
    : QObject(parent)
    , m_downloader(downloader)
    , m_options(std::move(options))
{
}

// Resets the whole walk, so a second start() begins again from the first candidate.
void CandidatePictures::start(CoverSource source, QList<CoverCandidate> candidates, QString noPicture)
{
    m_source = source;
    m_candidates = std::move(candidates);
    m_index = 0;
    m_failed = false;
    m_lastProblem = std::move(noPicture);
    next();
}

void CandidatePictures::next()
{
    // With an empty list, exhausted() is sent from within start() itself, carrying false and the
    // caller's noPicture text.
    if (m_index >= m_candidates.size()) {
        emit exhausted(m_failed, m_lastProblem);
        return;
    }
    // The index advances before any request is made, so a later next() moves on to the following
    // candidate.
    const CoverCandidate& candidate = m_candidates.at(m_index++);
    if (m_source != CoverSource::MusicBrainz) {
        fetchImage(candidate.image);
        return;
    }
    // A MusicBrainz candidate carries only a release group; its picture is found in the archive's
    // listing for that group.
    const QUrl listing = SourceRequests::coverArtListing(m_options.coverArtUrl, candidate.releaseGroupId);
    if (!listing.isValid()) {
        m_failed = true;
        m_lastProblem = QStringLiteral("Cover Art Archive URL not usable");
        next();
        return;
    }
    m_downloader.get(listing, m_options.maxReplyBytes, Downloader::Expect::Reply,
                     [this](const Result& result) { onListing(result); });
}

void CandidatePictures::onListing(const Result& result)
{
    if (!result.ok()) {
        // The archive's 404 page is its way of saying "no picture of this album".
        const bool none = result.error == Result::Error::None && result.status == 404;
        // A 404 leaves m_failed as it was. For example, a 503 followed by a 404 still ends with
        // failed true.
        m_failed = m_failed || !none;
        m_lastProblem =
            none ? QStringLiteral("no cover art") : QStringLiteral("cover art: ") + SourceAnswers::problemOf(result);
        next();
        return;
    }
    const SourceReply listing = SourceReplies::coverArtListing(result.body);
    // A listing that parsed but holds no front cover is an answer; only one that does not parse
    // sets m_failed.
    if (!listing.ok() || listing.candidates.isEmpty()) {
        m_failed = m_failed || !listing.ok();
        m_lastProblem = listing.ok() ? QStringLiteral("no front cover")
                                     : QStringLiteral("cover art: ") + SourceAnswers::statusText(listing.status);
        next();
        return;
    }
    fetchImage(listing.candidates.first().image);
}

void CandidatePictures::fetchImage(const QUrl& url)
{
    m_downloader.get(url, m_options.maxImageBytes, Downloader::Expect::Picture,
                     [this, url](const Result& result) { onImage(url, result); });
}

void CandidatePictures::onImage(const QUrl& url, const Result& result)
{
    // An HTML page where the picture should be is refused like any other picture that is none.
    const bool notAPicture = result.error == Result::Error::NotAPicture;
    // A NotAPicture error goes on to the verdict below, so it counts as a refused picture and
    // leaves m_failed untouched.
    if (!result.ok() && !notAPicture) {
        m_failed = true;
        m_lastProblem = QStringLiteral("picture: ") + SourceAnswers::problemOf(result);
        next();
        return;
    }
    QSize size;
    const CoverImageCheck::Verdict verdict =
        notAPicture ? CoverImageCheck::Verdict::NotAPicture : CoverImageCheck::check(result.body, &size);
    if (verdict != CoverImageCheck::Verdict::Ok) {
        // A tiny, odd-shaped or undecodable picture is the source's answer, not a failure to answer.
        m_lastProblem = QStringLiteral("picture refused (%1 x %2)").arg(size.width()).arg(size.height());
        next();
        return;
    }
    // Ends the walk: next() is not called again, so any remaining candidates stay untried.
    emit found(result.body, url);
}
