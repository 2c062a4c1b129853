#include "ChildProcess.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// argv and envp for posix_spawn: the byte strings own the memory the pointers use.
class CStringList {
public:
    void append(const QByteArray& bytes) { strings.push_back(bytes); }
    char* const* pointers()
    {
        list.clear();
        for (QByteArray& bytes : strings)
            list.push_back(bytes.data());
        list.push_back(nullptr);
        return list.data();
    }

private:
    std::vector<QByteArray> strings;
    std::vector<char*> list;
};

bool moveAboveStandardStreams(int& fd)
{
    if (fd > STDERR_FILENO)
        return true;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    fd = moved;
    return moved >= 0;
}

struct Pipe {
    int readEnd = -1;
    int writeEnd = -1;
    // Both ends are kept above standard error: were one of them 0, 1 or 2 (our own
    // standard streams closed), setting up the child's streams would overwrite it.
    bool open()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        readEnd = ends[0];
        writeEnd = ends[1];
        return moveAboveStandardStreams(readEnd) && moveAboveStandardStreams(writeEnd);
    }
    void close()
    {
        for (int fd : {readEnd, writeEnd}) {
            if (fd >= 0)
                ::close(fd);
        }
        readEnd = writeEnd = -1;
    }
};

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int pollOnce(int fd, short events, QDeadlineTimer deadline)
{
    pollfd entry{fd, events, 0};
    for (;;) {
        const qint64 remaining = deadline.remainingTime();
        const int timeout = remaining < 0 ? -1 : int(std::min<qint64>(remaining, 60'000));
        const int ready = ::poll(&entry, 1, timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && !deadline.hasExpired())
            continue; // a wait longer than one poll() slice
        return ready < 0 ? -1 : (ready == 0 ? 0 : entry.revents);
    }
}

int statusFromRaw(int raw)
{
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        return 128 + WTERMSIG(raw);
    return 255;
}

// A NUL would silently cut an argument short (a path naming another file), so
// such a request is refused as a whole.
bool containsNul(const ChildProcess::Launch& launch)
{
    const QChar nul(0);
    const auto hasNul = [nul](const QString& text) { return text.contains(nul); };
    return hasNul(launch.program) || hasNul(launch.workingDirectory)
        || std::any_of(launch.arguments.begin(), launch.arguments.end(), hasNul)
        || std::any_of(launch.environment.keyBegin(), launch.environment.keyEnd(), hasNul)
        || std::any_of(launch.environment.begin(), launch.environment.end(), hasNul);
}

// The child starts with default signal handling and an empty signal mask: an
// ignored SIGPIPE or SIGXFSZ or a mask of the spawning thread would otherwise be
// inherited.
void prepareAttributes(posix_spawnattr_t& attributes)
{
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    sigset_t emptyMask;
    sigemptyset(&emptyMask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &emptyMask);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
}

void prepareFileActions(posix_spawn_file_actions_t& actions, const Pipe& input, const Pipe& output,
                        const QByteArray& workingDirectory)
{
    posix_spawn_file_actions_adddup2(&actions, input.readEnd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output.writeEnd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Our own descriptors are close-on-exec; this also covers any that a library
    // opened without the flag.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.constData());
}

} // namespace

std::shared_ptr<ChildProcess> ChildProcess::start(const Launch& launch)
{
    if (containsNul(launch))
        return nullptr;
    Pipe input;
    Pipe output;
    if (!input.open() || !output.open()) {
        input.close();
        output.close();
        return nullptr;
    }
    const QByteArray program = QFile::encodeName(launch.program);
    CStringList argv;
    argv.append(program);
    for (const QString& argument : launch.arguments)
        argv.append(argument.toUtf8());
    CStringList envp;
    for (auto it = launch.environment.cbegin(); it != launch.environment.cend(); ++it)
        envp.append((it.key() + QLatin1Char('=') + it.value()).toUtf8());

    const QByteArray workingDirectory = QFile::encodeName(launch.workingDirectory);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    prepareFileActions(actions, input, output, workingDirectory);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    prepareAttributes(attributes);

    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv.pointers(),
                                    envp.pointers());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input.readEnd);
    ::close(output.writeEnd);
    if (error != 0) {
        ::close(input.writeEnd);
        ::close(output.readEnd);
        return nullptr;
    }
    setNonBlocking(input.writeEnd);
    setNonBlocking(output.readEnd);
    return std::shared_ptr<ChildProcess>(new ChildProcess(pid, input.writeEnd, output.readEnd));
}

