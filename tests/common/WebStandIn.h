/*
 * Serves fixed HTTP replies from a loopback port so that tests can point web code at it. Each
 * route maps a path, with its query left off, to a Route. A connection is read until its header
 * ends, and its target is logged in requests(). It is then answered from its route, from a
 * built-in 404, never (hang), or later by release() (hold). Every reply it writes ends with the
 * connection closing. Construct it, check isListening(), add routes, then build URLs from base().
 */
#pragma once

// A tiny HTTP server inside the test process, standing in for the web service and its image host.
#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

class WebStandIn {
public:
    // Defaults give a 200 text/xml reply with an empty body, which is also what release() sends
    // for a path whose route has been taken away.
    struct Route {
        int status = 200;
        QByteArray contentType = "text/xml";
        QByteArray body;
        bool hang = false;        // accept the request and never answer
        bool omitLength = false;  // no Content-Length: the body ends when the connection closes
        bool hold = false;        // accept the request and answer it at release()
    };

    WebStandIn()
    {
        // No port is given, so the system picks a free one, which base() reads back through
        // serverPort().
        m_server.listen(QHostAddress::LocalHost);
        // One signal can stand for several queued connections, so the loop drains them all.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()); }
    void route(const QByteArray& path, Route answer) { m_routes.insert(path, std::move(answer)); }
    // Answers the requests held for `path` now: a server as slow as the test wants.
    void release(const QByteArray& path)
    {
        // Takes the whole list and puts back only the requests for other paths. Sockets whose peer
        // has already gone are dropped, because their QPointer is null. The reply is built from
        // the route as it stands now, and hold is not looked at, so the route may change between
        // the hold and the release.
        const QList<Held> held = std::exchange(m_held, {});
        for (const Held& request : held) {
            if (request.path != path)
                m_held.append(request);
            else if (!request.socket.isNull())
                answer(request.socket, m_routes.value(path));
        }
    }
    // Request targets (path and query) in the order they came.
    const QList<QByteArray>& requests() const { return m_requests; }

    // Returns a solid-colour JPEG of 60 x 50 by default, for routes that play an image host.
    static QByteArray jpeg(int width = 60, int height = 50)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(qRgb(200, 40, 40));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

private:
    void accept(QTcpSocket* socket)
    {
        // The socket deletes itself on disconnect, and the buffer is freed in turn when the socket
        // is destroyed.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto* buffered = new QByteArray;
        QObject::connect(socket, &QObject::destroyed, socket, [buffered] { delete buffered; });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffered] {
            *buffered += socket->readAll();
            // Nothing happens until the blank line that ends the header arrives, so a header split
            // over several reads is pieced together. Any body is ignored.
            const qsizetype end = buffered->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // The target is the request line's second word. For "GET /art.png?x=1 HTTP/1.1" it is
            // "/art.png?x=1", which is logged, and the route path becomes "/art.png".
            const QList<QByteArray> requestLine = buffered->left(buffered->indexOf("\r\n")).split(' ');
            buffered->clear();
            const QByteArray target = requestLine.value(1);
            m_requests.append(target);
            const QByteArray path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
            // Any unknown path gets a 404 HTML page.
            const Route route = m_routes.value(path, Route{404, "text/html", "<html><body>Not found</body></html>"});
            if (route.hold)
                m_held.append({path, socket});
            else
                answer(socket, route);
        });
    }

    static void answer(QTcpSocket* socket, const Route& route)
    {
        if (route.hang)
            return;
        // The reason phrase is fixed whatever the status is. Connection: close lets omitLength
        // replies end when the socket closes.
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) +
                          " Whatever\r\nContent-Type: " + route.contentType + "\r\nConnection: close\r\n";
        if (!route.omitLength)
            head += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\n";
        socket->write(head + "\r\n" + route.body);
        socket->disconnectFromHost();
    }

    // The socket is held weakly so that a peer which hangs up before release() is skipped.
    struct Held {
        QByteArray path;
        QPointer<QTcpSocket> socket;
    };

    QTcpServer m_server;
    QHash<QByteArray, Route> m_routes;
    QList<Held> m_held;
    QList<QByteArray> m_requests;
};
