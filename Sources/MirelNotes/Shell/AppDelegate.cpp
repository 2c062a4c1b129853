#include "AppDelegate.h"

#include "AppMenus.h"
#include "AppPageContext.h"
#include "HotKeyActions.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Ui/ParasolIcon.h"
#include "MirelNotes/Shade/ShadeControl.h"
#include "MirelNotes/Shade/ShadeHooks.h"
#include "MirelNotes/Shade/ShadeToggle.h"
#include "MirelNotes/ShadeController/ShadeWindowController.h"

#include "MirelNotes/Editor/TextUndoHandle.h"
#include "MirelNotes/Ui/AppIconPainter.h"
#include "MirelNotes/Ui/AppServices.h"

#include "MirelNotes/Platform/QuitSignals.h"
#include "MirelNotes/Preferences/PreferencesWindowController.h"
#include "MirelNotes/Windows/ImagePreviewWindowController.h"
#include "MirelNotes/Windows/LogWindowController.h"
#include "MirelNotes/Windows/NotePreviewWindowOpener.h"
#include "MirelNotes/Windows/RevisionHistoryWindowController.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/RecoveryCopy.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QSessionManager>

#include <exception>

namespace {

const QString logCategory = QStringLiteral("app");
constexpr double toastSeconds = 3;

// Above every window of the application: the shade and floating sticky notes
// stay on top of ordinary windows, and would hide a plain dialog.
void showFailuresDialog(const QStringList& failures)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Mirel Notes"),
                    QStringLiteral("Some changes could not be saved before quitting:\n\n") + failures.join(QLatin1Char('\n')));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

// Ends the main loop. QCoreApplication::quit() first asks every shown window to
// close and gives up when one refuses, as the shade always does (closing it
// slides it shut): a quit with the shade open would leave a program running
// whose shutdown had already released the hot keys.
void endEventLoop()
{
    QCoreApplication::exit(0);
}

} // namespace

AppDelegate::AppDelegate(UserDefaultsRegistry& settings, const QString& suiteName, QObject* parent)
    : QObject(parent)
    , showQuitFailures(showFailuresDialog)
    , m_settings(settings)
    , m_prefs(settings, suiteName)
    , m_standardDefaults(UserDefaults::standard(settings))
    , m_sessionKind(PlatformSession::kind())
    , m_globalInput(m_appState, m_prefs, [this] { return m_shadeController; }, hotKeyActions())
{
    m_globalInput.setX11Display(PlatformSession::x11DisplayName());
    qApp->installEventFilter(&m_popupTheme);
}

GlobalInputController::Actions AppDelegate::hotKeyActions()
{
    return {[this] { toggleShade(); }, [this] { HotKeyActions::postNewStickyNote(services().noteStore()); },
            [this] { handleHomeHotkey(); }, [this] { showNavigatorMenu(); }};
}

AppDelegate::~AppDelegate() = default;

AppServices& AppDelegate::services()
{
    if (!m_services) {
        m_services = std::make_unique<AppServices>(m_settings, m_appState, m_prefs, TextUndoHandle::factory());
        // The shade's frame, tint and pull tab take the setting's workspace;
        // every switch the store makes, whoever asked for it, moves it too.
        connect(&m_services->noteStore(), &NoteStore::activeGroupChanged, this,
                [this](int group) { m_commands.followStoreGroup(group); });
    }
    return *m_services;
}

PluginPageContext AppDelegate::pageContext()
{
    return AppPageContext::make(services(), m_appState, m_imageLoader, m_prefs, m_webProfile);
}

void AppDelegate::setShadeController(ShadeControl* shade)
{
    m_shadeController = shade;
    for (QAction* item : std::as_const(m_shadeMenuItems))
        item->setEnabled(m_shadeController != nullptr);
}

void AppDelegate::setupShadeController()
{
    if (m_shadeController)
        return;
    if (!m_shadeFactory) {
        m_shadeFactory = [](AppDelegate& delegate, const ShadeHooks& hooks) -> std::unique_ptr<ShadeControl> {
            ShadeOptions options;
            options.session = delegate.m_sessionKind;
            return std::make_unique<ShadeWindowController>(delegate.services(), delegate.pageContext(),
                                                           delegate.m_appState, delegate.m_imageLoader,
                                                           delegate.m_prefs, delegate.m_desktop, hooks,
                                                           ShadeViewFactories(), options);
        };
    }
    m_ownedShade = m_shadeFactory(*this, shadeHooks());
    setShadeController(m_ownedShade.get());
}

