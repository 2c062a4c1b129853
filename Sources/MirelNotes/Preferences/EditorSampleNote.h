#pragma once

#include <QString>

// The note the Editor tab renders beside its settings: every construct those
// settings style (headings, emphasis, inline and fenced code, a quote, two
// callouts, the three task states, a numbered list, a break and a table), so
// each change of a setting shows in it.
namespace EditorSampleNote {

// 55 lines, no line feed after the last.
const QString& text();

} // namespace EditorSampleNote
