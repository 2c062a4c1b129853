#pragma once

#include <QPointF>
#include <QTextCursor>

#include <optional>

class EditorTextView;
class QKeyEvent;

// The caret's moves in a table: no key leaves it in the padding between two
// cells' texts nor in the separator row under the header (TableCaretStops),
// nor does a press on a grid, which hides that row: the next key would land
// in text the user does not read as a place to type and break the table. Up
// and Down pass over the separator row to the next row, at the same x, as
// they pass over any line; a click on a separator row the table shows as
// source, and every other move, go where they go in any text.
class EditorTableCaret {
public:
    explicit EditorTableCaret(EditorTextView& view);

    // A plain arrow (no modifier, no selection) that a table takes: the caret
    // is moved and true returned. False leaves the key to the text.
    bool moveByArrow(const QKeyEvent& event);
    // After the text handled a key that types nothing (the page keys,
    // Ctrl+End, the word moves) from the line `fromLine` (a block number): a
    // caret it left in a separator row goes on past it, the way it went.
    void afterMoveKey(const QKeyEvent& event, int fromLine);

    // Around a left press at a viewport point: a press on a table drawn as a
    // grid lands in the line under the hidden separator row when it hits
    // that row, and goes on to the row drawn nearer the press (the header
    // above the grid's rule, the first row below it).
    void notePress(QPointF viewportPoint);
    void afterPress();

private:
    bool moveAcross(bool forward);
    bool moveOver(QTextCursor::MoveOperation direction);
    void passSeparatorRow(QTextCursor& cursor, QTextCursor::MoveOperation direction) const;
    bool isInSeparatorRow(const QTextCursor& cursor) const;

    EditorTextView& m_view;
    std::optional<QTextCursor::MoveOperation> m_pressOnward;
};
