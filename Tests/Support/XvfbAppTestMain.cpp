// The main of the real-window test programs (see XvfbApp.h): Qt runs on a
// private X server for the whole program.
#include "TestEnvironment.h"
#include "XvfbApp.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    MirelTest::isolateHome();
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does it to discover them) needs no server.
    const bool listing = GTEST_FLAG_GET(list_tests);
    XvfbServer* server = !listing && XvfbServer::isInstalled() ? new XvfbServer : nullptr;
    if (server && server->isRunning()) {
        qputenv("DISPLAY", server->displayName());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
        XvfbApp::setServer(server);
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    delete server; // after the application's X connection is closed
    return status;
}
