#pragma once

#include <QColor>

class AppPreferences;

// The colour that marks a tab group wherever a view shows it (group dots, the
// group picker, folder rows, starred rows of the hook tab): the normal entry of
// the preferences' table at the index, clamped into the table, fully opaque.
// The table's own alpha is not used.
QColor groupColor(qint64 index);

// The colour index of the workspace at position `group` in the preferences'
// list: its own, so its colour goes with it when the workspaces are
// reordered. A position outside the list stands for itself.
qint64 workspaceColorIndex(const AppPreferences& prefs, qint64 group);
