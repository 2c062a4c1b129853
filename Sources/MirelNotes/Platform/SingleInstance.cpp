#include "SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <sys/stat.h>

namespace {

constexpr int lockWaitMs = 5000;
constexpr int connectTimeoutMs = 2000;
// A peer that neither finishes nor sends the message in time is dropped.
constexpr int peerTimeoutMs = 2000;

// Empty when there is no runtime folder: nothing is written anywhere else.
QString runtimeFile(const QString& name, const QString& suffix)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name + suffix;
}

// A refused connection also comes from a plain file, which is not ours to remove.
bool isSocketFile(const QString& path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent)
    , m_socketPath(runtimeFile(name, QStringLiteral(".socket")))
    , m_lock(runtimeFile(name, QStringLiteral(".lock")))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptPeers);
}

bool SingleInstance::reopenRunningInstance()
{
    if (m_socketPath.isEmpty())
        return false;
    // Without the lock (a hung holder), still ask: listen() then refuses to
    // replace a socket that appeared meanwhile.
    m_lock.tryLock(lockWaitMs);
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (socket.waitForConnected(connectTimeoutMs)) {
        socket.write(reopenMessage);
        socket.waitForBytesWritten(connectTimeoutMs);
        return true;
    }
    if (socket.error() == QLocalSocket::ConnectionRefusedError && isSocketFile(m_socketPath))
        QLocalServer::removeServer(m_socketPath);
    return false;
}

bool SingleInstance::listen()
{
    // The user-only socket is made aside and renamed into place, replacing
    // whatever is at the path, so only a free path is taken.
    const bool listening = !m_socketPath.isEmpty() && !QFile::exists(m_socketPath) && m_server.listen(m_socketPath);
    if (m_lock.isLocked())
        m_lock.unlock();
    return listening;
}

void SingleInstance::acceptPeers()
{
    while (QLocalSocket* peer = m_server.nextPendingConnection()) {
        // Owned here rather than by the server, so a peer still open at the end
        // is deleted only once its connections to this object are gone.
        peer->setParent(this);
        // One byte more than the message shows a longer one without taking it all in.
        peer->setReadBufferSize(reopenMessage.size() + 1);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            if (peer->bytesAvailable() > reopenMessage.size())
                drop(peer);
        });
        connect(peer, &QLocalSocket::disconnected, this, [this, peer] { readPeer(peer); });
        QTimer::singleShot(peerTimeoutMs, peer, [this, peer] { drop(peer); });
    }
}

// The peer asked to reopen when it sent exactly the message before it closed.
void SingleInstance::readPeer(QLocalSocket* peer)
{
    const bool reopen = peer->readAll() == reopenMessage;
    peer->deleteLater();
    if (reopen)
        emit reopenRequested();
}

void SingleInstance::drop(QLocalSocket* peer)
{
    disconnect(peer, nullptr, this, nullptr);
    peer->abort();
    peer->deleteLater();
}
