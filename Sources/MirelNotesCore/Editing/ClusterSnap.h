#pragma once

#include "MirelNotesCore/Editing/TextSelection.h"

#include <QString>
#include <QStringView>

// Keeps positions on user-perceived characters. A QTextCursor, unlike the text
// view the editing rules were written for, happily lands between the two
// halves of a surrogate pair or between a letter and its combining mark, so
// every position an editing step hands back is snapped here first.
//
// Each call reads the text only from the start of the position's line (a line
// feed always ends a cluster), so a caret in a megabyte note costs its line.
namespace ClusterSnap {

// pos clamped to [0, text.size()] and moved back to the start of its cluster.
qsizetype floor(const QString& text, qsizetype pos);
// pos clamped to [0, text.size()] and moved on to the end of its cluster.
qsizetype ceil(const QString& text, qsizetype pos);
// True when pos lies inside the text and on a cluster boundary.
bool isBoundary(const QString& text, qsizetype pos);
// The selection clamped to the text: a caret goes back to its cluster's start,
// a range widens to whole clusters. The invalid selection stays invalid.
TextSelection clamp(const QString& text, TextSelection selection);
// The selection an editing command starts from: clamped as above, so that no
// edit splits a character; no selection counts as a caret at the text's end.
TextSelection commandSelection(const QString& text, TextSelection selection);
// True when a cluster starts at pos of line (the characters before pos stay
// untouched): false when pos splits a pair or precedes a combining mark.
bool startsCharacter(QStringView line, qsizetype pos);
// The start of the line holding pos as cluster tables take it: just after a
// line feed that is not the second half of CR LF (0 when there is none).
qsizetype lineStartBefore(QStringView text, qsizetype pos);

} // namespace ClusterSnap
