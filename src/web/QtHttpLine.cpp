#include "web/QtHttpLine.h"

#include "web/QtHttpTransfer.h"

#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>

HttpTransfer* QtHttpLine::get(const QUrl& url, int transferTimeoutMs, const QByteArray& userAgent,
                              HttpTransfer::Events events)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    // Followed by hand: Qt's own policies allow schemes and loops the downloads refuse.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    return new QtHttpTransfer(m_network.get(request), std::move(events));
}

bool QtHttpLine::systemIsOnline()
{
    // Loading a backend talks to the system once; later calls only read its answer.
    static const bool loaded = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* info = loaded ? QNetworkInformation::instance() : nullptr;
    if (info == nullptr)
        return true;
    return info->reachability() != QNetworkInformation::Reachability::Disconnected;
}
