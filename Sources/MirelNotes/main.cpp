#include "MirelNotes/Platform/PlatformSession.h"
#include "MirelNotesCore/Settings/AppLogger.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv)
{
    // A write to a git child that has exited must fail with EPIPE, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    PlatformSession::prepareEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MirelNotes"));
    QApplication::setQuitOnLastWindowClosed(false);
    AppLogger::startup(QStringLiteral("applicationDidFinishLaunching"));
    return app.exec();
}
