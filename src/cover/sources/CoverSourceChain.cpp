/*
 * Drives the web cover search as a chain of callbacks. nextSource picks the next source in order,
 * ask and askNow send its search, and onSearchReply parses the results and filters them with
 * chosen. nextCandidate then tries each accepted album in turn, going through onListing for
 * MusicBrainz, and fetchImage and onImage check the picture. Each source ends in endSource, which
 * records a report and moves on until a picture is found or the order runs out. The shared
 * SourcePoliteness decides back-offs and MusicBrainz's pace, and m_generation keeps steps queued
 * by later() from outliving a cancel().
 */
#include "cover/sources/CoverSourceChain.h"

#include "cover/sources/AlbumMatch.h"
#include "cover/sources/CoverImageCheck.h"
#include "cover/sources/SourcePoliteness.h"
#include "cover/sources/SourceRequests.h"

#include <QNetworkAccessManager>

#include <algorithm>

namespace {

using Result = SourceFetcher::Result;

// Text for the log; a value outside the switch gives an empty string.
QString statusText(SourceReply::Status status)
{
    switch (status) {
    case SourceReply::Status::Ok:
        return QStringLiteral("ok");
    case SourceReply::Status::Malformed:
        return QStringLiteral("not JSON");
    case SourceReply::Status::OtherShape:
        return QStringLiteral("JSON of another shape");
    case SourceReply::Status::ServiceError:
        return QStringLiteral("error body");
    case SourceReply::Status::Quota:
        return QStringLiteral("quota exceeded");
    case SourceReply::Status::TooLarge:
        return QStringLiteral("reply too large");
    }
    return {};
}

// Without a transport error the HTTP status is the problem, e.g. "HTTP 500"; otherwise it is the
// fetcher's own detail.
QString problemOf(const Result& result)
{
    return result.error == Result::Error::None ? QStringLiteral("HTTP %1").arg(result.status) : result.detail;
}

// The answers that mean "too many requests from you": the source is left out for a while.
bool asksToBackOff(CoverSource source, const Result& result)
{
    // A transport failure never triggers a back-off; 429 does from any source, 503 only from
    // MusicBrainz and 403 only from iTunes.
    if (result.error != Result::Error::None)
        return false;
    return result.status == 429 || (source == CoverSource::MusicBrainz && result.status == 503) ||
           (source == CoverSource::ITunes && result.status == 403);
}

// ItemSearch has no parser here and yields a default reply; nextSource hands that source to the
// caller before any request is made.
SourceReply parse(CoverSource source, const QByteArray& body)
{
    switch (source) {
    case CoverSource::MusicBrainz:
        return SourceReplies::musicBrainz(body);
    case CoverSource::Deezer:
        return SourceReplies::deezer(body);
    case CoverSource::ITunes:
        return SourceReplies::iTunes(body);
    case CoverSource::ItemSearch:
        break;
    }
    return {};
}

}  // namespace

// Only the order and base URLs come from settings; timeouts, size limits and candidatesPerSource
// keep their defaults.
CoverSourceChain::Options CoverSourceChain::Options::fromSettings(const CoverSourceSettings& settings)
{
    Options options;
    options.order = settings.order;
    options.musicBrainzUrl = settings.musicBrainzUrl;
    options.coverArtUrl = settings.coverArtUrl;
    options.deezerUrl = settings.deezerUrl;
    options.iTunesUrl = settings.iTunesUrl;
    return options;
}

// m_ownNetwork must stay declared before m_fetcher, because the fetcher is built from
// *m_ownNetwork when no manager is given, and m_ownNetwork is made only in that case.
CoverSourceChain::CoverSourceChain(SourcePoliteness& politeness, Options options, QNetworkAccessManager* network,
                                   QObject* parent)
    : QObject(parent)
    , m_politeness(politeness)
    , m_options(std::move(options))
    , m_ownNetwork(network ? nullptr : std::make_unique<QNetworkAccessManager>())
    , m_fetcher(network ? *network : *m_ownNetwork,
                {m_options.transferTimeoutMs, m_options.requestDeadlineMs, m_options.maxRedirects, userAgent()})
{
    // Single-shot, so each pace wait sends its search once.
    m_paceWait.setSingleShot(true);
}

CoverSourceChain::~CoverSourceChain()
{
    // Stops the pace timer and aborts the fetcher's request while the members still exist.
    cancel();
}

