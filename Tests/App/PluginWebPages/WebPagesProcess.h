#pragma once

#include "MirelNotes/PluginHost/PluginWebProfile.h"

#include <QCoreApplication>

#include <unistd.h>

namespace WebPagesProcess {

// Set in a child run of this program that must meet the web engine as the
// root user with its sandbox on, as a user who starts the application so does.
inline constexpr const char* sandboxOnVariable = "MIREL_TEST_WEB_SANDBOX_ON";

inline bool keepsSandboxOn()
{
    return qEnvironmentVariableIsSet(sandboxOnVariable);
}

// Before the shared main makes the application object: the page scheme, and
// a web engine that starts offscreen and, unless a child run asks otherwise,
// as root (its sandbox refuses root).
inline const bool prepared = [] {
    if (::geteuid() == 0 && !keepsSandboxOn())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    PluginWebProfile::prepareProcess();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

} // namespace WebPagesProcess
