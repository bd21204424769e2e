#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// One GET at a time for the web sources, with the limits that keep a bad server from hurting: a transfer
// timeout (silence on the line), an overall deadline, a size cap, and redirects followed by hand so that none
// leads anywhere but to another http or https URL, and a loop ends.
class SourceFetcher : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int transferTimeoutMs = 10000;
        int deadlineMs = 30000;
        int maxRedirects = 5;
        QByteArray userAgent;
    };

    struct Result {
        enum class Error {
            None,              // an HTTP answer came: see status
            Network,           // refused, reset, silent too long, TLS, …
            Timeout,           // the overall deadline passed
            TooLarge,          // more bytes than allowed
            BadRedirect,       // a redirect without a target or to a scheme other than http and https
            TooManyRedirects,  // more than maxRedirects, or back to a URL already visited
        };
        Error error = Error::Network;
        int status = 0;   // the last answer's HTTP status
        QByteArray body;  // the last answer's body (also of an error status), at most the size allowed
        QUrl url;         // the URL that gave the last answer
        QString detail;   // for the log: what went wrong

        bool ok() const { return error == Error::None && status >= 200 && status < 300; }
    };
    using Done = std::function<void(const Result& result)>;

    SourceFetcher(QNetworkAccessManager& network, Limits limits, QObject* parent = nullptr);
    ~SourceFetcher() override;

    // Starts a GET; `done` runs once, from the event loop, unless abort() comes first. A GET still running is
    // aborted without its `done`.
    void get(const QUrl& url, qint64 maxBytes, Done done);
    void abort();
    bool isBusy() const { return !m_reply.isNull(); }

private:
    void send(const QUrl& url);
    void onFinished(QNetworkReply* reply);
    void finish(Result result);

    QNetworkAccessManager& m_network;
    Limits m_limits;
    QPointer<QNetworkReply> m_reply;
    QTimer m_deadline;
    Done m_done;
    qint64 m_maxBytes = 0;
    int m_redirects = 0;
    QSet<QUrl> m_visited;
    bool m_tooLarge = false;
    bool m_timedOut = false;
};