QByteArray CoverSourceChain::userAgent()
{
    return QByteArrayLiteral("Orvella/") + QByteArray::number(ORVELLA_VERSION_MAJOR) + '.' +
           QByteArray::number(ORVELLA_VERSION_MINOR) + '.' + QByteArray::number(ORVELLA_VERSION_PATCH) +
           QByteArrayLiteral(" ( Orvella )");
}

void CoverSourceChain::start(const Request& request)
{
    // The cancel bumps m_generation first, so steps queued for the previous search are dropped.
    cancel();
    m_request = request;
    m_running = true;
    m_nextIndex = 0;
    m_image.clear();
    m_imageUrl.clear();
    m_reports.clear();
    later(&CoverSourceChain::nextSource);
}

void CoverSourceChain::continueAfterClassic()
{
    // A call when the chain is not waiting for the classic service is ignored, so a repeated call
    // cannot skip a source.
    if (!m_running || !m_waitingForClassic)
        return;
    m_waitingForClassic = false;
    later(&CoverSourceChain::nextSource);
}

void CoverSourceChain::cancel()
{
    ++m_generation;
    m_running = false;
    m_waitingForClassic = false;
    m_paceWait.stop();
    // This also drops the pace lambda, so a later restart of the timer cannot send an old URL.
    m_paceWait.disconnect(this);
    m_fetcher.abort();
}

bool CoverSourceChain::everySourceAnswered() const
{
    // Classic, NoMatch and Found all count as answers; with no reports at all the result is true.
    return std::all_of(m_reports.begin(), m_reports.end(), [](const SourceReport& report) {
        return report.verdict != Verdict::Failed && report.verdict != Verdict::LeftOut;
    });
}

bool CoverSourceChain::someSourceAnswered() const
{
    // Classic does not count here, and an empty report list gives false.
    return std::any_of(m_reports.begin(), m_reports.end(), [](const SourceReport& report) {
        return report.verdict == Verdict::Found || report.verdict == Verdict::NoMatch;
    });
}

void CoverSourceChain::later(void (CoverSourceChain::*step)())
{
    // A step queued before a cancel() must not run in the search after it.
    QMetaObject::invokeMethod(
        this,
        [this, step, generation = m_generation] {
            if (m_running && m_generation == generation)
                (this->*step)();
        },
        Qt::QueuedConnection);
}

void CoverSourceChain::nextSource()
{
    // Sources that get a report without a request are passed over inside this loop. The first
    // source that needs a reply, or the classic turn, returns, and the search later resumes from
    // m_nextIndex.
    while (m_nextIndex < m_options.order.size()) {
        const CoverSource source = m_options.order.at(m_nextIndex++);
        if (source == CoverSource::ItemSearch) {
            m_reports.append({source, Verdict::Classic, {}});
            m_waitingForClassic = true;
            emit classicServiceTurn();
            return;
        }
        if (m_politeness.backOff.isLeftOut(source)) {
            m_reports.append({source, Verdict::LeftOut,
                              QStringLiteral("%1 s left").arg(m_politeness.backOff.remainingMs(source) / 1000)});
            continue;
        }
        if (!hasSomethingToSearch()) {
            // Nothing to search counts as NoMatch, not Failed, so someSourceAnswered() treats it
            // as an answer.
            m_reports.append({source, Verdict::NoMatch, QStringLiteral("no artist and album to search")});
            continue;
        }
        const QUrl url = searchUrl(source);
        if (!url.isValid()) {
            m_reports.append({source, Verdict::Failed, QStringLiteral("base URL not usable")});
            continue;
        }
        m_source = source;
        ask(url);
        return;
    }
    m_running = false;
    // Also reached when the order is empty or every source was left out or unusable.
    emit nothingFound();
}

bool CoverSourceChain::hasSomethingToSearch() const
{
    // Text that is only whitespace counts as empty after simplified(); keywords alone suffice,
    // otherwise both artist and album are needed.
    if (!m_request.keywords.simplified().isEmpty())
        return true;
    return !m_request.artist.simplified().isEmpty() && !m_request.album.simplified().isEmpty();
}

