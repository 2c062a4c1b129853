#pragma once

#include "ShadePanes.h"

class AppPreferences;
class AppState;
class NoteStore;

// The shade's panes: the sidebar and the editor pane (the content view paints
// the editor's background).
class PlainShadePanes : public ShadePanes {
public:
    PlainShadePanes(NoteStore& store, AppState& appState, AppPreferences& prefs);

    std::unique_ptr<QWidget> makeSidebar() override;
    std::unique_ptr<QWidget> makeEditorPane() override;

private:
    NoteStore& m_store;
    AppState& m_appState;
    AppPreferences& m_prefs;
};