ShadeHooks AppDelegate::shadeHooks()
{
    ShadeHooks hooks;
    hooks.quit = [this] { quitFromMenu(); };
    hooks.lastHotkeyPressTime = [this] { return m_globalInput.lastHotkeyPressTime(); };
    hooks.mainMenus = [this] {
        QList<QMenu*> menus;
        for (const std::unique_ptr<QMenu>& menu : m_mainMenus)
            menus.append(menu.get());
        return menus;
    };
    return hooks;
}

void AppDelegate::applicationDidFinishLaunching()
{
    AppLogger::startup(QStringLiteral("applicationDidFinishLaunching"));
    // The icon shows the settings as they are before the shade exists, but
    // drawing it is slow: it is drawn once the pull tab shows, and after a
    // hot key pressed meanwhile has opened the shade.
    const AppIconPainter::Inputs launchIcon = m_commands.appIconInputs();
    setupMainMenu();
    m_revisionHistory = std::make_unique<RevisionHistoryWindowController>(TextViewServices{m_prefs, m_imageLoader});
    // Before the shade's views ask whether they can offer "Preview".
    m_imagePreview = std::make_unique<ImagePreviewWindowController>(*m_standardDefaults);
    ImagePreviewPresenter::install(m_imagePreview.get());
    // Before the navigator's views ask whether they can offer "Open in Preview Window".
    m_notePreview = std::make_unique<NotePreviewWindowOpener>(
        *m_standardDefaults, m_imageLoader, [this]() -> DocumentRegistry& { return services().openDocuments(); });
    NotePreviewOpener::setRegistered(m_notePreview.get());
    // Before the shade shows its pull tab: a hot key pressed as soon as the
    // tab shows is the server's to deliver to us. It waits in our connection
    // until the event loop runs, when the shade is built.
    m_globalInput.start();
    setupShadeController();
    m_navigator.setFactory(
        NavigatorLauncher::defaultFactory(m_desktop.revealer, *m_standardDefaults, m_imageLoader,
                                          {[this] { return m_globalInput.lastHotkeyPressTime(); }, m_sessionKind}));
    setupStatusItem();
    observeCommands(NotificationCenter::defaultCenter());
    // Everything a hot key reaches exists now. A press as soon as the pull tab
    // showed has waited while the shade was built: it acts before the slow
    // icon and the event loop's first turn of queued work.
    m_globalInput.handleWaitingPresses();
    m_commands.applyAppIcon(launchIcon);
    reportSessionLimits();
    reportRecoveryCopies();
}

void AppDelegate::setSession(PlatformSession::Kind kind, const std::optional<QByteArray>& x11Display)
{
    m_sessionKind = kind;
    m_globalInput.setX11Display(x11Display);
}

// Registered once at start-up and never removed: the delegate lives as long as the process.
void AppDelegate::observeCommands(NotificationCenter& center)
{
    TabGroupCommands* commands = &m_commands;
    NavigatorLauncher* navigator = &m_navigator;
    const std::vector<std::pair<QString, std::function<void(const QVariantMap&)>>> rows{
        {Notifications::switchToNextTab, [commands](const QVariantMap&) { commands->handleNextTab(); }},
        {Notifications::switchToPreviousTab, [commands](const QVariantMap&) { commands->handlePreviousTab(); }},
        {Notifications::switchToTabByIndex, [commands](const QVariantMap& info) { commands->handleTabByIndex(info); }},
        {Notifications::newNote, [commands](const QVariantMap&) { commands->newNote(); }},
        {Notifications::newFolder, [commands](const QVariantMap&) { commands->newFolder(); }},
        {Notifications::switchToTabGroup, [commands](const QVariantMap& info) { commands->handleSwitchTabGroup(info); }},
        {Notifications::focusHomePage, [commands](const QVariantMap&) { commands->handleFocusHomePage(); }},
        {Notifications::showNavigator, [navigator](const QVariantMap&) { navigator->handleShowNavigator(); }},
        {Notifications::navigatorWindowModeChanged,
         [navigator](const QVariantMap&) { navigator->handleNavigatorWindowModeChanged(); }},
        {Notifications::showPreferences, [this](const QVariantMap&) { openPreferences(); }},
        {Notifications::showLog, [this](const QVariantMap&) { showLog(); }},
    };
    for (const auto& [name, handler] : rows)
        center.addObserver(name, this, [handler](const QVariantMap& info, QObject*) { handler(info); });
}

