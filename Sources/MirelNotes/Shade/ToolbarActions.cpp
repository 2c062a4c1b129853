/*
 * Carries out toolbar actions and reports the state that the toolbar shows. run() offers an action
 * first to changeState(), then to changeSetting(); each returns true if the action was its own,
 * and what neither claims is posted as a notification, handled directly or ignored. snapshot()
 * gathers values from the UI state, the preferences, the updater and the application into one
 * plain object, which toggleLineNumbers() also uses for its decision.
 */
#include "ToolbarActions.h"

#include "MirelNotes/Platform/UpdaterService.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"
#include "MirelNotes/Ui/RevisionHistoryOpener.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QCoreApplication>

using ToolbarModel::Action;

namespace {

void post(QLatin1String name)
{
    NotificationCenter::defaultCenter().post(name);
}

} // namespace

// Apart from the quit function everything is held by reference, so the state, preferences, store
// and updater must outlive this object.
ToolbarActions::ToolbarActions(AppState& appState, AppPreferences& prefs, NoteStore& store,
                               const UpdaterService& updater, std::function<void()> quit)
    : m_appState(appState)
    , m_prefs(prefs)
    , m_store(store)
    , m_updater(updater)
    , m_quit(std::move(quit))
{
}

ToolbarModel::Snapshot ToolbarActions::snapshot() const
{
    // The values are copied, so a snapshot does not follow later changes; take a new one after
    // running an action.
    ToolbarModel::Snapshot state;
    state.sidebarVisible = m_appState.sidebarVisible();
    state.rawMode = m_appState.rawMode();
    state.readOnly = m_appState.readOnly();
    state.isPinned = m_appState.isPinned();
    state.isWindowMode = m_appState.isWindowMode();
    state.revisionHistoryEnabled = m_prefs.revisionHistoryEnabled();
    state.lineNumbersInRaw = m_prefs.lineNumbersInRaw();
    state.lineNumbersInReadOnly = m_prefs.lineNumbersInReadOnly();
    state.lineNumbersInEdit = m_prefs.lineNumbersInEdit();
    state.isDev = AppPreferences::isDev();
    // The same test as in showRevisionHistory(), so the flag matches what the action can do at
    // this moment.
    state.canShowRevisionHistory = RevisionHistoryOpener::registered() != nullptr;
    state.canCheckForUpdates = m_updater.hasController();
    state.appVersion = QCoreApplication::applicationVersion();
    return state;
}

void ToolbarActions::run(Action action)
{
    // The order matters little for the result, as no action appears in both functions, but a new
    // action handled in either must return true there or it falls through to the switch below.
    if (changeState(action) || changeSetting(action))
        return;
    switch (action) {
    case Action::revisionHistory:
        return showRevisionHistory();
    case Action::tearOff:
        return post(Notifications::tearOffCurrentNote);
    case Action::toggleWindowMode:
        return post(Notifications::toggleWindowMode);
    case Action::closeShade:
    case Action::closeTab: // closes the shade, like the toolbar's close button
        return post(Notifications::shadeWindowShouldClose);
    case Action::newNote:
        return post(Notifications::newNote);
    case Action::newFolder:
        return post(Notifications::newFolder);
    case Action::preferences:
        return post(Notifications::showPreferences);
    case Action::navigator:
        return post(Notifications::showNavigator);
    case Action::showLog:
        return post(Notifications::showLog);
    case Action::quit:
        // Calling an empty std::function throws, so without a quit function the action does
        // nothing.
        if (m_quit)
            m_quit();
        return;
    default:
        // Bold, checkbox and code block only show their keys; the version
        // names the build; an update check needs an updater there is none of.
        return;
    }
}

bool ToolbarActions::changeState(Action action)
{
    switch (action) {
    case Action::toggleSidebar:
        m_appState.setSidebarVisible(!m_appState.sidebarVisible());
        return true;
    case Action::toggleRawMode:
        m_appState.setRawMode(!m_appState.rawMode());
        // Posted after the setter, so that an observer asking for rawMode() gets the new value.
        post(Notifications::rawModeToggled);
        return true;
    case Action::toggleReadOnly:
        m_appState.setReadOnly(!m_appState.readOnly());
        return true;
    case Action::togglePinned:
        m_appState.setIsPinned(!m_appState.isPinned());
        return true;
    case Action::minimize:
        minimize();
        return true;
    case Action::findReplace:
        // This and the next two actions set true instead of toggling, so repeating one leaves its
        // panel open.
        m_appState.setShowFindBar(true);
        return true;
    case Action::themePicker:
        m_appState.setShowThemePicker(true);
        return true;
    case Action::keyboardShortcuts:
        m_appState.setShowKeyboardShortcuts(true);
        return true;
    default:
        return false;
    }
}

bool ToolbarActions::changeSetting(Action action)
{
    switch (action) {
    case Action::toggleLineNumbers:
        toggleLineNumbers();
        return true;
    case Action::zoomIn:
        m_prefs.setZoomLevel(ToolbarModel::zoomedIn(m_prefs.zoomLevel()));
        return true;
    case Action::zoomOut:
        m_prefs.setZoomLevel(ToolbarModel::zoomedOut(m_prefs.zoomLevel()));
        return true;
    case Action::actualSize:
        // Level 0 means actual size, so the level is no scale factor.
        m_prefs.setZoomLevel(0);
        return true;
    default:
        return false;
    }
}

void ToolbarActions::toggleLineNumbers()
{
    // Both questions are put to one snapshot, so the visibility and the setting belong to the same
    // mode. Only the chosen setting is written: if it is the raw one and numbers are showing,
    // lineNumbersInRaw becomes false and the other two stay as they are.
    const ToolbarModel::Snapshot state = snapshot();
    const bool shown = ToolbarModel::lineNumbersShown(state);
    switch (ToolbarModel::lineNumberSetting(state)) {
    case ToolbarModel::LineNumberSetting::raw:
        return m_prefs.setLineNumbersInRaw(!shown);
    case ToolbarModel::LineNumberSetting::readOnly:
        return m_prefs.setLineNumbersInReadOnly(!shown);
    case ToolbarModel::LineNumberSetting::edit:
        return m_prefs.setLineNumbersInEdit(!shown);
    }
}

void ToolbarActions::minimize()
{
    // The current visibility is read before anything is changed, because it determines all three
    // values of the transition.
    const ToolbarModel::MinimizeTransition next = ToolbarModel::minimize(m_appState.sidebarVisible());
    // Stored before the setters run, so whatever reacts to them already finds the remembered
    // visibility.
    m_appState.sidebarVisibleBeforeMinimize = next.sidebarVisibleBeforeMinimize;
    m_appState.setSidebarVisible(next.sidebarVisible);
    m_appState.setIsMinimized(next.isMinimized);
}

void ToolbarActions::showRevisionHistory()
{
    // Checked again here because run() can be called without looking at the snapshot; with no
    // opener registered nothing happens.
    if (RevisionHistoryOpener* opener = RevisionHistoryOpener::registered())
        opener->show(m_store, m_appState);
}
