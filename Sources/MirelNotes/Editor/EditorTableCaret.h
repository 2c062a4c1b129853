#pragma once

#include "MirelNotesCore/Editing/TableCaretStops.h"

#include <QPointF>
#include <QTextCursor>

#include <optional>

class EditorTextView;
class QKeyEvent;

// The caret's moves in a table: no key leaves it in the padding between two
// cells' texts, outside a row's pipes or in the separator row under the
// header (TableCaretStops), nor does a press on a grid, which hides that
// row: the next key would land in text the user does not read as a place to
// type and break the table. Up and Down pass over the separator row to the
// next row, at the same x, as they pass over any line, and come to rest in
// the cell they reach; a click anywhere but on a grid's rule band goes
// where it goes in any text.
class EditorTableCaret {
public:
    explicit EditorTableCaret(EditorTextView& view);

    // A plain arrow (no modifier, no selection) that a table takes: the caret
    // is moved and true returned. False leaves the key to the text.
    bool moveByArrow(const QKeyEvent& event);
    // After the text handled a key that types nothing (Up and Down, the page
    // keys, Home and End, Ctrl+End, the word moves) from `fromPosition` on the
    // line `fromLine` (a block number): a caret it left in a separator row
    // goes on past it, the way it went, and one it left in a cell's padding
    // or outside a row's pipes comes to rest in a cell's text
    // (TableEditing::restingStopInTable), a word move's onward.
    void afterMoveKey(const QKeyEvent& event, qsizetype fromPosition, int fromLine);

    // Around a left press at a viewport point: a press on a table drawn as a
    // grid lands in the line under the hidden separator row when it hits
    // that row, and goes on to the row drawn nearer the press (the header
    // above the grid's rule, the first row below it), in the column drawn
    // under the press: at that cell's text.
    void notePress(QPointF viewportPoint);
    void afterPress();

private:
    bool moveAcross(bool forward);
    bool moveOver(QTextCursor::MoveOperation direction);
    void passSeparatorRow(QTextCursor& cursor, QTextCursor::MoveOperation direction) const;
    bool isInSeparatorRow(const QTextCursor& cursor) const;
    std::optional<qsizetype> gridColumnAt(qsizetype tableStart, double contentX) const;
    void placeInColumn(QTextCursor& cursor, qsizetype column) const;
    void settle(QTextCursor& cursor, TableEditing::CaretSettling settling) const;

    EditorTextView& m_view;
    std::optional<QTextCursor::MoveOperation> m_pressOnward;
    std::optional<qsizetype> m_pressColumn;
};
