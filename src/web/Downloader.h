#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

class HttpLine;
class HttpTransfer;

// Every download of Orvella, a picture or a search reply, under one policy that keeps a bad server from
// hurting: silence on the line ends a transfer, no download outlives its deadline, a reply larger than its cap
// is dropped, redirects are followed by hand and only to http or https, at most five of them and never in a
// loop, and where a picture is expected an HTML page (or any other type that is no picture's) is dropped as soon
// as its headers say so (the rules themselves are DownloadPolicy's). One download at a time; a new one abandons the one
// before.
class Downloader : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int transferTimeoutMs = 10000;
        int deadlineMs = 30000;
        QByteArray userAgent;  // empty: Qt's own
    };

    enum class Expect {
        Reply,    // a search reply or a listing: any type
        Picture,  // a picture: an image type, a generic binary type or none (DownloadPolicy::mayBePicture)
    };

    struct Result {
        enum class Error {
            None,              // an HTTP answer came: see status
            Network,           // refused, reset, silent too long, TLS, …
            Timeout,           // the deadline passed
            TooLarge,          // more bytes than allowed
            BadRedirect,       // a redirect without a target or to a scheme other than http and https
            TooManyRedirects,  // more than DownloadPolicy::kMaxRedirects, or back to a URL already visited
            NotAPicture,       // a picture was expected and the answer's type says it is none
        };
        Error error = Error::Network;
        int status = 0;   // the last answer's HTTP status
        QByteArray body;  // the last answer's body (also of an error status), at most the size allowed
        QUrl url;         // the URL that gave the last answer
        QString detail;   // for the log: what went wrong

        bool ok() const { return error == Error::None && status >= 200 && status < 300; }
    };
    using Done = std::function<void(const Result& result)>;

    // Downloads over `line`, which must outlive this downloader; without one (no network module) every download
    // answers Network.
    Downloader(HttpLine* line, Limits limits, QObject* parent = nullptr);
    ~Downloader() override;

    // Starts a GET of at most `maxBytes`; `done` runs once, from the event loop, unless abort() or another
    // get() comes first. A URL that is not fetchable answers Network at once (queued).
    void get(const QUrl& url, qint64 maxBytes, Expect expect, Done done);
    void abort();
    bool isBusy() const { return m_transfer != nullptr || m_pendingAnswer; }

private:
    void send(const QUrl& url);
    void onFinished();
    // Answers `detail` as a Network error for `url`, from the event loop.
    void answerLater(const QUrl& url, const QString& detail);
    void finish(Result result);

    HttpLine* m_line;
    Limits m_limits;
    HttpTransfer* m_transfer = nullptr;  // released, never deleted
    QTimer m_deadline;
    Done m_done;
    Expect m_expect = Expect::Reply;
    qint64 m_maxBytes = 0;
    int m_redirects = 0;
    QSet<QUrl> m_visited;
    bool m_tooLarge = false;
    bool m_timedOut = false;
    bool m_notAPicture = false;
    bool m_pendingAnswer = false;
    quint64 m_round = 0;  // counts downloads and aborts, so a queued answer of an abandoned one is dropped
};
