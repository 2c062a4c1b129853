#pragma once

#include "MirelNotes/Editor/EditorOptions.h"

class AppPreferences;

// What the shade's editor pane hands its editor, apart from the text: the
// settings, the read-only rule and the active group's colour.
namespace EditorPaneOptions {

// Why the pane's editor may not change its note.
struct ReadOnlyReasons {
    bool appReadOnly = false;     // the user's read-only switch
    bool conflictPending = false; // an outside change waits for "Keep mine" or "Keep theirs"
    bool fileUnreadable = false;  // the note's file could not be read as text
};

bool isReadOnly(const ReadOnlyReasons& reasons);

// The room above the text's first line and below its last.
inline constexpr int verticalInset = 24;

// The pane's editor options: every editor setting from the preferences, the
// fixed values of the shade's editor (its vertical inset, heading scale 1, not
// a sticky note, its own find and image target) and the gutter's colour of
// `activeGroup`, clamped into the group colour table.
EditorOptions make(const AppPreferences& prefs, const ReadOnlyReasons& reasons, qint64 activeGroup);

} // namespace EditorPaneOptions
