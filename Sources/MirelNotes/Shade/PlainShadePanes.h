#pragma once

#include "ShadePanes.h"

class AppPreferences;
class AppState;
class NoteStore;
class PluginPages;

// The shade's panes: the sidebar and the editor pane (the content view paints
// the editor's background).
class PlainShadePanes : public ShadePanes {
public:
    // `pluginPages` (not owned, may be none) fills the sidebar's plug-ins tab.
    PlainShadePanes(NoteStore& store, AppState& appState, AppPreferences& prefs, PluginPages* pluginPages = nullptr);

    std::unique_ptr<QWidget> makeSidebar() override;
    std::unique_ptr<QWidget> makeEditorPane() override;

private:
    NoteStore& m_store;
    AppState& m_appState;
    AppPreferences& m_prefs;
    PluginPages* m_pluginPages;
};
