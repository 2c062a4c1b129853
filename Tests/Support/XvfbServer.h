#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

// A private X server for one test: started on a free display, killed at the end.
// The test support library is shared with core tests, so this uses no Qt Test.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();

    static bool isInstalled();
    bool isRunning() const { return !m_displayName.isEmpty(); }
    // Ends the server now (as a crash or a logout would).
    void stop();
    QByteArray displayName() const { return m_displayName; }

    // Runs an X client (xdotool, setxkbmap) against this server and waits for it.
    bool run(const QString& program, const QStringList& arguments) const;
    bool xdotool(const QStringList& arguments) const { return run(QStringLiteral("xdotool"), arguments); }
    // Runs xdotool while this thread's event loop turns, so that the program
    // under test takes each step as it comes, the pauses of its "sleep" steps
    // included, as it takes a user's keys and clicks.
    bool xdotoolAlongside(const QStringList& arguments, int timeoutMs = 20000) const;

private:
    bool start();

    QProcess m_process;
    QByteArray m_displayName;
};

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// A test with a private X server; skipped where Xvfb is not installed.
class XvfbTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Whether the derived SetUp can go on (not skipped, server running).
    bool serverReady() const { return !IsSkipped() && !HasFatalFailure(); }

    XvfbServer server;
};
