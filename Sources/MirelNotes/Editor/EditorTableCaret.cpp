#include "EditorTableCaret.h"

#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotesCore/Editing/TableCaretStops.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>

#include <utility>

namespace {

bool isPlain(const QKeyEvent& event)
{
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

EditorTableCaret::EditorTableCaret(EditorTextView& view)
    : m_view(view)
{
}

bool EditorTableCaret::moveByArrow(const QKeyEvent& event)
{
    if (!isPlain(event) || !m_view.selection().isEmpty())
        return false;
    switch (event.key()) {
    case Qt::Key_Left: return moveAcross(false);
    case Qt::Key_Right: return moveAcross(true);
    case Qt::Key_Up: return moveOver(QTextCursor::Up);
    case Qt::Key_Down: return moveOver(QTextCursor::Down);
    default: return false;
    }
}

void EditorTableCaret::afterMoveKey(const QKeyEvent& event, int fromLine)
{
    QTextCursor cursor = m_view.textCursor();
    if (!event.text().isEmpty() || cursor.hasSelection() || cursor.blockNumber() == fromLine
        || !isInSeparatorRow(cursor))
        return;
    passSeparatorRow(cursor, cursor.blockNumber() > fromLine ? QTextCursor::Down : QTextCursor::Up);
    m_view.setTextCursor(cursor);
    m_view.ensureCursorVisible();
}

// A table holding the caret shows its source, separator row included: a
// press there is on text the user sees. Only a grid hides the row.
void EditorTableCaret::notePress(QPointF viewportPoint)
{
    m_pressOnward.reset();
    const int hit = m_view.document()->documentLayout()->hitTest(m_view.contentPoint(viewportPoint), Qt::FuzzyHit);
    if (hit < 0)
        return;
    const std::optional<TextRange> table = m_view.tableRangeAt(hit);
    const std::optional<TextRange> caretTable = m_view.tableFullRange();
    if (!table || (caretTable && caretTable->start == table->start)
        || !TableEditing::isSeparatorLineInTable(m_view.text(), hit, table))
        return;
    const QRectF line = m_view.geometry().lineRect(hit);
    m_pressOnward = viewportPoint.y() < line.center().y() ? QTextCursor::Up : QTextCursor::Down;
}

void EditorTableCaret::afterPress()
{
    const std::optional<QTextCursor::MoveOperation> onward = std::exchange(m_pressOnward, std::nullopt);
    QTextCursor cursor = m_view.textCursor();
    if (!onward || cursor.hasSelection() || !isInSeparatorRow(cursor))
        return;
    passSeparatorRow(cursor, *onward);
    m_view.setTextCursor(cursor);
}

bool EditorTableCaret::moveAcross(bool forward)
{
    const qsizetype caret = m_view.selection().position;
    const std::optional<qsizetype> stop =
        TableEditing::arrowStopInTable(m_view.text(), caret, m_view.tableFullRange(), forward);
    if (!stop)
        return false;
    m_view.setSelection(TextSelection::caret(*stop));
    m_view.ensureCursorVisible();
    return true;
}

// The line the arrow reaches, as the text reaches it (the cursor keeps its x
// across vertical moves); taken here only when it is a separator row.
bool EditorTableCaret::moveOver(QTextCursor::MoveOperation direction)
{
    QTextCursor cursor = m_view.textCursor();
    const int fromLine = cursor.blockNumber();
    if (!cursor.movePosition(direction) || cursor.blockNumber() == fromLine || !isInSeparatorRow(cursor))
        return false;
    passSeparatorRow(cursor, direction);
    m_view.setTextCursor(cursor);
    m_view.ensureCursorVisible();
    return true;
}

// On line by line (a wide separator row wraps) to the first line past the
// separator row. Down from a header with no line under its separator goes to
// the header's end, as Down on a text's last line goes to its end.
void EditorTableCaret::passSeparatorRow(QTextCursor& cursor, QTextCursor::MoveOperation direction) const
{
    QTextCursor onward = cursor;
    while (onward.movePosition(direction)) {
        if (!isInSeparatorRow(onward)) {
            cursor = onward;
            return;
        }
    }
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::PreviousBlock);
    cursor.movePosition(QTextCursor::EndOfBlock);
}

bool EditorTableCaret::isInSeparatorRow(const QTextCursor& cursor) const
{
    const qsizetype position = cursor.position();
    return TableEditing::isSeparatorLineInTable(m_view.text(), position, m_view.tableRangeAt(position));
}
