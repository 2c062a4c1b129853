/*
 * Keeps at most one navigator window in use, builds it through a replaceable factory, and routes
 * the notes picked in it to the shade or to a floating note. The session and the shade are fetched
 * anew for each request, so neither is held between calls. A window is let go by its own dispose
 * callback or by a mode change, and both go through release(), which delays the deletion.
 */
#include "NavigatorLauncher.h"

#include "MirelNotes/Shade/ShadeControl.h"
#include "MirelNotes/ShadeController/StickyNoteCoordinator.h"
#include "MirelNotes/Ui/AppServices.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QPointer>
#include <QTimer>

namespace {

const QString logCategory = QStringLiteral("app");

} // namespace

NavigatorLauncher::NavigatorLauncher(AppState& state, AppPreferences& prefs, FileRevealer& revealer,
                                     UserDefaults& standardDefaults, ImageLoader& images, TabGroupCommands& commands,
                                     TabGroupCommands::SessionAccess session, TabGroupCommands::ShadeAccess shade)
    : m_state(state)
    , m_prefs(prefs)
    , m_commands(commands)
    , m_session(std::move(session))
    , m_shade(std::move(shade))
    , m_factory(defaultFactory(revealer, standardDefaults, images))
{
}

// reset() lets go of the window before deleting it: a window that announces
// its disposal while it is destroyed finds none to release.
NavigatorLauncher::~NavigatorLauncher()
{
    m_window.reset();
}

NavigatorLauncher::Factory NavigatorLauncher::defaultFactory(FileRevealer& revealer, UserDefaults& standardDefaults,
                                                            ImageLoader& images,
                                                            NavigatorWindowController::Options options)
{
    // Captures the three services by reference, so they must outlive the factory; the options are
    // copied.
    return [&revealer, &standardDefaults, &images, options](NoteStore& store, AppPreferences& prefs, AppState& state,
                                                            NavigatorWindowMode mode) -> std::unique_ptr<NavigatorWindow> {
        return std::make_unique<NavigatorWindowController>(store, prefs, state, images, revealer, standardDefaults,
                                                           mode, options);
    };
}

void NavigatorLauncher::handleShowNavigator()
{
    NoteStore& store = m_session().noteStore();
    if (!m_window)
        create(store);
    if (!m_window)
        return;
    // A kept window may still list the store of an earlier session, so it is given the current one
    // before it is shown.
    m_window->setNoteStore(&store);
    m_window->bringForward();
    m_window->setContentVisible(true);
}

void NavigatorLauncher::create(NoteStore& store)
{
    if (!m_factory) {
        logOnce(m_loggedNoNavigator, QStringLiteral("The navigator is not available in this build"));
        return;
    }
    m_window = m_factory(store, m_prefs, m_state, m_prefs.navigatorWindowMode());
    if (!m_window)
        return;
    // The window's callbacks hold a guarded pointer, which reads null once the launcher is
    // destroyed.
    const QPointer<NavigatorLauncher> launcher(this);
    m_window->setOnOpenFile([launcher](const QUrl& url, int groupIndex, bool inFloating) {
        if (launcher)
            launcher->handleNavigatorOpen(url, groupIndex, inFloating);
    });
    // Each callback remembers its window's number. If window 1 is dropped and window 2 built, a
    // late disposal of 1 compares 2 with 1 and leaves the new window alone.
    const quint64 generation = ++m_generation;
    m_window->setOnDispose([launcher, generation] {
        if (launcher && launcher->m_generation == generation)
            launcher->release();
        // Runs on every disposal, even a late one or one after the launcher is gone.
        LogStore::shared().clear();
    });
}

void NavigatorLauncher::handleNavigatorOpen(const QUrl& url, int groupIndex, bool inFloating)
{
    ShadeControl* shade = m_shade();
    if (!shade)
        return;
    if (inFloating) {
        if (StickyNoteCoordinator* stickyNotes = shade->stickyNoteCoordinator())
            stickyNotes->openURLAsFloatingNote(url, groupIndex);
        else
            logOnce(m_loggedNoStickyNotes, QStringLiteral("Sticky notes are not available: the note stays in the navigator"));
        return;
    }
    // A refused switch (a save that failed, shown by the store) must not put
    // the note among another group's tabs.
    NoteStore& store = m_session().noteStore();
    if (groupIndex != store.activeGroup() && !m_commands.switchToGroup(groupIndex))
        return;
    // Comes after the group switch, because the tab goes to the active group, and before the shade
    // expands, so it opens with the note in place.
    store.tabs().openTab(url);
    if (!shade->isOpen())
        shade->expandShade(true);
    shade->bringWindowForward();
}

void NavigatorLauncher::handleNavigatorWindowModeChanged()
{
    if (m_window)
        m_window->close();
    // If close() has already led to the dispose callback, the window is gone from m_window and
    // this does nothing.
    release();
}

void NavigatorLauncher::release()
{
    if (!m_window)
        return;
    // The move empties m_window at once, so a new request can build another window while the old
    // one waits. The closure owns the old window and destroys it after the timer fires.
    QTimer::singleShot(0, this, [doomed = std::shared_ptr<NavigatorWindow>(std::move(m_window))] {});
}

void NavigatorLauncher::logOnce(bool& logged, const QString& message)
{
    // The caller passes the flag, so each message is limited to one warning independently of the
    // other.
    if (logged)
        return;
    logged = true;
    AppLogger::log(message, logCategory, LogEntry::Level::warning);
}
