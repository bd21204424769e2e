#include "platform/InstanceDoorbell.h"

#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

// A start says its word as soon as it is through; one that keeps silent is hung up on after this, and only so
// many are heard at once, the oldest hung up on first, so that stuck callers never keep a later ring out.
constexpr int kCallerTimeoutMs = 1000;
constexpr std::size_t kMaxCallers = 4;
constexpr int kBacklog = 16;
// Out of descriptors, a call cannot be taken and stays queued: the listener rests rather than spin on it.
constexpr int kAcceptPauseMs = 1000;

QByteArray socketPath(const QString& name)
{
    // Where Qt's local server puts a bare name, so that an Orvella built on it finds this one and the reverse.
    return QFile::encodeName(QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + name);
}

// False when the path does not fit an address (Qt's local server refuses such a name too).
bool toAddress(const QByteArray& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

const sockaddr* asAddress(const sockaddr_un& address)
{
    return reinterpret_cast<const sockaddr*>(&address);
}

// True once the socket is ready for the events (or has failed, which the next call on it tells), false when the
// deadline passes first; a signal meanwhile only restarts the wait.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    pollfd watched{fd, events, 0};
    while (true) {
        const int ready = ::poll(&watched, 1, static_cast<int>(deadline.remainingTime()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool connectWithin(int fd, const sockaddr_un& address, const QDeadlineTimer& deadline)
{
    if (::connect(fd, asAddress(address), sizeof(address)) == 0)
        return true;
    // No listener yet (ENOENT, ECONNREFUSED) or its queue full (EAGAIN): the ringer tries again a little later.
    if (errno != EINPROGRESS && errno != EINTR)
        return false;
    // Under way or interrupted, the call goes on by itself; how it ended comes with the socket writable.
    if (!waitFor(fd, POLLOUT, deadline))
        return false;
    int error = 0;
    socklen_t length = sizeof(error);
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool sendWithin(int fd, QByteArrayView bytes, const QDeadlineTimer& deadline)
{
    while (!bytes.isEmpty()) {
        // MSG_NOSIGNAL: a listener that has gone meanwhile must not end this process with SIGPIPE.
        const ssize_t sent = ::send(fd, bytes.data(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL);
        if (sent > 0)
            bytes = bytes.sliced(sent);
        else if (sent < 0 && errno == EINTR)
            continue;
        else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline))
            continue;
        else
            return false;
    }
    return true;
}

// One start on the line and what it has said so far.
class Caller : public QObject {
public:
    Caller(int fd, QObject* parent)
        : QObject(parent)
        , m_fd(fd)
        , m_readable(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    {
    }
    ~Caller() override { hangUp(); }
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;

    int fd() const { return m_fd; }
    QSocketNotifier* readable() const { return m_readable; }

    void hangUp()
    {
        if (m_fd < 0)
            return;
        m_readable->setEnabled(false);  // never watch a descriptor that is closed, or reused by then
        ::close(m_fd);
        m_fd = -1;
    }

    QByteArray said;

private:
    int m_fd;
    QSocketNotifier* m_readable;
};

}  // namespace

class InstanceDoorbell::Listener : public QObject {
public:
    Listener(InstanceDoorbell* doorbell, int fd, QByteArray path)
        : m_doorbell(doorbell)
        , m_fd(fd)
        , m_path(std::move(path))
        , m_incoming(fd, QSocketNotifier::Read)
    {
        connect(&m_incoming, &QSocketNotifier::activated, this, &Listener::answer);
        m_pause.setSingleShot(true);
        m_pause.setInterval(kAcceptPauseMs);
        connect(&m_pause, &QTimer::timeout, this, [this] { m_incoming.setEnabled(true); });
    }

    ~Listener() override
    {
        m_incoming.setEnabled(false);
        ::close(m_fd);
        // As Qt's local server does: the socket goes with its listener, and a later start finds no one.
        ::unlink(m_path.constData());
    }

    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

private:
    void answer()
    {
        while (true) {
            const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                take(fd);
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                m_incoming.setEnabled(false);
                m_pause.start();
            }
            return;
        }
    }

    void take(int fd)
    {
        if (m_callers.size() >= kMaxCallers)
            hangUp(m_callers.front());
        auto* caller = new Caller(fd, this);
        m_callers.push_back(caller);
        connect(caller->readable(), &QSocketNotifier::activated, caller, [this, caller] { hear(caller); });
        QTimer::singleShot(kCallerTimeoutMs, caller, [this, caller] { hangUp(caller); });
    }

    void hear(Caller* caller)
    {
        char buffer[64];
        while (caller->said.size() < kWordLength) {
            const ssize_t got = ::read(caller->fd(), buffer, sizeof(buffer));
            if (got > 0) {
                caller->said.append(buffer, std::min<qsizetype>(got, kWordLength - caller->said.size()));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;  // the rest of the word is still on its way
            // Hung up before the word was out, or the line broke.
            break;
        }
        const bool rings = caller->said.startsWith(QByteArrayView(kRing, kWordLength));
        hangUp(caller);
        // Last: whoever hears the bell may end this doorbell.
        if (rings)
            emit m_doorbell->rung();
    }

    void hangUp(Caller* caller)
    {
        m_callers.erase(std::remove(m_callers.begin(), m_callers.end(), caller), m_callers.end());
        caller->hangUp();
        // Later: this may run inside the caller's own notifier or timer.
        caller->deleteLater();
    }

    InstanceDoorbell* m_doorbell;
    int m_fd;
    QByteArray m_path;
    QSocketNotifier m_incoming;
    QTimer m_pause;
    std::deque<Caller*> m_callers;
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
    const QByteArray path = socketPath(m_name);
    sockaddr_un address;
    if (!toAddress(path, address))
        return false;
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, asAddress(address), sizeof(address)) != 0) {
        ::close(fd);  // the file there, if any, is not this run's to remove
        return false;
    }
    // Bound but not yet listening, the socket refuses every call: it is the user's alone before the first comes.
    // (The mode of the file counts, not the descriptor's; the process-wide umask stays as it is.)
    if (::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, kBacklog) != 0) {
        ::close(fd);
        ::unlink(path.constData());
        return false;
    }
    m_listener = std::make_unique<Listener>(this, fd, path);
    return true;
}

bool InstanceDoorbell::ring(const QString& name, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    sockaddr_un address;
    if (!toAddress(socketPath(name), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const bool taken =
        connectWithin(fd, address, deadline) && sendWithin(fd, QByteArrayView(kRing, sizeof(kRing) - 1), deadline);
    ::close(fd);
    return taken;
}
