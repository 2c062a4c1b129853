#include "XvfbApp.h"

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
    if (!XvfbApp::server())
        GTEST_SKIP() << "Xvfb is not installed or did not start";
}
