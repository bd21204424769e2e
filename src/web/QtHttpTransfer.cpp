#include "web/QtHttpTransfer.h"

#include <QNetworkReply>
#include <QNetworkRequest>

QtHttpTransfer::QtHttpTransfer(QNetworkReply* reply, Events events)
    : m_reply(reply)
    , m_events(std::move(events))
{
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_events.headersArrived)
            m_events.headersArrived();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (m_events.progress)
            m_events.progress(received, total);
    });
    connect(reply, &QNetworkReply::finished, this, [this] {
        if (m_events.finished)
            m_events.finished();
    });
}

QtHttpTransfer::~QtHttpTransfer()
{
    if (QNetworkReply* reply = m_reply.data()) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

int QtHttpTransfer::status() const
{
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

QUrl QtHttpTransfer::url() const
{
    return m_reply ? m_reply->url() : QUrl();
}

QByteArray QtHttpTransfer::header(const QByteArray& name) const
{
    return m_reply ? m_reply->rawHeader(name) : QByteArray();
}

bool QtHttpTransfer::lineFailed() const
{
    // Errors below HTTP: the body is cut short or never came. The ones from ContentAccessDenied on are HTTP's.
    const QNetworkReply::NetworkError error = m_reply ? m_reply->error() : QNetworkReply::UnknownNetworkError;
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

QString QtHttpTransfer::errorString() const
{
    return m_reply ? m_reply->errorString() : QString();
}

QByteArray QtHttpTransfer::read(qint64 maxBytes)
{
    return m_reply ? m_reply->read(maxBytes) : QByteArray();
}

void QtHttpTransfer::abort()
{
    if (m_reply)
        m_reply->abort();
}

void QtHttpTransfer::release()
{
    // Events may be running this very moment (a transfer is often released from its own finished event):
    // they stay alive until the event loop frees this object.
    if (QNetworkReply* reply = m_reply.data())
        reply->disconnect(this);
    abort();
    deleteLater();
}
