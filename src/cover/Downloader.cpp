/*
 * Fetches one URL at a time over a shared QNetworkAccessManager and answers each get() through its
 * callback at most once. get() resets the per-request flags and starts one deadline. send() issues
 * each request with redirects off and watches its headers and progress. onFinished() turns the
 * reply into an error, a body, or a further send() for a redirect, and finish() stops the deadline
 * and calls back. abort() or a new get() drops whatever is in flight.
 */
#include "cover/Downloader.h"

#include "cover/DownloadPolicy.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Errors of the line itself, below HTTP: the body is cut short or never came, whatever status was seen.
bool isLineError(QNetworkReply::NetworkError error)
{
    // Qt numbers connection and proxy errors below ContentAccessDenied: the OperationCanceledError
    // of an abort counts here, the ContentNotFoundError of a 404 does not, so a 404 goes on with
    // its status and body.
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

}  // namespace

Downloader::Downloader(QNetworkAccessManager& network, Limits limits, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_limits(std::move(limits))
{
    m_deadline.setSingleShot(true);
    // One deadline covers the whole get(), redirects included; the flag makes onFinished report
    // Timeout instead of a cut line.
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
}

Downloader::~Downloader()
{
    abort();
}

void Downloader::abort()
{
    ++m_round;
    m_pendingAnswer = false;
    m_deadline.stop();
    m_done = nullptr;
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        // Disconnected first, so the dropped reply's finished signal never reaches onFinished.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void Downloader::get(const QUrl& url, qint64 maxBytes, Expect expect, Done done)
{
    abort();
    m_done = std::move(done);
    m_expect = expect;
    m_maxBytes = maxBytes;
    m_redirects = 0;
    m_visited.clear();
    m_tooLarge = false;
    m_timedOut = false;
    m_notAPicture = false;
    if (!DownloadPolicy::isFetchable(url)) {
        // Answered through the event loop, never inside get() itself; abort() bumps m_round, so
        // the captured round drops this answer if another get() comes first.
        m_pendingAnswer = true;
        QMetaObject::invokeMethod(
            this,
            [this, url, round = m_round] {
                if (round != m_round)
                    return;
                m_pendingAnswer = false;
                Result result;
                result.url = url;
                result.detail = QStringLiteral("not an http or https URL");
                finish(result);
            },
            Qt::QueuedConnection);
        return;
    }
    m_deadline.start(m_limits.deadlineMs);
    send(url);
}

void Downloader::send(const QUrl& url)
{
    m_visited.insert(url);
    QNetworkRequest request(url);
    request.setTransferTimeout(m_limits.transferTimeoutMs);
    // Followed by hand: Qt's own policies allow schemes and loops this downloader refuses.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!m_limits.userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_limits.userAgent);
    QNetworkReply* reply = m_network.get(request);
    m_reply = reply;
    // An HTML page where a picture belongs is dropped as soon as its headers say so, before its body comes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (m_expect == Expect::Picture && status >= 200 && status < 300 &&
            !DownloadPolicy::mayBePicture(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray())) {
            m_notAPicture = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        if (received > m_maxBytes || total > m_maxBytes) {
            m_tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void Downloader::onFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    Result result;
    result.url = reply->url();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Aborts this downloader made also end as line errors, so its own reasons are checked first:
    // TooLarge, then Timeout, then NotAPicture.
    if (m_tooLarge || m_timedOut || m_notAPicture) {
        result.error = m_tooLarge   ? Result::Error::TooLarge
                       : m_timedOut ? Result::Error::Timeout
                                    : Result::Error::NotAPicture;
        result.detail = m_tooLarge   ? QStringLiteral("reply too large")
                        : m_timedOut ? QStringLiteral("no answer in time")
                                     : QStringLiteral("no picture");
        finish(result);
        return;
    }
    if (result.status == 0 || isLineError(reply->error())) {
        result.error = Result::Error::Network;
        result.detail = reply->errorString();
        finish(result);
        return;
    }
    // One byte past the limit is read to tell an overlong body: with a limit of 10, an 11-byte
    // body is refused and a 10-byte one kept.
    result.body = reply->read(m_maxBytes + 1);
    if (result.body.size() > m_maxBytes) {
        result.body.clear();
        result.error = Result::Error::TooLarge;
        result.detail = QStringLiteral("reply too large");
        finish(result);
        return;
    }
    if (!DownloadPolicy::isRedirect(result.status)) {
        result.error = Result::Error::None;
        finish(result);
        return;
    }
    const QByteArray location = reply->rawHeader("Location");
    // A relative Location resolves against the URL that answered, not the first one, and the
    // target must pass the same fetchable test as the start.
    const QUrl relative = QUrl::fromEncoded(location, QUrl::StrictMode);
    const QUrl target = reply->url().resolved(relative);
    if (location.isEmpty() || !relative.isValid() || !DownloadPolicy::isFetchable(target)) {
        result.error = Result::Error::BadRedirect;
        result.detail = QStringLiteral("redirect to ") + QString::fromLatin1(location.left(200));
        finish(result);
        return;
    }
    // Counted before the test, so kMaxRedirects redirects are followed and the next one fails; a
    // target already requested in this get(), as in A to B to A, fails at once.
    if (++m_redirects > DownloadPolicy::kMaxRedirects || m_visited.contains(target)) {
        result.error = Result::Error::TooManyRedirects;
        result.detail = QStringLiteral("redirect loop");
        finish(result);
        return;
    }
    send(target);
}

void Downloader::finish(Result result)
{
    m_deadline.stop();
    // Moved out before the call so the callback may start a new get() whose own callback is not
    // wiped afterwards; cleared because a moved-from std::function is left unspecified.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(result);
}
