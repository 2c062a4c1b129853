#include "XvfbApp.h"

#include "TestEnvironment.h"

namespace XvfbApp {

namespace {
XvfbServer* running = nullptr;
} // namespace

XvfbServer* server()
{
    return running;
}

void setServer(XvfbServer* server)
{
    running = server;
}

} // namespace XvfbApp

void XvfbAppTest::SetUp()
{
    if (XvfbApp::server())
        return;
    // Continuous integration must run every X11 test: there a missing server fails.
    if (MirelTest::isCI())
        FAIL() << "Xvfb is not installed or did not start, and CI runs every X11 test";
    GTEST_SKIP() << "Xvfb is not installed or did not start";
}
