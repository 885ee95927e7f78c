/*
 * Carries a termination signal from the handler into the event loop over a socket pair: onSignal
 * writes to end 0, the notifier watches end 1, and deliver posts the close event. The pair is
 * shared by the whole process, so only one instance may exist at a time.
 */
#include "quitsignals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int s_pipe[2] = { -1, -1 };

void onSignal(int)
{
    const char byte = 1;
    // write may be called inside a signal handler, posting a Qt event may not. The socket is
    // non-blocking, so a full buffer cannot stall the handler.
    const ssize_t written = ::write(s_pipe[0], &byte, 1);
    (void)written;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::deliver);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    // No notifier means the pair was never created and no handler was installed.
    if (!m_notifier)
        return;
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void QuitSignals::deliver()
{
    char bytes[16];
    // Empties the socket until read would block, so signals that piled up give one close event and
    // the notifier does not fire again for them.
    while (::read(s_pipe[1], bytes, sizeof(bytes)) > 0) { }
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Close));
}
