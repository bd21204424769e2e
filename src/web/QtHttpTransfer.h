/*
 * Adapts a Qt network reply to HttpTransfer: the reply's signals reach the given Events, and
 * release() detaches them, aborts, and frees the object later.
 */
#pragma once

#include "web/HttpTransfer.h"

#include <QObject>
#include <QPointer>

class QNetworkReply;

// An HttpTransfer over Qt's network reply. Frees itself (and the reply) once released.
class QtHttpTransfer final : public QObject, public HttpTransfer {
public:
    QtHttpTransfer(QNetworkReply* reply, Events events);

    int status() const override;
    QUrl url() const override;
    QByteArray header(const QByteArray& name) const override;
    bool lineFailed() const override;
    QString errorString() const override;
    QByteArray read(qint64 maxBytes) override;
    void abort() override;
    void release() override;

private:
    // Private, so only deleteLater() in release() frees it.
    ~QtHttpTransfer() override;

    QPointer<QNetworkReply> m_reply;
    Events m_events;
};
