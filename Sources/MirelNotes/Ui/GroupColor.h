#pragma once

#include <QColor>

// The colour that marks a tab group wherever a view shows it (group dots, the
// group picker, folder rows, starred rows of the hook tab): the normal entry of
// the preferences' table at the index, clamped into the table, fully opaque.
// The table's own alpha is not used.
QColor groupColor(qint64 index);
