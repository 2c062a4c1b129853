#include "AppDelegate.h"

#include "AppMenus.h"
#include "NotificationCenter.h"
#include "Notifications.h"
#include "ParasolIcon.h"
#include "QuitSignals.h"
#include "ShadeControl.h"
#include "ShadeToggle.h"

#include "MirelNotes/Platform/UpdaterService.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppLogger.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSessionManager>

#include <exception>

namespace {

const QString logCategory = QStringLiteral("app");

void logFailure(const QString& message)
{
    AppLogger::log(message, logCategory, LogEntry::Level::error, std::nullopt, std::nullopt);
}

void showFailuresDialog(const QStringList& failures)
{
    QMessageBox::warning(nullptr, QStringLiteral("Mirel Notes"),
                         QStringLiteral("Some changes could not be saved before quitting:\n\n") + failures.join(QLatin1Char('\n')));
}

} // namespace

AppDelegate::AppDelegate(const QString& suiteName, QObject* parent)
    : QObject(parent)
    , showQuitFailures(showFailuresDialog)
    , m_prefs(suiteName)
{
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    AppLogger::startup(QStringLiteral("applicationDidFinishLaunching"));
    UpdaterService::shared();
    setupMainMenu();
    setupStatusItem();
}

void AppDelegate::runShutdownStep(const QString& name, const std::function<QStringList()>& step, QStringList& failures)
{
    QStringList stepFailures;
    try {
        stepFailures = step();
    } catch (const std::exception& error) {
        stepFailures = {QString::fromUtf8(error.what())};
    }
    for (const QString& failure : stepFailures)
        logFailure(QStringLiteral("Shutdown step \"%1\" failed: %2").arg(name, failure));
    failures += stepFailures;
}

QStringList AppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return {};
    m_terminated = true;
    QStringList failures;
    if (m_shadeController)
        shutDownShade(failures);
    else
        synchronizePreferences(failures);
    return failures;
}

void AppDelegate::shutDownShade(QStringList& failures)
{
    ShadeControl& shade = *m_shadeController;
    // Pending note saves go first, whatever the history settings: an edit made
    // just before quitting must reach its file.
    runShutdownStep(QStringLiteral("pending saves"), [&shade] { return shade.flushPendingSaves(); }, failures);
    runShutdownStep(QStringLiteral("sticky notes"), [&shade] {
        shade.saveStickyNoteState();
        return QStringList();
    }, failures);
    synchronizePreferences(failures);
    if (m_prefs.revisionHistoryEnabled()) {
        runShutdownStep(QStringLiteral("quit snapshot"), [&shade] {
            shade.captureQuitSnapshot();
            return QStringList();
        }, failures);
    }
    runShutdownStep(QStringLiteral("prune revisions"), [&shade] {
        shade.pruneRevisions();
        return QStringList();
    }, failures);
}

void AppDelegate::synchronizePreferences(QStringList& failures)
{
    // Our settings store reaches disk only on synchronize(), also without a shade.
    runShutdownStep(QStringLiteral("preferences"), [this] {
        UserDefaults& defaults = m_prefs.defaults();
        if (defaults.synchronize())
            return QStringList();
        return QStringList{defaults.domain() + QStringLiteral(": ") + defaults.lastWriteError()};
    }, failures);
}

bool AppDelegate::applicationShouldHandleReopen()
{
    if (!m_shadeController)
        return false;
    if (m_appState.isWindowMode())
        m_shadeController->bringWindowForward();
    else
        m_shadeController->setWindowMode(true);
    return false;
}

void AppDelegate::commitSessionData()
{
    if (!m_shadeController)
        return;
    QStringList failures;
    runShutdownStep(QStringLiteral("pending saves"), [this] { return m_shadeController->flushPendingSaves(); }, failures);
}

void AppDelegate::installEndings()
{
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { applicationWillTerminate(); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { commitSessionData(); });
    m_quitSignals = std::make_unique<QuitSignals>();
    connect(m_quitSignals.get(), &QuitSignals::received, qApp, &QCoreApplication::quit);
}

bool AppDelegate::waitForBackgroundWork(QDeadlineTimer deadline)
{
    if (!m_shadeController || m_shadeController->waitForBackgroundWork(deadline))
        return true;
    logFailure(QStringLiteral("Queued saves and snapshots did not finish before the program ended"));
    return false;
}

void AppDelegate::setupMainMenu()
{
    m_mainMenus = AppMenus::buildMainMenus(*this);
}

void AppDelegate::setupStatusItem()
{
    AppMenus::StatusMenu status = AppMenus::buildStatusMenu(*this);
    m_statusItemMenu = std::move(status.menu);
    m_windowModeMenuItem = status.windowModeItem;
    connect(m_statusItemMenu.get(), &QMenu::aboutToShow, this, &AppDelegate::menuWillOpen);

    const QIcon icon = ParasolIcon::make(ParasolIcon::bitmaps(), ParasolIcon::tintFor(QApplication::palette()));
    m_statusItem = std::make_unique<QSystemTrayIcon>(icon);
    m_statusItem->setToolTip(QStringLiteral("Mirel Notes"));
    m_statusItem->setContextMenu(m_statusItemMenu.get());
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this, &AppDelegate::statusItemClicked);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        AppLogger::log(QStringLiteral("No system tray: the status item is not shown; the program runs on"), logCategory,
                       LogEntry::Level::warning, std::nullopt, std::nullopt);
    }
    m_statusItem->show();
}

void AppDelegate::statusItemClicked(QSystemTrayIcon::ActivationReason reason)
{
    // A right click opens the context menu by itself; a click with Alt held asks for it too.
    if (reason != QSystemTrayIcon::Trigger)
        return;
    performToggle(QApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
}

void AppDelegate::menuWillOpen()
{
    m_windowModeMenuItem->setChecked(m_shadeController && m_appState.isWindowMode());
}

void AppDelegate::toggleShade()
{
    performToggle(false);
}

void AppDelegate::performToggle(bool menuRequested)
{
    ShadeToggle::ShadeState state;
    if (m_shadeController) {
        state = {true, m_appState.isWindowMode(), m_shadeController->isOpen(), m_shadeController->isAnimating()};
    }
    switch (ShadeToggle::decide(state, menuRequested)) {
    case ShadeToggle::Action::showMenu:
        m_statusItemMenu->popup(QCursor::pos());
        break;
    case ShadeToggle::Action::expand:
        m_shadeController->expandShade(true);
        break;
    case ShadeToggle::Action::close:
        m_shadeController->close();
        break;
    case ShadeToggle::Action::bringForward:
        m_shadeController->bringWindowForward();
        break;
    case ShadeToggle::Action::nothing:
        break;
    }
}

void AppDelegate::toggleWindowModeMenu()
{
    if (m_shadeController)
        m_shadeController->setWindowMode(!m_appState.isWindowMode());
}

void AppDelegate::toggleSidebar()
{
    if (m_shadeController)
        m_appState.setSidebarVisible(!m_appState.sidebarVisible());
}

void AppDelegate::showNavigatorMenu()
{
    NotificationCenter::defaultCenter().post(Notifications::showNavigator);
}

void AppDelegate::showAbout()
{
    QMessageBox::about(nullptr, QStringLiteral("About Mirel Notes"), QStringLiteral("Mirel Notes"));
}

void AppDelegate::quitFromMenu()
{
    const QStringList failures = applicationWillTerminate();
    if (!failures.isEmpty())
        showQuitFailures(failures);
    QCoreApplication::quit();
}
