#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QString>
#include <QStringView>

#include <optional>

// Fenced code blocks as the code-block command sees them: lines are line
// ranges (they also end at U+2028), a fence line is one whose text, trimmed
// of white space, starts with three backticks (a language name may follow;
// tildes do not fence), and the fence lines of the text pair up from its
// start, one opening and the next closing.
namespace CodeFences {

bool isFenceLine(QStringView line);

// The closed block around position: from its opening line's start to the
// end of its closing line, break included. None outside every closed block,
// and in a block that is never closed.
std::optional<TextRange> enclosingCodeFence(const QString& text, qsizetype position);

// Whether the line starting at lineStart is a fence line that closes the
// block an earlier fence line opened.
bool closesBlock(const QString& text, qsizetype lineStart);

// The first fence line (with its break) among the lines from after (a line
// start) that start before fenceEnd; the empty range at fenceEnd when there
// is none.
TextRange closingFenceLine(const QString& text, qsizetype after, qsizetype fenceEnd);

} // namespace CodeFences
