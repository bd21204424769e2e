#pragma once

#include "web/HttpLine.h"

#include <QNetworkAccessManager>

// An HttpLine over Qt's network access manager.
class QtHttpLine final : public HttpLine {
public:
    HttpTransfer* get(const QUrl& url, int transferTimeoutMs, const QByteArray& userAgent,
                      HttpTransfer::Events events) override;

    // The system's reachability, as HttpLine::isOnline() answers it.
    static bool systemIsOnline();

private:
    QNetworkAccessManager m_network;
};
