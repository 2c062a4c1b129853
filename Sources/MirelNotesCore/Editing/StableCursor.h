#pragma once

#include <QString>

#include <optional>

// Where a caret goes when the whole text is replaced from outside (another
// editor of the same note, a reload, a restore). The up to 60 units of old text
// before the caret (widened to whole characters) are looked for near the old
// position in the new text, then anywhere in it; the caret goes after the
// first match. A caret before position 8, or an anchor that is gone, keeps its
// line number and column instead (the column is not clamped to the line, so a
// shorter line sends the caret on into the next one). Always a cluster
// boundary of the new text.
qsizetype stableCursor(qsizetype caret, const QString& oldText, const QString& newText);
// The search alone: the caret after its anchor in the new text, or none when
// the caret is before position 8 or its anchor is gone.
std::optional<qsizetype> anchoredCursor(qsizetype caret, const QString& oldText, const QString& newText);