QUrl CoverSourceChain::searchUrl(CoverSource source) const
{
    // Keywords, when present, replace artist and album for every source.
    const bool byKeywords = !m_request.keywords.simplified().isEmpty();
    const QString& keywords = m_request.keywords;
    switch (source) {
    case CoverSource::MusicBrainz:
        return byKeywords
                   ? SourceRequests::musicBrainzKeywordSearch(m_options.musicBrainzUrl, keywords)
                   : SourceRequests::musicBrainzSearch(m_options.musicBrainzUrl, m_request.artist, m_request.album);
    case CoverSource::Deezer:
        return byKeywords ? SourceRequests::deezerKeywordSearch(m_options.deezerUrl, keywords)
                          : SourceRequests::deezerSearch(m_options.deezerUrl, m_request.artist, m_request.album);
    case CoverSource::ITunes:
        // iTunes has a single search form, fed either the keywords or "artist album" joined by one
        // space.
        return SourceRequests::iTunesSearch(
            m_options.iTunesUrl, byKeywords ? keywords : m_request.artist + QLatin1Char(' ') + m_request.album);
    case CoverSource::ItemSearch:
        break;
    }
    return {};
}

void CoverSourceChain::ask(const QUrl& url)
{
    // Only MusicBrainz is paced; reserve() gives the milliseconds to wait before this request.
    const qint64 wait = m_source == CoverSource::MusicBrainz ? m_politeness.musicBrainzPace.reserve() : 0;
    if (wait <= 0) {
        askNow(url);
        return;
    }
    // The previous connection is dropped, so only this URL is asked when the timer fires.
    m_paceWait.disconnect(this);
    connect(&m_paceWait, &QTimer::timeout, this, [this, url] { askNow(url); });
    // Capped at one hour (3,600,000 ms) so the wait fits QTimer's int interval.
    m_paceWait.start(int(std::min<qint64>(wait, 60 * 60 * 1000)));
}

void CoverSourceChain::askNow(const QUrl& url)
{
    m_fetcher.get(url, m_options.maxReplyBytes, [this](const Result& result) { onSearchReply(result); });
}

void CoverSourceChain::onSearchReply(const Result& result)
{
    // The back-off check comes before the ok() check, so a 429 both leaves the source out and
    // becomes its Failed report.
    if (asksToBackOff(m_source, result)) {
        m_politeness.backOff.leaveOut(m_source);
        endSource(Verdict::Failed, problemOf(result) + QStringLiteral(", left out for now"));
        return;
    }
    if (!result.ok()) {
        endSource(Verdict::Failed, problemOf(result));
        return;
    }
    const SourceReply reply = parse(m_source, result.body);
    // A quota message in the body leaves the source out too, even when the HTTP status was fine.
    if (reply.status == SourceReply::Status::Quota)
        m_politeness.backOff.leaveOut(m_source);
    if (!reply.ok()) {
        endSource(Verdict::Failed, statusText(reply.status) +
                                       (reply.message.isEmpty() ? QString() : QStringLiteral(": ") + reply.message));
        return;
    }
    m_candidates = chosen(reply.candidates);
    m_candidateIndex = 0;
    m_candidateFailed = false;
    // Preset as the source's report detail in case no candidate yields a picture, e.g. "5 results,
    // none accepted".
    m_lastProblem = reply.candidates.isEmpty()
                        ? QStringLiteral("no results")
                        : QStringLiteral("%1 results, none accepted").arg(reply.candidates.size());
    nextCandidate();
}

QList<CoverCandidate> CoverSourceChain::chosen(const QList<CoverCandidate>& candidates) const
{
    struct Scored {
        double score;
        CoverCandidate candidate;
    };
    QList<Scored> accepted;
    const bool byKeywords = !m_request.keywords.simplified().isEmpty();
    // The song's own artist comes first, then the other names its album may be credited to.
    const QStringList artists = QStringList{m_request.artist} + m_request.otherArtists;
    for (const CoverCandidate& candidate : candidates) {
        double score = -1;
        if (byKeywords) {
            // Keyword mode is pass or fail: a score of 1 or -1.
            score =
                AlbumMatch::containsKeywords(m_request.keywords, candidate.artist, candidate.album, artists) ? 1 : -1;
        } else {
            // Artist mode keeps the best score over all the names, and a negative best rejects the
            // candidate.
            for (const QString& artist : artists)
                score = std::max(score, AlbumMatch::score(artist, m_request.album, candidate.artist, candidate.album,
                                                          candidate.compilation));
        }
        if (score >= 0)
            accepted.append({score, candidate});
    }
    // Ties keep the service's own order, which is its relevance.
    std::stable_sort(accepted.begin(), accepted.end(), [](const Scored& a, const Scored& b) {
        // Orders by match score, then by the candidate's own score, both highest first.
        return a.score > b.score || (a.score == b.score && a.candidate.score > b.candidate.score);
    });
    QList<CoverCandidate> best;
    for (const Scored& scored : accepted) {
        // Keeps at most candidatesPerSource: with five accepted and the default of 3, only the
        // first three are tried.
        if (best.size() >= m_options.candidatesPerSource)
            break;
        best.append(scored.candidate);
    }
    return best;
}

