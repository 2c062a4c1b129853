/*
 * Exercises the lock and the local socket by which a second launch finds the running instance and
 * asks it to reopen. A launch first calls reopenRunningInstance() and, if that returns false,
 * listen(). From then on the exact bytes "reopen" on the socket raise reopenRequested. Raw sockets
 * play the broken, silent and crashed peers, and signals are awaited in the event loop of the
 * test.
 */
#include "MirelNotes/Platform/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <future>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The socket path is derived from this name, so all the tests here use the same path, and each
// relies on the instances of the one before being gone.
const QString suite = QStringLiteral("test.single.instance");

// The encoded path must be shorter than sun_path. The zeroed structure then supplies the
// terminating null after the copied bytes.
sockaddr_un addressOf(const QString& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

// Connects to the socket and sends raw bytes, as a foreign or broken client would.
bool sendRaw(const QString& path, const QByteArray& bytes)
{
    const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    const bool connected = ::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    // MSG_NOSIGNAL turns a peer that has already hung up into an error result instead of a SIGPIPE
    // that would end the test program. Only the connection counts for the return value, not
    // whether the bytes were sent.
    if (connected)
        [[maybe_unused]] const ssize_t sent = ::send(connection, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    ::close(connection);
    return connected;
}

// Leaves a socket file that nothing listens on, as a crashed run does.
void leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(path);
    // bind() creates the file, and closing the descriptor does not remove it, so later connections
    // to it are refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

TEST(SingleInstance, TheFirstLaunchListensOnAUserOnlySocket)
{
    SingleInstance first(suite);
    EXPECT_FALSE(first.reopenRunningInstance());
    ASSERT_TRUE(first.listen());
    const QFileInfo socket(first.socketPath());
    EXPECT_TRUE(socket.exists());
    EXPECT_EQ(socket.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);
    EXPECT_TRUE(first.socketPath().endsWith(suite + QStringLiteral(".socket")));
}

TEST(SingleInstance, ASecondLaunchAsksTheFirstToReopen)
{
    SingleInstance first(suite);
    ASSERT_FALSE(first.reopenRunningInstance());
    ASSERT_TRUE(first.listen());
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
    SingleInstance second(suite);
    EXPECT_TRUE(second.reopenRunningInstance());
    EXPECT_TRUE(reopened.wait(3000));
    // Leaves time for a second, unwanted signal to arrive before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(reopened.count(), 1);
}

TEST(SingleInstance, OnlyTheExactMessageCounts)
{
    SingleInstance first(suite);
    ASSERT_TRUE(first.listen());
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
    for (const QByteArray& bytes : {QByteArray("reopen!"), QByteArray("reope"), QByteArray("REOPEN"), QByteArray(),
                                    QByteArray("reopen\n"), QByteArray(4096, 'x')})
        ASSERT_TRUE(sendRaw(first.socketPath(), bytes));
    // Lets the event loop work through all the wrong messages first. The correct one sent
    // afterwards shows that the listener has survived them.
    QTest::qWait(300);
    EXPECT_EQ(reopened.count(), 0);
    ASSERT_TRUE(sendRaw(first.socketPath(), "reopen"));
    EXPECT_TRUE(reopened.wait(3000));
}

TEST(SingleInstance, ASilentPeerHoldsUpNobody)
{
    SingleInstance first(suite);
    ASSERT_TRUE(first.listen());
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
    // Connects before the real request and stays open without sending, so a listener that served
    // one peer to its end before the next would get stuck here.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(first.socketPath());
    ASSERT_EQ(::connect(silent, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_TRUE(sendRaw(first.socketPath(), "reopen"));
    EXPECT_TRUE(reopened.wait(3000));
    ::close(silent);
}

TEST(SingleInstance, AStaleSocketOfACrashedRunIsReplaced)
{
    // Only supplies the path, which is known without listening.
    SingleInstance probe(suite);
    leaveStaleSocket(probe.socketPath());
    SingleInstance launch(suite);
    EXPECT_FALSE(launch.reopenRunningInstance()) << "nothing answers on a stale socket";
    ASSERT_TRUE(launch.listen());
    QSignalSpy reopened(&launch, &SingleInstance::reopenRequested);
    ASSERT_TRUE(sendRaw(launch.socketPath(), "reopen"));
    EXPECT_TRUE(reopened.wait(3000));
}

TEST(SingleInstance, AFileThatIsNoSocketIsLeftAlone)
{
    SingleInstance launch(suite);
    QFile file(launch.socketPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("user data");
    file.close();
    EXPECT_FALSE(launch.reopenRunningInstance());
    // listen() may clear away a stale socket, but any other kind of file at the path makes it fail
    // with the content intact.
    EXPECT_FALSE(launch.listen());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("user data"));
}

TEST(SingleInstance, TwoLaunchesAtOnceEndAsOne)
{
    SingleInstance first(suite);
    ASSERT_FALSE(first.reopenRunningInstance()); // holds the lock until it listens
    SingleInstance second(suite);
    // Needs a thread of its own, because the call blocks on the lock while this thread goes on to
    // make the first instance listen.
    auto secondAnswered = std::async(std::launch::async, [&second] { return second.reopenRunningInstance(); });
    QTest::qWait(300); // the second now waits on the lock
    ASSERT_TRUE(first.listen());
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
    EXPECT_TRUE(reopened.wait(5000));
    // get() blocks this thread, so it comes after the wait, during which the event loop can serve
    // the second launch.
    EXPECT_TRUE(secondAnswered.get());
}

TEST(SingleInstance, TheSocketGoesWithTheInstance)
{
    // Kept outside the block because the path is still needed when the instance has been
    // destroyed.
    QString path;
    {
        SingleInstance first(suite);
        ASSERT_TRUE(first.listen());
        path = first.socketPath();
    }
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
