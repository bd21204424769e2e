/*
 * Runs one search through the sources in Options::order, one at a time. nextSource() picks the
 * next usable source, SourcePace delays its request, and onSearchReply() parses the answer and
 * hands the accepted albums to CandidatePictures. Its found() ends the search; its exhausted()
 * goes through endSource() back to nextSource(). Each source asked leaves one SourceReport. Steps
 * begun by start() or continueAfterClassic() are queued through later(), and m_generation makes a
 * queued step of a cancelled search do nothing.
 */
#include "web/sources/CoverSourceChain.h"

#include "web/HttpLine.h"
#include "web/sources/CandidateRanking.h"
#include "web/sources/SourceAnswers.h"
#include "web/sources/SourcePoliteness.h"
#include "web/sources/SourceRequests.h"

#include <algorithm>

using Result = Downloader::Result;

// Copies only the order and the base URLs; limits, timeouts and candidatesPerSource keep their
// defaults.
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

// Members are built in declaration order, and the list relies on it: m_ownLine exists before
// m_fetcher takes its pointer, and m_fetcher before m_pictures keeps a reference to it. When a
// line is given, m_ownLine stays null.
CoverSourceChain::CoverSourceChain(SourcePoliteness& politeness, Options options, HttpLine* line, QObject* parent)
    : QObject(parent)
    , m_politeness(politeness)
    , m_options(std::move(options))
    , m_ownLine(line ? nullptr : HttpLine::open())
    , m_fetcher(line ? line : m_ownLine.get(),
                {m_options.transferTimeoutMs, m_options.requestDeadlineMs, userAgent()})
    , m_pace(m_politeness)
    , m_pictures(m_fetcher, {m_options.coverArtUrl, m_options.maxReplyBytes, m_options.maxImageBytes})
{
    connect(&m_pictures, &CandidatePictures::found, this, &CoverSourceChain::onPicture);
    // A failure while fetching pictures makes the source Failed; otherwise the source answered,
    // but gave no usable picture.
    connect(&m_pictures, &CandidatePictures::exhausted, this, [this](bool failed, const QString& problem) {
        endSource(failed ? Verdict::Failed : Verdict::NoMatch, problem);
    });
}

CoverSourceChain::~CoverSourceChain()
{
    cancel();
}

QByteArray CoverSourceChain::userAgent()
{
    // Built from the version macros: major 1, minor 2 and patch 3 give "/1.2.3" after the name,
    // followed by the contact part.
    return QByteArrayLiteral("Orvella/") + QByteArray::number(ORVELLA_VERSION_MAJOR) + '.' +
           QByteArray::number(ORVELLA_VERSION_MINOR) + '.' + QByteArray::number(ORVELLA_VERSION_PATCH) +
           QByteArrayLiteral(" ( Orvella )");
}

void CoverSourceChain::start(const Request& request)
{
    cancel();
    m_request = request;
    m_running = true;
    m_nextIndex = 0;
    m_image.clear();
    m_imageUrl.clear();
    m_reports.clear();
    // Queued, not called, so no signal is sent from within start(); the step captures the
    // generation after start()'s own cancel(), so it still runs.
    later(&CoverSourceChain::nextSource);
}

void CoverSourceChain::continueAfterClassic()
{
    // Does nothing unless the chain is waiting at the ItemSearch turn, so a stray or repeated call
    // is harmless.
    if (!m_running || !m_waitingForClassic)
        return;
    m_waitingForClassic = false;
    later(&CoverSourceChain::nextSource);
}

void CoverSourceChain::cancel()
{
    // Invalidates every step already queued by later().
    ++m_generation;
    m_running = false;
    m_waitingForClassic = false;
    m_pace.cancel();
    m_fetcher.abort();
}

bool CoverSourceChain::everySourceAnswered() const
{
    // True for an empty report list; Found, NoMatch and Classic all count as answers here.
    return std::all_of(m_reports.begin(), m_reports.end(), [](const SourceReport& report) {
        return report.verdict != Verdict::Failed && report.verdict != Verdict::LeftOut;
    });
}

bool CoverSourceChain::someSourceAnswered() const
{
    // Unlike everySourceAnswered(), Classic does not count here, and an empty report list gives
    // false.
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
            // The m_running check also drops steps queued before the search ended through found().
            if (m_running && m_generation == generation)
                (this->*step)();
        },
        Qt::QueuedConnection);
}

