/*
 * Fetches one URL at a time through an HttpLine, following redirects itself and enforcing a size
 * cap, one overall deadline and, for pictures, a Content-Type check. get resets the per-request
 * state and calls send. Each transfer's finished event runs onFinished, which either sends to the
 * redirect target or calls finish, and finish hands the Result to the stored callback once.
 * m_round and m_done let abort cancel both a running transfer and an answer already queued.
 */
#include "web/Downloader.h"

#include "web/DownloadPolicy.h"
#include "web/HttpLine.h"
#include "web/HttpTransfer.h"

#include <utility>

Downloader::Downloader(HttpLine* line, Limits limits, QObject* parent)
    : QObject(parent)
    , m_line(line)
    , m_limits(std::move(limits))
{
    m_deadline.setSingleShot(true);
    // The deadline covers the whole redirect chain. It only sets the flag and aborts, and
    // onFinished then reports Timeout.
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_transfer)
            m_transfer->abort();
    });
}

Downloader::~Downloader()
{
    abort();
}

void Downloader::abort()
{
    // Bumping the round makes any answer queued by answerLater return without calling back.
    ++m_round;
    m_pendingAnswer = false;
    m_deadline.stop();
    m_done = nullptr;
    if (HttpTransfer* transfer = std::exchange(m_transfer, nullptr))
        transfer->release();
}

void Downloader::get(const QUrl& url, qint64 maxBytes, Expect expect, Done done)
{
    // Aborting first means the previous request's callback is dropped, never called.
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
        answerLater(url, QStringLiteral("not an http or https URL"));
        return;
    }
    if (m_line == nullptr) {
        answerLater(url, QStringLiteral("the network module could not be loaded"));
        return;
    }
    m_deadline.start(m_limits.deadlineMs);
    send(url);
}

void Downloader::answerLater(const QUrl& url, const QString& detail)
{
    m_pendingAnswer = true;
    // The answer is queued, so done never runs from inside get. The captured round lets a later
    // abort or get cancel it.
    QMetaObject::invokeMethod(
        this,
        [this, url, detail, round = m_round] {
            if (round != m_round)
                return;
            m_pendingAnswer = false;
            Result result;
            result.url = url;
            result.detail = detail;
            finish(result);
        },
        Qt::QueuedConnection);
}

void Downloader::send(const QUrl& url)
{
    m_visited.insert(url);
    HttpTransfer::Events events;
    // An HTML page where a picture belongs is dropped as soon as its headers say so, before its body comes.
    events.headersArrived = [this] {
        const int status = m_transfer->status();
        if (m_expect == Expect::Picture && status >= 200 && status < 300 &&
            !DownloadPolicy::mayBePicture(m_transfer->header("Content-Type"))) {
            m_notAPicture = true;
            m_transfer->abort();
        }
    };
    events.progress = [this](qint64 received, qint64 total) {
        // Both the bytes received and the announced total are checked, so an oversized reply can
        // stop before its body arrives.
        if (received > m_maxBytes || total > m_maxBytes) {
            m_tooLarge = true;
            m_transfer->abort();
        }
    };
    events.finished = [this] { onFinished(); };
    m_transfer = m_line->get(url, m_limits.transferTimeoutMs, m_limits.userAgent, std::move(events));
}

void Downloader::onFinished()
{
    HttpTransfer* transfer = std::exchange(m_transfer, nullptr);
    Result result;
    result.url = transfer->url();
    result.status = transfer->status();
    const bool lineFailed = transfer->lineFailed();
    const QString errorString = transfer->errorString();
    const QByteArray location = transfer->header("Location");
    // The body is read only for a usable reply. Reading m_maxBytes+1 bytes lets the check below
    // catch an excess: with a cap of 1000, 1001 bytes read means TooLarge.
    if (!m_tooLarge && !m_timedOut && !m_notAPicture && result.status != 0 && !lineFailed)
        result.body = transfer->read(m_maxBytes + 1);
    transfer->release();

    // When several flags are set, TooLarge wins over Timeout, and Timeout over NotAPicture.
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
    if (result.status == 0 || lineFailed) {
        result.error = Result::Error::Network;
        result.detail = errorString;
        finish(result);
        return;
    }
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
    const QUrl relative = QUrl::fromEncoded(location, QUrl::StrictMode);
    // The target is resolved against the current URL, so a relative Location such as "/a.jpg" is
    // accepted.
    const QUrl target = result.url.resolved(relative);
    if (location.isEmpty() || !relative.isValid() || !DownloadPolicy::isFetchable(target)) {
        result.error = Result::Error::BadRedirect;
        result.detail = QStringLiteral("redirect to ") + QString::fromLatin1(location.left(200));
        finish(result);
        return;
    }
    // With a limit of 5 the sixth redirect fails, and so does any return to a URL already visited.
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
    // m_done is taken out before the call, so the callback may start a new get without losing its
    // own state.
    Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(result);
}
