#include "EditorTableCaret.h"

#include "MirelNotes/Drawing/TableGrid.h"
#include "MirelNotes/Editor/EditorTextView.h"
#include "MirelNotesCore/Editing/TableText.h"
#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotesCore/Rendering/TableInfo.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextFrame>

#include <algorithm>
#include <utility>

namespace {

bool isPlain(const QKeyEvent& event)
{
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A word move goes on the way it went; the other keys keep to the cell.
TableEditing::CaretSettling settlingAfter(const QKeyEvent& event)
{
    using TableEditing::CaretSettling;
    if (event.matches(QKeySequence::MoveToNextWord))
        return CaretSettling::forward;
    if (event.matches(QKeySequence::MoveToPreviousWord))
        return CaretSettling::backward;
    return CaretSettling::nearest;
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

void EditorTableCaret::afterMoveKey(const QKeyEvent& event, qsizetype fromPosition, int fromLine)
{
    QTextCursor cursor = m_view.textCursor();
    if (!event.text().isEmpty() || cursor.hasSelection()
        || (cursor.position() == fromPosition && cursor.blockNumber() == fromLine))
        return;
    const int moved = cursor.position();
    if (cursor.blockNumber() != fromLine && isInSeparatorRow(cursor))
        passSeparatorRow(cursor, cursor.blockNumber() > fromLine ? QTextCursor::Down : QTextCursor::Up);
    settle(cursor, settlingAfter(event));
    if (cursor.position() == moved)
        return;
    m_view.setTextCursor(cursor);
    m_view.ensureCursorVisible();
}

// A table holding the caret shows its source, separator row included: a
// press there is on text the user sees. Only a grid hides the row.
void EditorTableCaret::notePress(QPointF viewportPoint)
{
    m_pressOnward.reset();
    m_pressColumn.reset();
    const QPointF point = m_view.contentPoint(viewportPoint);
    const int hit = m_view.document()->documentLayout()->hitTest(point, Qt::FuzzyHit);
    if (hit < 0)
        return;
    const std::optional<TextRange> table = m_view.tableRangeAt(hit);
    const std::optional<TextRange> caretTable = m_view.tableFullRange();
    if (!table || (caretTable && caretTable->start == table->start)
        || !TableEditing::isSeparatorLineInTable(m_view.text(), hit, table))
        return;
    const QRectF line = m_view.geometry().lineRect(hit);
    m_pressOnward = viewportPoint.y() < line.center().y() ? QTextCursor::Up : QTextCursor::Down;
    m_pressColumn = gridColumnAt(table->start, point.x());
}

void EditorTableCaret::afterPress()
{
    const std::optional<QTextCursor::MoveOperation> onward = std::exchange(m_pressOnward, std::nullopt);
    const std::optional<qsizetype> column = std::exchange(m_pressColumn, std::nullopt);
    QTextCursor cursor = m_view.textCursor();
    if (!onward || cursor.hasSelection() || !isInSeparatorRow(cursor))
        return;
    passSeparatorRow(cursor, *onward);
    if (column)
        placeInColumn(cursor, *column);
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
    settle(cursor, TableEditing::CaretSettling::nearest);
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

void EditorTableCaret::settle(QTextCursor& cursor, TableEditing::CaretSettling settling) const
{
    const qsizetype position = cursor.position();
    if (const std::optional<qsizetype> stop =
            TableEditing::restingStopInTable(m_view.text(), position, m_view.tableRangeAt(position), settling))
        cursor.setPosition(int(*stop));
}

// The column a grid draws under a content x: its columns stand side by side
// from the text's left margin (TablePainter), the last one taking what lies
// past them.
std::optional<qsizetype> EditorTableCaret::gridColumnAt(qsizetype tableStart, double contentX) const
{
    const AttributeValue* value = m_view.styles().attribute(tableStart, AttributeKey::tableRendered);
    const auto* info = value ? std::get_if<std::shared_ptr<const TableInfo>>(value) : nullptr;
    if (!info || !*info)
        return std::nullopt;
    const double left = m_view.document()->rootFrame()->frameFormat().leftMargin();
    const std::vector<double> widths =
        (*info)->columnWidths(TableGrid::availableWidth(m_view.viewport()->width(), left));
    double right = left;
    for (size_t column = 0; column < widths.size(); ++column) {
        right += widths[column];
        if (contentX < right)
            return qsizetype(column);
    }
    return widths.empty() ? std::nullopt : std::optional(qsizetype(widths.size()) - 1);
}

// At the start of the text of the row's cell in that column, or of its last
// cell when the row is shorter.
void EditorTableCaret::placeInColumn(QTextCursor& cursor, qsizetype column) const
{
    const QString text = m_view.text();
    const TableEditing::TableLine line = TableEditing::lineAt(text, cursor.position());
    const std::vector<TextRange> cells =
        TableEditing::cellRanges(QStringView(text).sliced(line.start, line.contentEnd - line.start));
    if (cells.empty())
        return;
    const TextRange& cell = cells.at(size_t(std::min(column, qsizetype(cells.size()) - 1)));
    cursor.setPosition(int(line.start + cell.start));
    settle(cursor, TableEditing::CaretSettling::nearest);
}
