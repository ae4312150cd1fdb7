#include "base/sessionsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The two ends of the self-pipe. A signal handler can reach nothing else: it only writes the signal's number, and
// the UI thread reads it from its event loop.
int pipeends[2] = {-1, -1};

void onsignal(int signalnumber)
{
    const int saved = errno;
    const char byte = char(signalnumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeends[0], &byte, 1);
    errno = saved;
}

void sethandler(int signalnumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalnumber, &action, nullptr);
}
} // namespace

SessionSignals::SessionSignals(QObject *parent) : QObject(parent)
{
    if (pipeends[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeends) != 0) {
        qWarning("tradewick: SIGTERM and SIGHUP cannot be caught; they end the program without writing");
        return;
    }
    ::fcntl(pipeends[0], F_SETFL, O_NONBLOCK); // a handler never blocks, even on a full pipe
    notifier = new QSocketNotifier(pipeends[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SessionSignals::readsignal);
    sethandler(SIGTERM, onsignal);
    sethandler(SIGHUP, onsignal);
}

SessionSignals::~SessionSignals()
{
    if (!notifier)
        return;
    sethandler(SIGTERM, SIG_DFL);
    sethandler(SIGHUP, SIG_DFL);
    delete notifier;
    ::close(pipeends[0]);
    ::close(pipeends[1]);
    pipeends[0] = pipeends[1] = -1;
}

void SessionSignals::readsignal()
{
    char byte = 0;
    if (::read(pipeends[1], &byte, 1) == 1)
        emit received(int(byte));
}
