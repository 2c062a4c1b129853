#pragma once

#include <QStringView>

#include <optional>

// Where a caret goes when its text is replaced by another version of it (a
// merge with another program's change, a reload): onto the same line, at the
// same column, when the line diff of the two texts keeps the caret's line;
// none when that line was changed. The caret follows the text it stands in,
// not its offset, however many lines were written or taken away around it.
std::optional<qsizetype> caretThroughLineDiff(qsizetype caret, QStringView oldText, QStringView newText);