void CoverSourceChain::nextCandidate()
{
    // Out of candidates: the verdict is Failed only if some candidate hit a real error; refused
    // pictures or missing cover art alone give NoMatch.
    if (m_candidateIndex >= m_candidates.size()) {
        endSource(m_candidateFailed ? Verdict::Failed : Verdict::NoMatch, m_lastProblem);
        return;
    }
    const CoverCandidate& candidate = m_candidates.at(m_candidateIndex++);
    // Deezer and iTunes results carry the picture URL directly; MusicBrainz first needs the Cover
    // Art Archive listing for the release group.
    if (m_source != CoverSource::MusicBrainz) {
        fetchImage(candidate.image);
        return;
    }
    const QUrl listing = SourceRequests::coverArtListing(m_options.coverArtUrl, candidate.releaseGroupId);
    if (!listing.isValid()) {
        m_candidateFailed = true;
        m_lastProblem = QStringLiteral("Cover Art Archive URL not usable");
        // Moves straight to the next candidate; the recursion is bounded by the at most
        // candidatesPerSource candidates.
        nextCandidate();
        return;
    }
    m_fetcher.get(listing, m_options.maxReplyBytes, [this](const Result& result) { onListing(result); });
}

void CoverSourceChain::onListing(const Result& result)
{
    if (!result.ok()) {
        // The archive's 404 page is its way of saying "no picture of this album".
        const bool none = result.error == Result::Error::None && result.status == 404;
        // m_candidateFailed is sticky: once a candidate has failed, a later 404 does not clear it.
        m_candidateFailed = m_candidateFailed || !none;
        m_lastProblem = none ? QStringLiteral("no cover art") : QStringLiteral("cover art: ") + problemOf(result);
        nextCandidate();
        return;
    }
    const SourceReply listing = SourceReplies::coverArtListing(result.body);
    if (!listing.ok() || listing.candidates.isEmpty()) {
        // An empty but valid listing is only a missing cover; only a listing that did not parse
        // marks a failure.
        m_candidateFailed = m_candidateFailed || !listing.ok();
        m_lastProblem = listing.ok() ? QStringLiteral("no front cover")
                                     : QStringLiteral("cover art: ") + statusText(listing.status);
        nextCandidate();
        return;
    }
    // Only the first picture the listing gives is tried for this album.
    fetchImage(listing.candidates.first().image);
}

void CoverSourceChain::fetchImage(const QUrl& url)
{
    m_fetcher.get(url, m_options.maxImageBytes, [this, url](const Result& result) { onImage(url, result); });
}

void CoverSourceChain::onImage(const QUrl& url, const Result& result)
{
    if (!result.ok()) {
        // A failed download is a failure to answer, unlike a refused picture below.
        m_candidateFailed = true;
        m_lastProblem = QStringLiteral("picture: ") + problemOf(result);
        nextCandidate();
        return;
    }
    QSize size;
    const CoverImageCheck::Verdict verdict = CoverImageCheck::check(result.body, &size);
    if (verdict != CoverImageCheck::Verdict::Ok) {
        // A tiny, odd-shaped or undecodable picture is the source's answer, not a failure to answer.
        m_lastProblem = QStringLiteral("picture refused (%1 x %2)").arg(size.width()).arg(size.height());
        nextCandidate();
        return;
    }
    // Bytes and URL are stored, and m_running cleared, before found() is emitted, so its handlers
    // can read imageData() and start a new search.
    m_image = result.body;
    m_imageUrl = url;
    m_running = false;
    m_reports.append({m_source, Verdict::Found, url.toString()});
    emit found(url, CoverSourceSettings::name(m_source));
}

void CoverSourceChain::endSource(Verdict verdict, const QString& detail)
{
    // Moves on directly, not through later(), so the next source starts inside the reply callback.
    m_reports.append({m_source, verdict, detail});
    nextSource();
}
