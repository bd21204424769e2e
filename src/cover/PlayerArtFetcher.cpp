#include "cover/PlayerArtFetcher.h"

PlayerArtFetcher::PlayerArtFetcher(QObject* parent)
    : PlayerArtFetcher(Limits{}, parent)
{
}

PlayerArtFetcher::PlayerArtFetcher(Limits limits, QObject* parent)
    : QObject(parent)
    , m_limits(limits)
    , m_downloader(m_network, {m_limits.transferTimeoutMs, m_limits.overallTimeoutMs, {}})
{
}

PlayerArtFetcher::~PlayerArtFetcher()
{
    cancel();
}

void PlayerArtFetcher::cancel()
{
    m_downloader.abort();
}

void PlayerArtFetcher::fetch(quint64 id, const QUrl& url)
{
    m_downloader.get(url, m_limits.maxBytes, Downloader::Expect::Picture, [this, id](const Downloader::Result& result) {
        emit fetched(id, result.ok() ? result.body : QByteArray());
    });
}
