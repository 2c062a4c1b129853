/*
 * Starts a private Xvfb process and runs X clients against it. A non-empty `m_displayName` is the
 * one sign of a running server: `start()` sets it after a connection has succeeded, and `stop()`
 * clears it. `run()` and `xdotoolAlongside()` hand that name to their child process as DISPLAY;
 * the first blocks this thread, the second keeps its events flowing through `waitUntil()`.
 */
#include "XvfbServer.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

namespace {

constexpr int startTimeoutMs = 10000;

bool acceptsConnections(const QByteArray& displayName)
{
    xcb_connection_t* connection = xcb_connect(displayName.constData(), nullptr);
    const bool ok = xcb_connection_has_error(connection) == 0;
    // `xcb_connect` returns an object even when it fails, so both outcomes must release it.
    xcb_disconnect(connection);
    return ok;
}

} // namespace

XvfbServer::XvfbServer()
{
    if (isInstalled())
        start();
}

XvfbServer::~XvfbServer()
{
    stop();
}

void XvfbServer::stop()
{
    // Cleared before the early return, so `isRunning()` turns false even if the process has
    // already ended by itself.
    m_displayName.clear();
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool XvfbServer::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool XvfbServer::start()
{
    // The server picks a free display itself and writes its number to standard
    // output (-displayfd 1), so parallel tests never race for one.
    m_process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("1280x800x24")});
    if (!m_process.waitForStarted())
        return false;
    const QDeadlineTimer deadline(startTimeoutMs);
    QByteArray output;
    // The number may arrive in pieces: only the newline shows it is complete, so a first "9" of
    // "99\n" is not taken for display :9.
    while (!output.contains('\n') && m_process.waitForReadyRead(int(deadline.remainingTime())))
        output += m_process.readAllStandardOutput();
    const QByteArray name = ':' + output.trimmed();
    // A printed number does not yet count as ready: connections are tried every 20 ms within what
    // is left of the same ten seconds. Without a newline the loop is skipped and the process
    // killed.
    while (output.contains('\n') && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        if (acceptsConnections(name)) {
            m_displayName = name;
            return true;
        }
        QThread::msleep(20);
    }
    m_process.kill();
    m_process.waitForFinished();
    return false;
}

bool XvfbServer::run(const QString& program, const QStringList& arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_displayName));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool XvfbServer::xdotoolAlongside(const QStringList& arguments, int timeoutMs) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_displayName));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    // The process state moves on as `waitUntil()` turns the event loop.
    const bool finished = waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Tested before the deadline, so a condition that already holds succeeds even with a timeout
    // of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // `processEvents()` leaves out `deleteLater()` deletions when no outer event loop runs, so
        // they are sent here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return true;
}

void XvfbTest::SetUp()
{
    if (!XvfbServer::isInstalled()) {
        // Continuous integration must run every X11 test: there a missing server fails.
        if (MirelTest::isCI())
            FAIL() << "Xvfb is not installed, and CI runs every X11 test";
        GTEST_SKIP() << "Xvfb is not installed";
    }
    // Installed but not started is a failure everywhere, not only in CI.
    ASSERT_TRUE(server.isRunning());
}
