#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QNetworkReply;

// Fetches the player's http(s) art with the web cover search's limits: silence on the line ends a transfer,
// no transfer outlives an overall deadline, and a reply larger than the cap or not of a picture's type is
// dropped. One fetch at a time: a new one abandons the one before, whose answer never comes.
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
    bool isRunning() const { return !m_reply.isNull(); }

signals:
    // The body, or empty when the fetch failed, timed out, was too large or was no picture.
    void fetched(quint64 id, const QByteArray& bytes);

private:
    Limits m_limits;
    QNetworkAccessManager m_network;
    QTimer m_deadline;
    QPointer<QNetworkReply> m_reply;
    quint64 m_round = 0;  // counts fetches and cancels, so a queued answer of an abandoned one is dropped
};
