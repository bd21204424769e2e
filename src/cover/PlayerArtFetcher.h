#pragma once

#include "web/Downloader.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <memory>

class HttpLine;

// Fetches the player's http(s) art through the Downloader, with the web cover search's limits, and answers
// with the picture's bytes for the request's id. One fetch at a time: a new one abandons the one before, whose
// answer never comes.
class PlayerArtFetcher : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int transferTimeoutMs = 15000;
        int overallTimeoutMs = 60000;
        qint64 maxBytes = 10LL * 1024 * 1024;
    };

    explicit PlayerArtFetcher(QObject* parent = nullptr);
    explicit PlayerArtFetcher(Limits limits, QObject* parent = nullptr);
    ~PlayerArtFetcher() override;

    // Starts fetching `url` for the request `id`; fetched() follows once, unless another fetch or cancel()
    // comes first. A URL that is not http(s) answers empty at once (queued).
    void fetch(quint64 id, const QUrl& url);
    // Abandons the running fetch, if any, without an answer.
    void cancel();
    bool isRunning() const { return m_downloader && m_downloader->isBusy(); }

signals:
    // The body, or empty when the fetch failed, timed out, was too large or was no picture.
    void fetched(quint64 id, const QByteArray& bytes);

private:
    Limits m_limits;
    // Made at the first fetch: most players give a file or nothing, and the network stack costs memory.
    std::unique_ptr<HttpLine> m_line;
    std::unique_ptr<Downloader> m_downloader;  // after m_line, which it uses
};
