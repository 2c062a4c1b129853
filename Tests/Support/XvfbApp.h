#pragma once

#include "XvfbServer.h"

#include <gtest/gtest.h>

// Real-window test programs. A test file of an application test folder whose
// name ends in "XvfbTests.cpp" (Tests/App/ShadeController/ShadeWindowXvfbTests.cpp) is
// built into its own program, App<Folder>XvfbTests, whose main
// (XvfbAppTestMain.cpp) starts a private Xvfb server (one 1280 x 800 screen,
// no window manager) before the QApplication and runs Qt on it through the
// xcb plug-in: real X11 windows, mapping, focus and input, in-process. The
// other test files of the folder keep running offscreen.
//
// In such a test, derive from XvfbAppTest; `server()` drives the display with
// xdotool. Without Xvfb the program runs offscreen and the tests skip.
namespace XvfbApp {

// The server the program runs on; null when Xvfb is missing or did not start.
XvfbServer* server();
// Called once by the program's main.
void setServer(XvfbServer* server);

} // namespace XvfbApp

class XvfbAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Whether the derived SetUp can go on.
    bool serverReady() const { return !IsSkipped() && !HasFatalFailure(); }
    XvfbServer& server() const { return *XvfbApp::server(); }
};
