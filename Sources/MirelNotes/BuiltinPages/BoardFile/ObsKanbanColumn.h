#pragma once

#include "MirelNotes/BuiltinPages/BoardFile/DropRules.h"
#include "MirelNotes/BuiltinPages/BoardFile/ObsKanbanCard.h"

#include "MirelNotesCore/Database/KanbanBoard.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QFrame>
#include <QHash>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

// One column of a board file: its header (colour dot, title, count, "Add
// card") above its cards, and the drop target for cards dragged over it. It
// shows a dashed placeholder where a dropped card would land and reports
// moves, additions and card edits through its callbacks; it never changes the
// board itself. Cards are made as they come into sight, a batch at a time, so
// a column of thousands opens at the cost of the few that show.
class ObsKanbanColumn : public QFrame {
    Q_OBJECT
public:
    // What every column of the board shares with the editor.
    struct Shared {
        DropRules::BoardDrag drag;
        std::optional<QString> selectedCardID;
        std::optional<QString> editingNewCardID;
        QHash<QString, QString> editingBodies; // card id → the open body editor's text
        // Column title → how far its cards are scrolled: a board change that
        // makes the columns anew shows the same cards.
        QHash<QString, int> scrolled;
    };
    struct Callbacks {
        std::function<void(const QString& id, std::optional<qsizetype> index)> onMove;
        std::function<void(const QString& title)> onAdd;
        std::function<void(const QString& id)> onToggle;
        std::function<void(const QString& id)> onDelete;
        std::function<void(const QString& id, const QString& title)> onTitleEdit;
        std::function<void(const QString& id, const QString& body)> onBodyEdit;
        // The card asks for the detail panel.
        std::function<void(const QString& id)> onSelect;
        // The shared state changed (selection, drag): every column shows it again.
        std::function<void()> sharedChanged;
        // A drag of this board's card runs: the columns stay until it ends.
        std::function<void()> dragStarted;
        // A drag of this board's card ended (dropped or not); called last.
        std::function<void()> dragEnded;
    };

    ObsKanbanColumn(const KanbanBoard::Column& column, qsizetype colIndex, Theme theme, Shared& shared,
                    Callbacks callbacks, QWidget* parent = nullptr);

    const QString& title() const { return m_column.title; }
    // The card's view, or null while the card has not come into sight.
    ObsKanbanCard* cardView(const QString& id) const;
    qsizetype madeCardCount() const { return m_cards.size(); }
    // The slot where the placeholder shows now, or none.
    std::optional<qsizetype> placeholderSlot() const;
    QWidget* placeholderWidget() const;
    // Shows the shared drag state: the placeholder and the folded card.
    void showDragState();
    // Sets the shared drag state for a card of this column; the real drag then
    // runs with runDrag.
    void beginDrag(const QString& cardID);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    void makeCardList();
    void makeCard(const KanbanBoard::Card& card);
    QVBoxLayout* openChunk();
    ObsKanbanCard::Callbacks cardCallbacks(const QString& id);
    void makeCardsInSight();
    void makeCardsUntil(int height);
    // How many cards to make first: down to every card whose editor is open.
    qsizetype cardsHoldingEditors() const;
    bool allCardsMade() const { return m_cards.size() == m_column.cards.size(); }
    QWidget* slotWidget(qsizetype slot) const;
    void showSlotState(qsizetype at, std::optional<qsizetype> slot);
    void rememberScroll(int value);
    void restoreScroll(int maximum);
    void runDrag(const QString& cardID);
    // The card slot under a point of the column (the end strip: the number of
    // cards), or none over the header and margins.
    std::optional<qsizetype> slotAt(const QPoint& point) const;
    std::optional<qsizetype> positionOf(const QString& cardID) const;

    const KanbanBoard::Column m_column;
    const qsizetype m_colIndex;
    const Theme m_theme;
    Shared& m_shared;
    const Callbacks m_callbacks;
    DropRules::ColumnDrop m_drop;
    QHash<QString, double> m_cardHeights;
    // The scroll a board change left, applied once enough cards are made.
    std::optional<int> m_pendingScroll;

    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    QList<QVBoxLayout*> m_chunks;
    QList<ObsKanbanCard*> m_cards;
    QList<QWidget*> m_slots; // the placeholder above each card made
    QWidget* m_endSlot = nullptr;
    QWidget* m_endStrip = nullptr;
};
