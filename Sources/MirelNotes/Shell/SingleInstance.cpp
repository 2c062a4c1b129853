/*
 * Lets a second launch find the first and hand over to it. reopenRunningInstance() comes first: it
 * takes the lock and tries to connect. If that fails, the lock stays held until listen() has put
 * up a socket, so another launch waits instead of finding nothing. Afterwards accept() gives each
 * connection of the same user to a PeerReader, which ends in reopenRequested when the message
 * matches.
 */
#include "SingleInstance.h"

#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int lockWaitMs = 5000;
// A peer that neither finishes nor sends the message in time is dropped.
constexpr int peerTimeoutMs = 2000;

// Empty when there is no runtime folder: nothing is written anywhere else.
QString runtimeFile(const QString& name, const QString& suffix)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name + suffix;
}

std::optional<sockaddr_un> socketAddress(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    sockaddr_un address = {};
    // A path as long as sun_path is refused too, which leaves room for the closing zero byte that
    // the cleared struct supplies.
    if (bytes.size() >= qsizetype(sizeof(address.sun_path)))
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    return address;
}

int streamSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

bool isOwnUser(int connection)
{
    ucred credentials = {};
    socklen_t size = sizeof(credentials);
    // The kernel noted the peer's user when it connected. A failed query counts as another user.
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
}

// Reads one peer until it closes: it asked to reopen when it sent exactly the
// message. Anything longer is refused as soon as it shows.
class PeerReader : public QObject {
public:
    PeerReader(int connection, SingleInstance* instance)
        : QObject(instance)
        , m_connection(connection)
        , m_notifier(connection, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this, instance] { read(instance); });
        // The time runs from the accept, whatever has arrived by then. With this object as
        // context, the timer does nothing once the reader is gone.
        QTimer::singleShot(peerTimeoutMs, this, [this] { finish(); });
    }
    ~PeerReader() override { ::close(m_connection); }

private:
    void read(SingleInstance* instance)
    {
        char buffer[16];
        // Leaves room for one byte more than the message: "reopen" has 6, so a seventh byte shows
        // that the text is too long. Room stays between 1 and 7, within the buffer; with 0, recv
        // would return 0 and look like a closed peer.
        const qsizetype room = SingleInstance::reopenMessage.size() + 1 - m_received.size();
        const ssize_t count = ::recv(m_connection, buffer, size_t(room), MSG_DONTWAIT);
        if (count > 0) {
            m_received.append(buffer, count);
            if (m_received.size() > SingleInstance::reopenMessage.size())
                finish();
            return;
        }
        if (count < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        const bool reopen = count == 0 && m_received == SingleInstance::reopenMessage;
        finish();
        if (reopen)
            emit instance->reopenRequested();
    }

    void finish()
    {
        // Stops further reads while the deletion waits for the event loop. Deleting at once would
        // destroy the notifier inside its own signal.
        m_notifier.setEnabled(false);
        deleteLater();
    }

    int m_connection;
    QSocketNotifier m_notifier;
    QByteArray m_received;
};

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent)
    , m_socketPath(runtimeFile(name, QStringLiteral(".socket")))
    , m_lock(runtimeFile(name, QStringLiteral(".lock")))
{
}

SingleInstance::~SingleInstance()
{
    // An object that never listened leaves the socket file alone, as it may belong to the running
    // instance.
    if (m_listener < 0)
        return;
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
    ::close(m_listener);
    QFile::remove(m_socketPath);
}

bool SingleInstance::reopenRunningInstance()
{
    if (m_socketPath.isEmpty())
        return false;
    // Without the lock (a hung holder), still ask: at worst two instances run.
    m_lock.tryLock(lockWaitMs);
    const auto address = socketAddress(m_socketPath);
    const int connection = streamSocket();
    if (!address || connection < 0)
        return false;
    // Connecting succeeds once the kernel queues the connection, before the other side accepts it,
    // so a busy instance counts as running. A socket file left by a dead process refuses.
    const bool answered = ::connect(connection, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0;
    if (answered) {
        // MSG_NOSIGNAL turns a peer that has already closed into an error return instead of a
        // SIGPIPE, which would end the process.
        [[maybe_unused]] const ssize_t sent = ::send(connection, reopenMessage.constData(), size_t(reopenMessage.size()), MSG_NOSIGNAL);
    }
    ::close(connection);
    return answered;
}

bool SingleInstance::listen()
{
    if (m_socketPath.isEmpty())
        return false;
    const auto address = socketAddress(m_socketPath);
    const QByteArray path = QFile::encodeName(m_socketPath);
    // Nothing answered before we got here, so a socket left there is stale; any
    // other kind of file is not ours to remove.
    struct stat status = {};
    if (::lstat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode))
        ::unlink(path.constData());
    m_listener = address ? streamSocket() : -1;
    // The chain stops at the first failure. bind creates the file, chmod narrows it to the owner,
    // and only then does listen let connections in. A descriptor of 0 or more implies that the
    // address exists.
    const bool listening = m_listener >= 0
        && ::bind(m_listener, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0
        && ::chmod(path.constData(), S_IRUSR | S_IWUSR) == 0 && ::listen(m_listener, 8) == 0;
    if (listening) {
        m_notifier = new QSocketNotifier(m_listener, QSocketNotifier::Read);
        connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::accept);
    } else if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
    }
    // Released after a failure as well, or the next launch would wait the full 5 seconds.
    if (m_lock.isLocked())
        m_lock.unlock();
    return listening;
}

void SingleInstance::accept()
{
    const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection < 0)
        return;
    if (!isOwnUser(connection)) {
        ::close(connection);
        return;
    }
    // The reader is a child of this object and deletes itself when its peer is done.
    new PeerReader(connection, this);
}
