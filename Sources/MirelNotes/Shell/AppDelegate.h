#pragma once

#include "GlobalInputController.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/PopupTheme.h"
#include "NavigatorLauncher.h"
#include "TabGroupCommands.h"

#include "MirelNotes/Platform/DesktopServices.h"
#include "MirelNotes/Platform/PlatformSession.h"
#include "MirelNotes/PluginHost/LazyPluginWebProfile.h"
#include "MirelNotes/Renderer/ImageLoader.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <vector>

class AppServices;
class ImagePreviewWindowController;
class LogWindowController;
class NotePreviewWindowOpener;
class NotificationCenter;
class PreferencesWindowController;
class QAction;
class QMenu;
class QuitSignals;
class RevisionHistoryWindowController;
class ShadeControl;
class UserDefaults;
class UserDefaultsRegistry;
struct PluginPageContext;
struct ShadeHooks;

// Owns the process-wide objects for the whole run (the preferences, the UI
// state, the menus and the status item, the desktop-wide input) and answers
// the application's launch, reopen and termination events.
// Handlers that need the shade do nothing until it exists. Its settings come
// from the registry it is given, which outlives it.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(UserDefaultsRegistry& settings, const QString& suiteName = AppPreferences::defaultSuiteName(),
                         QObject* parent = nullptr);
    ~AppDelegate() override;

    AppState& appState() { return m_appState; }
    AppPreferences& prefs() { return m_prefs; }
    UserDefaults& standardDefaults() { return *m_standardDefaults; }
    // The file manager and the updater the windows are handed.
    DesktopServices& desktop() { return m_desktop; }
    // The loader every editor and preview draws its pictures with.
    ImageLoader& imageLoader() { return m_imageLoader; }
    // The tab, group and note commands the menus and notifications reach.
    TabGroupCommands& commands() { return m_commands; }
    // The navigator window, made on the first request.
    NavigatorLauncher& navigator() { return m_navigator; }
    // The hot keys, the trigger zone's gestures and the Alt-Tab switcher.
    GlobalInputController& globalInput() { return m_globalInput; }

    // Start-up builds the shade through the factory, unless one was set
    // before; tests hand in their own shade or factory. The delegate owns what
    // the factory builds; a factory may build nothing.
    using ShadeFactory = std::function<std::unique_ptr<ShadeControl>(AppDelegate&, const ShadeHooks&)>;
    ShadeControl* shadeController() const { return m_shadeController; }
    // The vault session the shade, the commands and the preferences work on,
    // built on its first use (at start-up, by the shade's factory), so it opens
    // the vault the settings chosen before then name.
    AppServices& services();
    // What the shade's plug-in pages are made with, over those services.
    PluginPageContext pageContext();
    // Also enables the status menu's shade items, disabled while there is none.
    void setShadeController(ShadeControl* shade);
    void setShadeFactory(ShadeFactory factory) { m_shadeFactory = std::move(factory); }
    // What the delegate hands the shade: its quit path, hot-key time and menus.
    ShadeHooks shadeHooks();
    // The display server the hot keys and the global monitors talk to; read from
    // the running session, tests point it at a private X server.
    void setSession(PlatformSession::Kind kind, const std::optional<QByteArray>& x11Display);

    void applicationDidFinishLaunching();
    // Every ending runs this once (later calls do nothing); a failing step is
    // logged and the rest still run. Returns the failures, for a dialog.
    QStringList applicationWillTerminate();
    // The user launched the program again while it runs. Always false.
    bool applicationShouldHandleReopen();
    // The session is ending: write pending saves, keep running.
    void commitSessionData();
    // Routes every ending through applicationWillTerminate: the end of the event
    // loop, SIGTERM, SIGINT and SIGHUP (which quit it), and the session end
    // (which only saves).
    void installEndings();
    // After the event loop ends: waits for queued saves and snapshots.
    bool waitForBackgroundWork(QDeadlineTimer deadline);

    void setupMainMenu();
    void setupShadeController();
    void setupStatusItem();
    const std::vector<std::unique_ptr<QMenu>>& mainMenus() const { return m_mainMenus; }
    QSystemTrayIcon* statusItem() const { return m_statusItem.get(); }
    QMenu* statusItemMenu() const { return m_statusItemMenu.get(); }
    QAction* windowModeMenuItem() const { return m_windowModeMenuItem; }

    // Menu and status item actions.
    void statusItemClicked(QSystemTrayIcon::ActivationReason reason);
    void menuWillOpen();
    void toggleShade();
    void toggleWindowModeMenu();
    void toggleSidebar();
    void showNavigatorMenu();
    void showAbout();
    // "Show Log": the log window, raised and made active.
    void showLog();
    // "Preferences…": the preferences window, fresh from the current settings,
    // with the history and snapshots of the vault session's note store.
    void openPreferences();
    // The log and preferences windows, made on their first opening; none before.
    LogWindowController* logWindow() const { return m_logWindow.get(); }
    PreferencesWindowController* preferencesWindow() const { return m_preferencesWindow.get(); }
    // "Quit Mirel Notes": shuts down, shows what could not be saved, then quits.
    void quitFromMenu();

    // The home hot key: the shade on the first tab group's home page.
    void handleHomeHotkey();

    // Shows the failures of a menu Quit before the process ends; replaceable in tests.
    std::function<void(const QStringList&)> showQuitFailures;

