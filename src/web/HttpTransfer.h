#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// One HTTP GET on its way, as the Downloader drives it: the network stack's reply with only what the download
// policy needs. Made by an HttpLine; never deleted by the caller, but given back with release().
class HttpTransfer {
public:
    struct Events {
        std::function<void()> headersArrived;                      // the status line and headers are in
        std::function<void(qint64 received, qint64 total)> progress;  // total: -1 while unknown
        std::function<void()> finished;  // once, whatever the way; may come from within abort()
    };

    // The answer's HTTP status; 0 before one came.
    virtual int status() const = 0;
    // The URL asked for.
    virtual QUrl url() const = 0;
    // A header of the answer as sent ("Content-Type", "Location"); empty when missing.
    virtual QByteArray header(const QByteArray& name) const = 0;
    // True when the line itself failed (refused, reset, silent too long, TLS, …), whatever status was seen.
    virtual bool lineFailed() const = 0;
    virtual QString errorString() const = 0;
    // At most maxBytes of the body received so far.
    virtual QByteArray read(qint64 maxBytes) = 0;
    // Ends the transfer; finished follows at once.
    virtual void abort() = 0;
    // Ends the transfer without any further event and frees it once the event loop runs again, so a transfer
    // may be released from within its own event.
    virtual void release() = 0;

protected:
    HttpTransfer() = default;
    virtual ~HttpTransfer() = default;
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
};
