/*
 * Lets a second start of the program reach the first one. listen() opens a per-user local server
 * under a name, and ring() connects to that name, writes the ring word and disconnects. The
 * listener emits rung() for each read whose data begins with that word. Once listen() has
 * succeeded, later calls return true at once.
 */
#include "platform/InstanceDoorbell.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <utility>

// Qt is linked in statically on Windows: its local server costs no library of its own here.
class InstanceDoorbell::Listener {
public:
    QLocalServer server;
};

InstanceDoorbell::InstanceDoorbell(const QString& name, QObject* parent)
    : QObject(parent)
    , m_name(name)
{
}

InstanceDoorbell::~InstanceDoorbell() = default;

bool InstanceDoorbell::listen()
{
    if (m_listener)
        return true;
    QLocalServer::removeServer(m_name);
    auto listener = std::make_unique<Listener>();
    QLocalServer& server = listener->server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(m_name))
        return false;
    // The server lives inside the heap Listener, so the address captured here stays the same after
    // the move into m_listener.
    connect(&server, &QLocalServer::newConnection, this, [this, &server] {
        while (QLocalSocket* peer = server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith(QByteArrayView(kRing, kWordLength)))
                    emit rung();
            });
        }
    });
    m_listener = std::move(listener);
    return true;
}

bool InstanceDoorbell::ring(const QString& name, int timeoutMs)
{
    QLocalSocket caller;
    caller.connectToServer(name);
    // True means only that the connection was made: the write is waited for up to three times the
    // connect timeout, and its outcome does not change the result.
    if (!caller.waitForConnected(timeoutMs)) {
        caller.abort();
        return false;
    }
    caller.write(kRing, sizeof(kRing) - 1);
    caller.waitForBytesWritten(timeoutMs * 3);
    caller.disconnectFromServer();
    return true;
}
