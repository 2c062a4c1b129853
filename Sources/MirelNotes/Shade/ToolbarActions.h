#pragma once

#include "ToolbarModel.h"

#include <functional>

class AppPreferences;
class AppState;
class NoteStore;
class UpdaterService;

// What the toolbar's buttons and menu items do, through the UI state, the
// settings and the application's notifications; and the snapshot of the state
// the toolbar shows.
class ToolbarActions {
public:
    // `updater` says whether "Check for Updates…" can run; `quit` ends the
    // application as its own menu does (showing failed saves first); it may be
    // empty where nothing can quit.
    ToolbarActions(AppState& appState, AppPreferences& prefs, NoteStore& store, const UpdaterService& updater,
                   std::function<void()> quit);

    ToolbarModel::Snapshot snapshot() const;
    void run(ToolbarModel::Action action);

    AppState& appState() const { return m_appState; }
    AppPreferences& prefs() const { return m_prefs; }
    NoteStore& store() const { return m_store; }

private:
    // False for the actions that are no change of the UI state, or of a setting.
    bool changeState(ToolbarModel::Action action);
    bool changeSetting(ToolbarModel::Action action);
    void toggleLineNumbers();
    void minimize();
    void showRevisionHistory();

    AppState& m_appState;
    AppPreferences& m_prefs;
    NoteStore& m_store;
    const UpdaterService& m_updater;
    std::function<void()> m_quit;
};