void AppDelegate::openPreferences()
{
    AppServices& session = services();
    NoteStore& store = session.noteStore();
    if (!m_preferencesWindow)
        m_preferencesWindow = std::make_unique<PreferencesWindowController>();
    m_preferencesWindow->show({m_prefs, m_appState, m_imageLoader, store.historyStore(), m_desktop.revealer,
                               *m_standardDefaults, store.revisionStore(), session.pluginStore(),
                               [this](int id) { return m_globalInput.hotkeyState(id); }});
}

// Grabs and raw events under XWayland would see only X11 clients, and a native
// Wayland session has none at all, so they are off there; the user hears why
// once. Without any display (offscreen) there is nothing to say.
void AppDelegate::reportSessionLimits()
{
    if (m_sessionKind != PlatformSession::Kind::xwayland && m_sessionKind != PlatformSession::Kind::wayland)
        return;
    const QString message = QStringLiteral(
        "Global hot keys and the trigger zone need an X11 session; they are off under Wayland.");
    AppLogger::log(message, logCategory, LogEntry::Level::warning);
    m_appState.toast(message, toastSeconds);
}

// Copies of unsaved text that a run ended without cleaning up (it was killed,
// or its notes could not be written): the user learns where the words are
// once the shade is open, however long after the start that is.
void AppDelegate::reportRecoveryCopies()
{
    if (const std::optional<QString> notice = RecoveryCopy::leftOverNotice())
        services().noteStore().postStartUpNotice(*notice);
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
        AppLogger::log(QStringLiteral("Shutdown step \"%1\" failed: %2").arg(name, failure),
                       logCategory, LogEntry::Level::error);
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
    m_globalInput.release();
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
    connect(m_quitSignals.get(), &QuitSignals::received, qApp, [] { endEventLoop(); });
}

bool AppDelegate::waitForBackgroundWork(QDeadlineTimer deadline)
{
    if (!m_shadeController || m_shadeController->waitForBackgroundWork(deadline))
        return true;
    AppLogger::log(QStringLiteral("Queued saves and snapshots did not finish before the program ended"),
                   logCategory, LogEntry::Level::error);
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
    m_shadeMenuItems = status.shadeItems;
    setShadeController(m_shadeController);
    connect(m_statusItemMenu.get(), &QMenu::aboutToShow, this, &AppDelegate::menuWillOpen);

    const QIcon icon = ParasolIcon::make(ParasolIcon::bitmaps(), ParasolIcon::tintFor(QApplication::palette()));
    m_statusItem = std::make_unique<QSystemTrayIcon>(icon);
    m_statusItem->setToolTip(QStringLiteral("Mirel Notes"));
    m_statusItem->setContextMenu(m_statusItemMenu.get());
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this, &AppDelegate::statusItemClicked);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        AppLogger::log(QStringLiteral("No system tray: the status item is not shown; the program runs on"), logCategory,
                       LogEntry::Level::warning);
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

void AppDelegate::showLog()
{
    if (!m_logWindow)
        m_logWindow = std::make_unique<LogWindowController>();
    m_logWindow->showWindow();
}

void AppDelegate::quitFromMenu()
{
    const QStringList failures = applicationWillTerminate();
    if (!failures.isEmpty())
        showQuitFailures(failures);
    endEventLoop();
}

void AppDelegate::handleHomeHotkey()
{
    if (m_shadeController)
        HotKeyActions::showHomePage(*m_shadeController, services().noteStore(), m_prefs, m_commands);
}
