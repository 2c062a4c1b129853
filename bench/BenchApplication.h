#pragma once

// The application object that timers, watches and queued calls need: the
// benchmark's own main makes none. Settings, snapshots and history go to Qt's
// test locations, not the user's, and the core's info lines (one per save or
// rescan) stay out of the figures.
#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace BenchApplication {

// Made on the first call, under the first call's program name.
inline QCoreApplication& ensure(const char* programName)
{
    static QByteArray name(programName);
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    QStandardPaths::setTestModeEnabled(true);
    QLoggingCategory::setFilterRules(QStringLiteral("dev.kmarlo.mirelnotes.*.info=false"));
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace BenchApplication
