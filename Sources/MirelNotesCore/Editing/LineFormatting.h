#pragma once

#include "MirelNotesCore/Editing/EditStep.h"

#include <QString>
#include <QStringView>

#include <optional>

// Formatting of whole lines: headings and list prefixes on every line the
// selection touches, as one replacement. Nothing (an empty optional) when
// the selection touches no character (the caret on an empty last line).
// Afterwards the caret stands where the selection started, moved by the
// change in length but kept within the lines; it is placed only when the
// change is applied.
namespace LineFormatting {

// One line, with or without its line feed: a heading of level (1 to 6) is
// removed, another level is replaced, and any other line ("####### x", an
// indented "  # x", a blank line) gets the marker in front.
QString toggledHeading(QStringView line, int level);
std::optional<EditStep> applyHeading(const QString& text, TextSelection selection, int level);

// With a bullet ("- "), a bullet list; without, a numbered list ("1. ",
// "2. ", ...). When every non-blank line already starts with the prefix the
// prefixes are removed; otherwise every non-blank line gets one, in place of
// any list marker it had. Blank lines stay as they are and take no number.
std::optional<EditStep> applyListPrefix(const QString& text, TextSelection selection,
                                        const std::optional<QString>& bullet);

} // namespace LineFormatting
