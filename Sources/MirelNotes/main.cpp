#include "MirelNotes/Platform/PlatformSession.h"
#include "MirelNotes/PluginHost/PluginWebProfile.h"
#include "MirelNotes/Shell/AppDelegate.h"
#include "MirelNotes/Platform/SingleInstance.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/LargeBlockReuse.h"
#include "MirelNotesCore/Platform/LogLine.h"
#include "MirelNotesCore/Platform/ProcessSignals.h"
#include "MirelNotesCore/Platform/UserDefaultsRegistry.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <memory>

namespace {

// How long the end of the program waits for queued saves and snapshots.
constexpr int drainTimeoutMs = 10000;

} // namespace

int main(int argc, char** argv)
{
    // A write to a git child that has exited, or past the file-size limit, must
    // fail with an error, not end the program with every unsaved word.
    ProcessSignals::ignoreWriteFailureSignals();
    // Before anything logs: a line carrying a page's address of megabytes is cut.
    LogLine::boundEveryLine();
    // Before any thread allocates: a huge note's restyles reuse their memory.
    LargeBlockReuse::keepFreedLargeBlocks();
    // A second launch asks the running instance to come forward and leaves
    // before it logs anything or reads a setting.
    SingleInstance instance(AppPreferences::defaultSuiteName());
    if (instance.reopenRunningInstance())
        return 0;

    PlatformSession::prepareEnvironment();
    // The web engine of plug-in pages takes both only before the application object exists.
    PluginWebProfile::prepareProcess();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const std::unique_ptr<QApplication> application = PluginWebProfile::makeApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MirelNotes"));
    QApplication::setApplicationVersion(QStringLiteral(MIREL_APP_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    // The settings of the whole run; it ends after the delegate, writing
    // whatever is still pending.
    UserDefaultsRegistry settings;
    AppDelegate delegate(settings);
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, &AppDelegate::applicationShouldHandleReopen);
    if (!instance.listen())
        AppLogger::log(QStringLiteral("Another launch cannot reach this instance: its socket could not be opened"),
                       QStringLiteral("app"), LogEntry::Level::warning);
    delegate.installEndings();
    delegate.applicationDidFinishLaunching();
    const int status = QApplication::exec();
    delegate.waitForBackgroundWork(QDeadlineTimer(drainTimeoutMs));
    return status;
}
