#pragma once

#include <QPointF>
#include <QTextCursor>

#include <optional>

class EditorTextView;
class QKeyEvent;

// The arrow and page keys in a table: the caret never stops in the padding
// between two cells' texts nor in the separator row under the header
// (TableCaretStops), where the next key would land in text the user does not
// read as a place to type and would break the table. Up and Down pass over
// the separator row to the next row, at the same x, as they pass over any
// line; every other key and place moves as in any text.
class EditorTableCaret {
public:
    explicit EditorTableCaret(EditorTextView& view);

    // A plain arrow (no modifier, no selection) that a table takes: the caret
    // is moved and true returned. False leaves the key to the text.
    bool moveByArrow(const QKeyEvent& event);
    // After the text moved the caret by a page key from the line `fromLine`
    // (a block number): a landing in a separator row goes one line on.
    void afterPageKey(const QKeyEvent& event, int fromLine);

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
