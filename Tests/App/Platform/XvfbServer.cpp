/*
 * Runs a private Xvfb for the tests: looks for a free display number, waits until the server
 * accepts clients, and ends it in stop(), which the destructor calls too. The display name is set
 * only after a successful connection, and run() passes it to helper programs. XvfbTest skips its
 * tests where Xvfb is not installed.
 */
#include "XvfbServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

#include <xcb/xcb.h>

namespace {

constexpr int startTimeoutMs = 10000;

// xcb_connect() returns an object even when it fails, so the error has to be asked for, and the
// object is released in both cases.
bool acceptsConnections(const QByteArray& displayName)
{
    xcb_connection_t* connection = xcb_connect(displayName.constData(), nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return ok;
}

} // namespace

XvfbServer::XvfbServer()
{
    if (!isInstalled())
        return;
    // Start from a number derived from our pid so parallel tests rarely collide.
    const int first = 300 + int(::getpid() % 3000);
    // Tries up to 40 numbers. A pid of 4500 gives 300 + 1500 = 1800, so 1800 to 1839. If none
    // works, the display name stays empty.
    int number = first;
    while (number < first + 40 && !tryDisplay(number))
        ++number;
}

XvfbServer::~XvfbServer()
{
    stop();
}

void XvfbServer::stop()
{
    m_displayName.clear();
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // Asks politely first and kills the process if it has not ended after 3 seconds.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool XvfbServer::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool XvfbServer::tryDisplay(int number)
{
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    const QString lock = QStringLiteral("/tmp/.X%1-lock").arg(number);
    // Either file means that the number is taken or was left behind by another server, so the next
    // one is tried.
    if (QFile::exists(socket) || QFile::exists(lock))
        return false;
    const QByteArray name = ':' + QByteArray::number(number);
    // -noreset keeps the server from resetting when its last client leaves, which the short probe
    // connections below would otherwise cause.
    m_process.start(QStringLiteral("Xvfb"), {QString::fromLatin1(name), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("1280x800x24")});
    if (!m_process.waitForStarted())
        return false;
    const QDeadlineTimer deadline(startTimeoutMs);
    // A started process does not yet listen, so it is probed every 20 ms until the deadline.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        if (acceptsConnections(name)) {
            m_displayName = name;
            return true;
        }
        QTest::qSleep(20);
    }
    m_process.kill();
    m_process.waitForFinished();
    return false;
}

// DISPLAY is changed for the child process only. A program that cannot start, crashes, returns a
// nonzero code or runs longer than 10 seconds counts as failed.
bool XvfbServer::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_displayName));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

void XvfbTest::SetUp()
{
    if (!XvfbServer::isInstalled())
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server.isRunning());
}
