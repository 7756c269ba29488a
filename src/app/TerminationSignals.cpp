/*
 * Carries termination signals out of the signal handler into the Qt event loop. onSignal() writes
 * to one end of a process-wide socket pair, and the notifier on the other end calls readSignals(),
 * which emits the request. Setup and teardown run in opposite order, so the handler is installed
 * only while the sockets are open.
 */
#include "TerminationSignals.h"

#include <array>
#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace
{
constexpr std::array handledSignals { SIGTERM, SIGINT };
// [0] is written by the handler, [1] read on the GUI thread.
int signalSockets[2] = { -1, -1 };

void onSignal(int number)
{
    // write() may change errno, and the interrupted code could be about to read it.
    const int savedErrno = errno;
    const char byte = static_cast<char>(number);
    // The socket does not block, so a full buffer drops the byte instead of hanging the handler;
    // the bytes already waiting still wake the reader.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}
} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readSignals);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : handledSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // The handlers go first, so that no later signal writes to a closed descriptor.
    for (const int number : handledSignals)
        std::signal(number, SIG_DFL);
    m_notifier.reset();
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

bool TerminationSignals::isActive() const
{
    return m_notifier != nullptr;
}

void TerminationSignals::readSignals()
{
    char bytes[64];
    // Empties the socket, or the notifier would fire again for the bytes left over; the read ends
    // when it would block.
    while (::read(signalSockets[1], bytes, sizeof bytes) > 0) { }
    if (m_requested)
        return;
    m_requested = true;
    Q_EMIT quitRequested();
}
