/*
 * Routes SIGTERM, SIGINT and SIGHUP through a socket pair: the handler writes the signal number as
 * one byte to one end, and a QSocketNotifier on the other end reads it in the event loop and emits
 * requested. The pair is global, so only the first live instance installs the handlers.
 */
#include "platform/SignalExit.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The handler may only write to a descriptor: everything else happens in the event loop.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onSignal(int number)
{
    // errno is restored so the interrupted code never sees the write's error.
    const int saved = errno;
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}
#endif

}  // namespace

SignalExit::SignalExit(QObject* parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    // A pair already made means another instance holds the handlers; this one stays inactive.
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[0], F_SETFL, O_NONBLOCK);  // a flood of signals must never block the handler
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalExit::readPending);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
#endif
}

SignalExit::~SignalExit()
{
#ifdef Q_OS_UNIX
    if (m_notifier == nullptr)
        return;
    for (const int number : kSignals)
        ::signal(number, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
#endif
}

void SignalExit::readPending()
{
#ifdef Q_OS_UNIX
    char byte = 0;
    if (::read(g_pipe[1], &byte, 1) == 1)
        emit requested(static_cast<unsigned char>(byte));
#endif
}
