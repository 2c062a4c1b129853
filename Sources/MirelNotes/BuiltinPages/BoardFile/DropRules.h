#pragma once

#include "MirelNotesCore/Settings/SemanticToken.h"

#include <QString>
#include <QStringList>

#include <optional>

// How a card dragged over a board's columns finds where it would land. Pure:
// the columns call these with their own state and show what they give.
namespace DropRules {

inline constexpr double unknownCardHeight = 36;

// The drag as the whole board shares it.
struct BoardDrag {
    std::optional<QString> draggedCardID;
    double draggedCardHeight = unknownCardHeight;
    std::optional<QString> dragSourceColumn;
    std::optional<QString> activeDropColumn;
};

// One column's own part: the slot before which the card would be inserted
// (the number of cards stands for the place after the last card).
struct ColumnDrop {
    std::optional<qsizetype> insertIndex;
};

// A card starts being dragged out of `column`; its measured height, none when never measured.
void startDrag(BoardDrag& drag, const QString& cardID, const QString& column, std::optional<double> height);
// The drag ended, dropped or not: nothing stays folded or armed.
void endDrag(BoardDrag& drag);

// The pointer entered card slot `slot` (the end strip: the number of cards).
void enterSlot(BoardDrag& drag, ColumnDrop& own, const QString& column, qsizetype slot);
// The pointer entered the column; a slot chosen earlier in it survives.
void enterColumn(BoardDrag& drag, ColumnDrop& own, const QString& column, qsizetype cardCount);
// The pointer left the column; a column that has claimed the drag since keeps it.
void leaveColumn(BoardDrag& drag, ColumnDrop& own, const QString& column);

// Only a drag of this board's own card may drop: its text is the dragged card's id.
bool accepts(const BoardDrag& drag, const QString& droppedText);

struct Move {
    QString cardID;
    std::optional<qsizetype> index; // none: the end of the column
};
// The move a drop on `column` asks for (the index as the placeholder showed
// it, see landingIndex), or none when refused; the column's slot is cleared.
std::optional<Move> drop(BoardDrag& drag, ColumnDrop& own, const QString& column, const QString& droppedText,
                         bool onColumnItself);

// The slot where the placeholder shows in a column with these card ids, or none.
// Never directly above the dragged card itself.
std::optional<qsizetype> placeholderSlot(const BoardDrag& drag, const ColumnDrop& own, const QString& column,
                                         const QStringList& cardIDs);
// The card folds away in the column it is dragged out of.
bool isCollapsed(const BoardDrag& drag, const QString& column, const QString& cardID);

// The index among the column's other cards where a card dropped at `slot`
// lands where the placeholder showed: within its own column, a slot below its
// old place counts one less, as the card leaves that place first.
std::optional<qsizetype> landingIndex(std::optional<qsizetype> slot, std::optional<qsizetype> oldPosition);

// The colour of the column at a position: five tokens in a cycle.
SemanticToken columnColor(qsizetype colIndex);

} // namespace DropRules
