#include "cover/PlayerArtFetcher.h"

#include "cover/PlayerArt.h"

#include <QNetworkReply>
#include <QNetworkRequest>

PlayerArtFetcher::PlayerArtFetcher(QObject* parent)
    : PlayerArtFetcher(Limits{}, parent)
{
}

PlayerArtFetcher::PlayerArtFetcher(Limits limits, QObject* parent)
    : QObject(parent)
    , m_limits(limits)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (QNetworkReply* reply = m_reply.data(); reply != nullptr)
            reply->abort();
    });
}

PlayerArtFetcher::~PlayerArtFetcher()
{
    cancel();
}

void PlayerArtFetcher::cancel()
{
    ++m_round;
    m_deadline.stop();
    if (QNetworkReply* reply = m_reply.data(); reply != nullptr) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void PlayerArtFetcher::fetch(quint64 id, const QUrl& url)
{
    cancel();
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        QMetaObject::invokeMethod(
            this,
            [this, id, round = m_round] {
                if (round == m_round)
                    emit fetched(id, {});
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_limits.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply* reply = m_network.get(request);
    m_reply = reply;
    m_deadline.start(m_limits.overallTimeoutMs);
    const qint64 limit = m_limits.maxBytes;
    // An HTML page is dropped as soon as its headers say so, before its body comes.
    connect(reply, &QNetworkReply::metaDataChanged, this, [reply] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool redirect = status >= 300 && status < 400;
        if (!redirect && !PlayerArt::mayBePicture(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()))
            reply->abort();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [reply, limit](qint64 received, qint64 total) {
        if (received > limit || total > limit)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, id, limit] {
        if (m_reply == reply) {
            m_deadline.stop();
            m_reply = nullptr;
        }
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 &&
                        PlayerArt::mayBePicture(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
        QByteArray body = ok ? reply->read(limit + 1) : QByteArray();
        if (body.size() > limit)
            body.clear();
        emit fetched(id, body);
    });
}
