/*
 * Signal handlers write the signal's number into a pipe; a socket notifier drains it on the event
 * loop and emits each number. The pipe ends are file-wide because a handler receives no object
 * pointer.
 */
#include "QuitSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> quitSignals{SIGTERM, SIGINT, SIGHUP};
int pipeEnds[2] = {-1, -1};

extern "C" void writeSignalNumber(int signalNumber)
{
    // write() may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

void setHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

QuitSignals::QuitSignals(QObject* parent)
    : QObject(parent)
{
    Q_ASSERT(pipeEnds[0] < 0);
    // Non-blocking, so a full pipe cannot hang the handler and readPipe() stops once it is empty.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    for (const int signalNumber : quitSignals)
        setHandler(signalNumber, writeSignalNumber);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    // Defaults return before the pipe closes, so no later signal writes to a closed descriptor.
    for (const int signalNumber : quitSignals)
        setHandler(signalNumber, SIG_DFL);
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void QuitSignals::readPipe()
{
    char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1)
        emit received(int(byte));
}