ChildProcess::ChildProcess(pid_t pid, int input, int output)
    : childPid(pid)
    , inputFd(input)
    , outputFd(output)
{
}

ChildProcess::~ChildProcess()
{
    closeInput();
    ::close(outputFd);
    std::lock_guard lock(stateMutex);
    if (!reaped) {
        ::kill(-childPid, SIGKILL);
        while (::waitpid(childPid, &rawStatus, 0) < 0 && errno == EINTR) {
        }
    }
}

bool ChildProcess::isRunning()
{
    return !reapIfExited();
}

bool ChildProcess::write(QByteArrayView bytes, QDeadlineTimer deadline)
{
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        if (inputFd < 0)
            return false;
        const ssize_t written = ::write(inputFd, bytes.data() + offset, size_t(bytes.size() - offset));
        if (written >= 0) {
            offset += written;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return false; // EPIPE included: SIGPIPE is ignored process-wide
        const int events = pollOnce(inputFd, POLLOUT, deadline);
        if (events <= 0 || (events & (POLLERR | POLLNVAL)))
            return false;
    }
    return true;
}

void ChildProcess::closeInput()
{
    if (inputFd >= 0) {
        ::close(inputFd);
        inputFd = -1;
    }
}

ChildProcess::ReadStatus ChildProcess::read(QByteArray& into, QDeadlineTimer deadline)
{
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(outputFd, chunk, sizeof chunk);
        if (count > 0) {
            into.append(chunk, count);
            return ReadStatus::data;
        }
        if (count == 0)
            return ReadStatus::endOfFile;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return ReadStatus::failed;
        const int events = pollOnce(outputFd, POLLIN, deadline);
        if (events == 0)
            return ReadStatus::timedOut;
        if (events < 0 || (events & POLLNVAL))
            return ReadStatus::failed;
    }
}

std::optional<int> ChildProcess::waitForExit(QDeadlineTimer deadline)
{
    // Polled with a growing pause: a pidfd would need its own fallback, and the
    // children here end within milliseconds of closing their output.
    std::chrono::milliseconds pause{1};
    while (!reapIfExited()) {
        if (deadline.hasExpired())
            return std::nullopt;
        const auto remaining = std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
        std::this_thread::sleep_for(deadline.isForever() ? pause : std::min(pause, remaining));
        pause = std::min(pause * 2, std::chrono::milliseconds{20});
    }
    std::lock_guard lock(stateMutex);
    return statusFromRaw(rawStatus);
}

void ChildProcess::requestTermination()
{
    signalGroup(SIGTERM);
}

void ChildProcess::terminate()
{
    signalGroup(SIGTERM);
    if (waitForExit(QDeadlineTimer(terminateGrace)))
        return;
    signalGroup(SIGKILL);
    waitForExit(QDeadlineTimer(QDeadlineTimer::Forever));
}

bool ChildProcess::reapIfExited()
{
    std::lock_guard lock(stateMutex);
    if (reaped)
        return true;
    int status = 0;
    const pid_t result = ::waitpid(childPid, &status, WNOHANG);
    if (result == childPid) {
        reaped = true;
        rawStatus = status;
    } else if (result < 0 && errno == ECHILD) {
        // Reaped behind our back (SIGCHLD ignored by someone): the status is lost.
        reaped = true;
        rawStatus = 255 << 8;
    }
    return reaped;
}

void ChildProcess::signalGroup(int signalNumber)
{
    // Under the lock and only before reaping: until then the child's pid, and so
    // its group id, cannot be given to another process.
    std::lock_guard lock(stateMutex);
    if (!reaped)
        ::kill(-childPid, signalNumber);
}
