/*
 * Works out where a dragged card would land, from a drag state shared by the board and a slot kept
 * by each column. A drag begins with startDrag(), the enter and leave calls move the active column
 * and slot, placeholderSlot() reads them for display, and drop() turns them into a move. endDrag()
 * clears the shared state but no column's slot.
 */
#include "DropRules.h"

namespace DropRules {

void startDrag(BoardDrag& drag, const QString& cardID, const QString& column, std::optional<double> height)
{
    drag.draggedCardID = cardID;
    drag.draggedCardHeight = height.value_or(unknownCardHeight);
    drag.dragSourceColumn = column;
}

void endDrag(BoardDrag& drag)
{
    drag.draggedCardID.reset();
    drag.dragSourceColumn.reset();
    drag.activeDropColumn.reset();
}

void enterSlot(BoardDrag& drag, ColumnDrop& own, const QString& column, qsizetype slot)
{
    drag.activeDropColumn = column;
    own.insertIndex = slot;
}

void enterColumn(BoardDrag& drag, ColumnDrop& own, const QString& column, qsizetype cardCount)
{
    drag.activeDropColumn = column;
    if (!own.insertIndex)
        own.insertIndex = cardCount;
}

void leaveColumn(BoardDrag& drag, ColumnDrop& own, const QString& column)
{
    // When column B is entered before A's leave arrives, B is already active and A's late leave
    // changes nothing.
    if (drag.activeDropColumn != column)
        return;
    drag.activeDropColumn.reset();
    own.insertIndex.reset();
}

bool accepts(const BoardDrag& drag, const QString& droppedText)
{
    return drag.draggedCardID && *drag.draggedCardID == droppedText;
}

std::optional<Move> drop(BoardDrag& drag, ColumnDrop& own, const QString& column, const QString& droppedText,
                         bool onColumnItself)
{
    if (!accepts(drag, droppedText))
        return std::nullopt;
    // The slot is copied into the move before the next line clears it.
    Move move{*drag.draggedCardID, own.insertIndex};
    own.insertIndex.reset();
    if (onColumnItself && drag.activeDropColumn == column)
        drag.activeDropColumn.reset();
    return move;
}

std::optional<qsizetype> placeholderSlot(const BoardDrag& drag, const ColumnDrop& own, const QString& column,
                                         const QStringList& cardIDs)
{
    if (!drag.draggedCardID || drag.activeDropColumn != column || !own.insertIndex)
        return std::nullopt;
    const qsizetype slot = *own.insertIndex;
    // The end slot is answered first, as there is no card at that index to compare with.
    if (slot == cardIDs.size())
        return slot;
    if (slot < 0 || slot > cardIDs.size() || cardIDs.at(slot) == *drag.draggedCardID)
        return std::nullopt;
    return slot;
}

bool isCollapsed(const BoardDrag& drag, const QString& column, const QString& cardID)
{
    return drag.draggedCardID == cardID && drag.dragSourceColumn == column;
}

std::optional<qsizetype> landingIndex(std::optional<qsizetype> slot, std::optional<qsizetype> oldPosition)
{
    // A card at 1 dropped at slot 3 lands at 2, since its own removal shifts the later cards up;
    // dropped at slot 0 it lands at 0.
    if (slot && oldPosition && *slot > *oldPosition)
        return *slot - 1;
    return slot;
}

SemanticToken columnColor(qsizetype colIndex)
{
    static constexpr SemanticToken cycle[] = {SemanticToken::accent, SemanticToken::warning, SemanticToken::success,
                                              SemanticToken::muted, SemanticToken::danger};
    // Column 5 starts the cycle again with the accent; the index must not be negative.
    return cycle[colIndex % 5];
}

} // namespace DropRules
