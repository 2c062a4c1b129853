#pragma once

#include "ShadePanes.h"

class AppPreferences;
class AppState;
class NoteStore;

// The panes the shade shows until the real editor is wired: the sidebar and an
// empty editor pane (the content view paints the editor's background).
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
