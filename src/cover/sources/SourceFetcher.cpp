/*
 * Runs one guarded HTTP GET at a time and reports it once through a stored callback. get() resets
 * the per-request state and starts the overall deadline. send() issues each hop with a transfer
 * timeout and manual redirects, and onFinished() turns the reply into a Result or sends the next
 * hop. The deadline timer and the progress handler only set a flag and abort the reply;
 * onFinished() then reads that flag to choose Timeout or TooLarge. abort() and finish() both stop
 * the deadline and drop the callback, so a stale reply never reaches it.
 */
#include "cover/sources/SourceFetcher.h"

#include "cover/sources/SourceRequests.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

SourceFetcher::SourceFetcher(QNetworkAccessManager& network, Limits limits, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_limits(std::move(limits))
{
    m_deadline.setSingleShot(true);
    // Aborting makes the reply finish, and in onFinished() m_timedOut turns the outcome into
    // Timeout rather than Network.
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
}

SourceFetcher::~SourceFetcher()
{
    abort();
}

void SourceFetcher::abort()
{
    m_deadline.stop();
    // The callback is dropped before the reply goes, so nothing from the old request can report.
    m_done = nullptr;
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        // Disconnecting first keeps the abort from delivering finished into onFinished() for this
        // reply.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void SourceFetcher::get(const QUrl& url, qint64 maxBytes, Done done)
{
    abort();
    m_done = std::move(done);
    m_maxBytes = maxBytes;
    m_redirects = 0;
    m_visited.clear();
    m_tooLarge = false;
    m_timedOut = false;
    m_deadline.start(m_limits.deadlineMs);
    send(url);
}

void SourceFetcher::send(const QUrl& url)
{
    // Every hop's URL is recorded, so a redirect back to any of them ends as a loop.
    m_visited.insert(url);
    QNetworkRequest request(url);
    request.setTransferTimeout(m_limits.transferTimeoutMs);
    // Followed by hand: Qt's own policies allow schemes and loops this fetcher refuses.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!m_limits.userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_limits.userAgent);
    QNetworkReply* reply = m_network.get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64 total) {
        // total is -1 when unknown, so only a declared or received count above the cap aborts.
        if (received > m_maxBytes || total > m_maxBytes) {
            m_tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void SourceFetcher::onFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // A reply already replaced or dropped by abort() or a later get() is only deleted.
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    Result result;
    result.url = reply->url();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_tooLarge || m_timedOut) {
        result.error = m_tooLarge ? Result::Error::TooLarge : Result::Error::Timeout;
        result.detail = m_tooLarge ? QStringLiteral("reply too large") : QStringLiteral("no answer in time");
        finish(result);
        return;
    }
    if (result.status == 0) {
        result.error = Result::Error::Network;
        result.detail = reply->errorString();
        finish(result);
        return;
    }
    // Reading one byte past the cap reveals an overflow: with a cap of 1000, a 1001-byte read
    // means too large.
    result.body = reply->read(m_maxBytes + 1);
    if (result.body.size() > m_maxBytes) {
        result.body.clear();
        result.error = Result::Error::TooLarge;
        result.detail = QStringLiteral("reply too large");
        finish(result);
        return;
    }
    const bool redirect = result.status == 301 || result.status == 302 || result.status == 303 ||
                          result.status == 307 || result.status == 308;
    if (!redirect) {
        result.error = Result::Error::None;
        finish(result);
        return;
    }
    const QByteArray location = reply->rawHeader("Location");
    const QUrl relative = QUrl::fromEncoded(location, QUrl::StrictMode);
    // A relative Location such as "/img.jpg" is resolved against the URL that answered.
    const QUrl target = reply->url().resolved(relative);
    if (location.isEmpty() || !relative.isValid() || !SourceRequests::isFetchable(target)) {
        result.error = Result::Error::BadRedirect;
        result.detail = QStringLiteral("redirect to ") + QString::fromLatin1(location.left(200));
        finish(result);
        return;
    }
    // With maxRedirects 5 the sixth redirect fails, and a target seen before fails at once.
    if (++m_redirects > m_limits.maxRedirects || m_visited.contains(target)) {
        result.error = Result::Error::TooManyRedirects;
        result.detail = QStringLiteral("redirect loop");
        finish(result);
        return;
    }
    send(target);
}

void SourceFetcher::finish(Result result)
{
    m_deadline.stop();
    // The callback is moved out first, so it may call get() again without its new callback being
    // cleared.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(result);
}