private:
    void runShutdownStep(const QString& name, const std::function<QStringList()>& step, QStringList& failures);
    void shutDownShade(QStringList& failures);
    void synchronizePreferences(QStringList& failures);
    void performToggle(bool menuRequested);
    GlobalInputController::Actions hotKeyActions();
    void observeCommands(NotificationCenter& center);
    void reportSessionLimits();
    void reportRecoveryCopies();

    UserDefaultsRegistry& m_settings;
    AppState m_appState;
    AppPreferences m_prefs;
    PopupTheme m_popupTheme{m_prefs};
    // Handed to the windows that keep their own settings; outlives them all.
    const std::shared_ptr<UserDefaults> m_standardDefaults;
    DesktopServices m_desktop;
    // Declared before every view it is handed to, so it ends after them.
    ImageLoader m_imageLoader;
    // Declared after the state and the preferences it uses, so it ends first.
    std::unique_ptr<AppServices> m_services;
    // The web engine of the plug-in pages, made when the first one shows.
    LazyPluginWebProfile m_webProfile;
    // Declared after the services and the web profile it works on, so it ends first.
    std::unique_ptr<ShadeControl> m_ownedShade;
    ShadeFactory m_shadeFactory;
    ShadeControl* m_shadeController = nullptr;
    TabGroupCommands m_commands{m_appState, m_prefs, [this]() -> AppServices& { return services(); },
                                [this] { return m_shadeController; }};
    // Declared after the services and the shade: the navigator lists the
    // session's store and opens notes in the shade, and goes first.
    NavigatorLauncher m_navigator{m_appState, m_prefs, m_desktop.revealer, *m_standardDefaults, m_imageLoader,
                                  m_commands, [this]() -> AppServices& { return services(); },
                                  [this] { return m_shadeController; }};
    // Made at start-up, before the shade's toolbar asks whether it can open it;
    // declared after the shade, whose store its window shows, so it ends first.
    std::unique_ptr<RevisionHistoryWindowController> m_revisionHistory;
    // Made at start-up, before the shade's and the navigator's views ask
    // whether they can offer "Preview" and "Open in Preview Window".
    std::unique_ptr<ImagePreviewWindowController> m_imagePreview;
    std::unique_ptr<NotePreviewWindowOpener> m_notePreview;
    // Made on their first opening; after the shade, whose stores they show.
    std::unique_ptr<LogWindowController> m_logWindow;
    std::unique_ptr<PreferencesWindowController> m_preferencesWindow;
    std::vector<std::unique_ptr<QMenu>> m_mainMenus;
    std::unique_ptr<QMenu> m_statusItemMenu; // before the tray icon, which shows it
    std::unique_ptr<QSystemTrayIcon> m_statusItem;
    QAction* m_windowModeMenuItem = nullptr;
    QList<QAction*> m_shadeMenuItems; // owned by the status menu
    std::unique_ptr<QuitSignals> m_quitSignals;
    bool m_terminated = false;

    PlatformSession::Kind m_sessionKind;
    // Declared after the shade it acts on and the commands it runs, so it ends first.
    GlobalInputController m_globalInput;
};
