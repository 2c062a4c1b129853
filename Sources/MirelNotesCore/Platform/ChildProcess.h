#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QMap>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

// One child program, started from an argument list (never through a shell) with
// an exact environment and working directory. Its standard input and output are
// pipes owned by this object, its standard error goes to /dev/null, and no other
// descriptor of ours reaches it. Every wait takes a deadline, so a silent or hung
// child never blocks its caller for longer than the caller chose.
//
// The child leads its own process group: a termination reaches helpers it started
// too, so none of them can keep our pipe open after we gave up on it.
//
// One thread does the reading and writing; any thread may signal or wait for the
// child at the same time (the history's low-priority slot stops a read that runs
// on another thread). The object reaps its child: the destructor kills and reaps
// one that is still running, so no zombie outlives it.
class ChildProcess {
public:
    struct Launch {
        QString program; // absolute path of the executable
        QStringList arguments; // without the program name
        QString workingDirectory;
        QMap<QString, QString> environment; // the complete environment, nothing inherited
    };

    enum class ReadStatus { data, endOfFile, timedOut, failed };

    // Between the polite request and the kill in terminate().
    static constexpr std::chrono::milliseconds terminateGrace{500};

    // Nothing when the child cannot be started (no executable, folder missing, a
    // NUL inside a text).
    static std::shared_ptr<ChildProcess> start(const Launch& launch);

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return childPid; }
    bool isRunning();

    // Writes all bytes to the child's standard input; false when the pipe is
    // closed, the child has gone (EPIPE) or the deadline passes first.
    bool write(QByteArrayView bytes, QDeadlineTimer deadline);
    // Gives the child end of input.
    void closeInput();

    // Waits until output is available, the child's end of the pipe closes, or the
    // deadline passes; available bytes are appended to `into`.
    ReadStatus read(QByteArray& into, QDeadlineTimer deadline);

    // The termination status once the child has exited: its exit code, or 128
    // plus the signal number when a signal ended it. Nothing at the deadline.
    std::optional<int> waitForExit(QDeadlineTimer deadline);

    // Sends SIGTERM to the child's group and returns at once.
    void requestTermination();
    // SIGTERM, then SIGKILL when the child is still alive after terminateGrace;
    // returns once the child is reaped.
    void terminate();

private:
    ChildProcess(pid_t pid, int inputFd, int outputFd);

    bool reapIfExited();
    void signalGroup(int signalNumber);

    const pid_t childPid;
    int inputFd;
    const int outputFd;

    std::mutex stateMutex; // guards reaped and rawStatus, and orders kill() before reaping
    bool reaped = false;
    int rawStatus = 0;
};