void CoverSourceChain::nextSource()
{
    while (m_nextIndex < m_options.order.size()) {
        const CoverSource source = m_options.order.at(m_nextIndex++);
        // The caller's turn: its Classic report is logged now, and the loop resumes only through
        // continueAfterClassic().
        if (source == CoverSource::ItemSearch) {
            m_reports.append({source, Verdict::Classic, {}});
            m_waitingForClassic = true;
            emit classicServiceTurn();
            return;
        }
        // Sources that need no request are reported and skipped in this same loop, so one call may
        // pass over several of them.
        if (m_politeness.backOff.isLeftOut(source)) {
            m_reports.append({source, Verdict::LeftOut,
                              QStringLiteral("%1 s left").arg(m_politeness.backOff.remainingMs(source) / 1000)});
            continue;
        }
        if (!hasSomethingToSearch()) {
            m_reports.append({source, Verdict::NoMatch, QStringLiteral("no artist and album to search")});
            continue;
        }
        const QUrl url = searchUrl(source);
        if (!url.isValid()) {
            m_reports.append({source, Verdict::Failed, QStringLiteral("base URL not usable")});
            continue;
        }
        // Set before the request, because onSearchReply(), endSource() and onPicture() all read
        // it.
        m_source = source;
        m_pace.whenAllowed(source, [this, url] {
            m_fetcher.get(url, m_options.maxReplyBytes, Downloader::Expect::Reply,
                          [this](const Result& result) { onSearchReply(result); });
        });
        return;
    }
    // Every source was passed without a picture; this is the only place nothingFound() is sent.
    m_running = false;
    emit nothingFound();
}

bool CoverSourceChain::hasSomethingToSearch() const
{
    if (m_request.byKeywords())
        return true;
    // Both artist and album are needed, and text of only spaces counts as empty.
    return !m_request.artist.simplified().isEmpty() && !m_request.album.simplified().isEmpty();
}

QUrl CoverSourceChain::searchUrl(CoverSource source) const
{
    const bool byKeywords = m_request.byKeywords();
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
        // iTunes takes a single term: the keywords, or the artist and album joined by a space.
        return SourceRequests::iTunesSearch(
            m_options.iTunesUrl, byKeywords ? keywords : m_request.artist + QLatin1Char(' ') + m_request.album);
    // nextSource() handles ItemSearch before asking for a URL, so the empty URL returned here is
    // never requested.
    case CoverSource::ItemSearch:
        break;
    }
    return {};
}

void CoverSourceChain::onSearchReply(const Result& result)
{
    // Checked before result.ok(), so a back-off answer leaves the source out of later searches
    // too, through the shared politeness state.
    if (SourceAnswers::asksToBackOff(m_source, result)) {
        m_politeness.backOff.leaveOut(m_source);
        endSource(Verdict::Failed, SourceAnswers::problemOf(result) + QStringLiteral(", left out for now"));
        return;
    }
    if (!result.ok()) {
        endSource(Verdict::Failed, SourceAnswers::problemOf(result));
        return;
    }
    const SourceReply reply = SourceAnswers::parse(m_source, result.body);
    // A quota answer puts the source on back-off, and the ok() check below still decides this
    // source's verdict.
    if (reply.status == SourceReply::Status::Quota)
        m_politeness.backOff.leaveOut(m_source);
    if (!reply.ok()) {
        endSource(Verdict::Failed, SourceAnswers::statusText(reply.status) +
                                       (reply.message.isEmpty() ? QString() : QStringLiteral(": ") + reply.message));
        return;
    }
    // The noPicture text tells a source that returned nothing apart from one whose results were
    // all refused, for example "12 results, none accepted".
    m_pictures.start(m_source, chosen(reply.candidates),
                     reply.candidates.isEmpty()
                         ? QStringLiteral("no results")
                         : QStringLiteral("%1 results, none accepted").arg(reply.candidates.size()));
}

QList<CoverCandidate> CoverSourceChain::chosen(const QList<CoverCandidate>& candidates) const
{
    return CandidateRanking::chosen(m_request, candidates, m_options.candidatesPerSource);
}

void CoverSourceChain::onPicture(const QByteArray& image, const QUrl& url)
{
    m_image = image;
    m_imageUrl = url;
    m_running = false;
    // Unlike endSource(), no nextSource() follows: the search ends here, with the picture kept for
    // imageData().
    m_reports.append({m_source, Verdict::Found, url.toString()});
    emit found(url, CoverSourceSettings::name(m_source));
}

void CoverSourceChain::endSource(Verdict verdict, const QString& detail)
{
    m_reports.append({m_source, verdict, detail});
    // A direct call, not later(): the next source is taken within the current callback.
    nextSource();
}
