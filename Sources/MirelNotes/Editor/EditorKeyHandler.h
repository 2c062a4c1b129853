#pragma once

#include "MirelNotesCore/Editing/EditorKeyDispatch.h"

class AppState;
class EditorTextView;
class QKeyEvent;

// The editor's keys before the text sees them: asks the dispatcher which
// command a key is (bindings, fixed keys, Escape, tables) and runs it on the
// view, the shared UI state and the notification centre.
class EditorKeyHandler {
public:
    EditorKeyHandler(EditorTextView& view, AppState& state);

    // The dispatcher's answer for the key in the view's current state.
    EditorKeyDispatch dispatch(const QKeyEvent& event) const;
    // True when the key is the editor's: its shortcut override is accepted,
    // so that neither QTextEdit's own bindings nor menu shortcuts take it.
    bool claims(const QKeyEvent& event) const;
    // Runs the key's command; false when the key is not the editor's.
    bool handle(const QKeyEvent& event);

private:
    EditorKeyContext context() const;
    bool runTextCommand(const EditorKeyDispatch& dispatch);
    bool runTableCommand(const EditorKeyDispatch& dispatch);
    bool runPostingCommand(const EditorKeyDispatch& dispatch);
    bool runStateCommand(const EditorKeyDispatch& dispatch);
    bool runViewCommand(const EditorKeyDispatch& dispatch);
    void openFindBar(bool withReplace);

    EditorTextView& m_view;
    AppState& m_state;
};
