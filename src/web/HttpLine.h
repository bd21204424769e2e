#pragma once

#include "web/HttpTransfer.h"

#include <QByteArray>
#include <QUrl>

#include <memory>

// Orvella's way out to the web: the network stack with its connections kept for the searches and downloads
// that share it. On Linux the stack lies in a module of its own (liborvella_network.so), loaded at the first
// search or download: a program that only shows local covers never maps QtNetwork, Kerberos and the proxy
// libraries. The module lies beside the executable or in ../lib/orvella/modules and must come from the same
// version. Used from the thread that opened it.
class HttpLine {
public:
    virtual ~HttpLine() = default;

    // Starts a GET that follows no redirect: the caller follows them by hand. A silence on the line of
    // transferTimeoutMs ends it; an empty userAgent leaves the stack's own.
    virtual HttpTransfer* get(const QUrl& url, int transferTimeoutMs, const QByteArray& userAgent,
                              HttpTransfer::Events events) = 0;

    // A new line; null when the network module cannot be loaded (said once on stderr).
    static std::unique_ptr<HttpLine> open();
    // True unless the system's network information says the machine is disconnected (no backend: online) or
    // the network module cannot be loaded.
    static bool isOnline();

protected:
    HttpLine() = default;
    HttpLine(const HttpLine&) = delete;
    HttpLine& operator=(const HttpLine&) = delete;
};
