/*
 * Turns art URLs into picture bytes: the first fetch() opens an HttpLine and builds the Downloader
 * on it, and each answer is emitted through fetched() with its request id, empty unless the result
 * is ok.
 */
#include "cover/PlayerArtFetcher.h"

#include "web/HttpLine.h"

PlayerArtFetcher::PlayerArtFetcher(QObject* parent)
    : PlayerArtFetcher(Limits{}, parent)
{
}

PlayerArtFetcher::PlayerArtFetcher(Limits limits, QObject* parent)
    : QObject(parent)
    , m_limits(limits)
{
}

PlayerArtFetcher::~PlayerArtFetcher()
{
    // Runs in the destructor body, before the members are destroyed, so the downloader still
    // exists when it is aborted.
    cancel();
}

void PlayerArtFetcher::cancel()
{
    if (m_downloader)
        m_downloader->abort();
}

void PlayerArtFetcher::fetch(quint64 id, const QUrl& url)
{
    if (!m_downloader) {
        m_line = HttpLine::open();
        m_downloader = std::make_unique<Downloader>(
            m_line.get(), Downloader::Limits{m_limits.transferTimeoutMs, m_limits.overallTimeoutMs, {}});
    }
    m_downloader->get(url, m_limits.maxBytes, Downloader::Expect::Picture, [this, id](const Downloader::Result& result) {
        emit fetched(id, result.ok() ? result.body : QByteArray());
    });
}
