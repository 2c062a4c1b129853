#pragma once

#include "MirelNotesCore/Markdown/MarkdownModel.h"

#include <QStringView>

#include <optional>

// How a line holds a task checkbox: "[ ]", "[x]" or "[X]" (checked) or "[-]"
// (indeterminate), alone or after a list marker, indented by spaces only.
namespace CheckboxLines {

struct LineInfo {
    int indent = 0; // leading spaces / 2, rounded down
    CheckboxState state = CheckboxState::unchecked;
    qsizetype stateOffset = 0; // of the state character in the line

    friend bool operator==(const LineInfo&, const LineInfo&) = default;
};

// A checkbox line: spaces, then "-", "*", "+" or "•" and a space, or decimal
// digits (any script) with "." and a space, or nothing, then the box. A tab
// before it makes no checkbox line.
std::optional<LineInfo> checkboxLineInfo(QStringView line);

// Where "[ ] " goes on a line: after white space, a list marker and its space;
// else after the leading spaces and tabs.
qsizetype checkboxInsertOffset(QStringView line);

// The offset of the state character of the line's first "[s]" (s one of
// space, "x", "X", "-"), wherever it stands.
std::optional<qsizetype> firstStateOffset(QStringView line);

// The character a state is written as: " ", "x" or "-".
QChar stateCharacter(CheckboxState state);
// "x" and "X" read as checked, "-" as indeterminate, anything else unchecked.
CheckboxState stateOf(QChar c);

// Leading spaces (U+0020 only).
qsizetype leadingSpaces(QStringView line);
// Nothing but white space.
bool isBlank(QStringView line);

} // namespace CheckboxLines
