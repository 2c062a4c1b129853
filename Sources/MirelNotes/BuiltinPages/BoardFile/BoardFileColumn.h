#pragma once

#include "MirelNotes/Renderer/TextViewServices.h"
#include "MirelNotes/BuiltinPages/BoardFile/DropRules.h"
#include "MirelNotes/BuiltinPages/BoardFile/BoardFileCard.h"
#include "MirelNotes/BuiltinPages/Shared/CardChunks.h"

#include "MirelNotesCore/Database/BoardFile.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QFrame>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class QScrollArea;
class QVBoxLayout;

// One column of a board file: its header (colour dot, title, count, "Add
// card") above its cards, and the drop target for cards dragged over it. It
// shows a dashed placeholder where a dropped card would land and reports
// moves, additions and card edits through its callbacks; it never changes the
// board itself. Cards are made as they come into sight, a batch at a time, and
// those far out of sight give their views up, so a column of thousands opens
// at the cost of the few that show and scrolls through it at that cost.
class BoardFileColumn : public QFrame {
    Q_OBJECT
public:
    // What every column of the board shares with the editor.
    struct Shared {
        DropRules::BoardDrag drag;
        std::optional<QString> selectedCardID;
        std::optional<QString> editingNewCardID;
        QHash<QString, QString> editingBodies; // card id → the open body editor's text
        // Column title → how far its cards are scrolled, and the heights of
        // its chunks of cards: a board change that makes the columns anew
        // shows the same cards, and makes only those near them.
        QHash<QString, int> scrolled;
        QHash<QString, QList<int>> chunkHeights;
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

    // The app state goes to the cards' body editors.
    BoardFileColumn(const BoardFile::Column& column, qsizetype colIndex, Theme theme, Shared& shared,
                    Callbacks callbacks, AppState& appState, const TextViewServices& textViews, QWidget* parent = nullptr);

    const QString& title() const { return m_column.title; }
    // The card's view, or null while the card is not near sight.
    BoardFileCard* cardView(const QString& id) const;
    // The cards that have come near sight so far, from the first.
    qsizetype madeCardCount() const { return m_cards.size(); }
    // The cards that have their views now.
    qsizetype liveCardCount() const;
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
    CardChunks::Hooks chunkHooks();
    bool holdsCards(qsizetype first, qsizetype end) const;
    void makeCard(qsizetype index, QVBoxLayout& rows);
    void placeInFocusChain(qsizetype index, QWidget& view) const;
    BoardFileCard::Callbacks cardCallbacks(const QString& id);
    void makeCardsInSight();
    void showFreshSlots();
    // Whether the card's body or new title is being typed.
    bool holdsEditor(const QString& cardID) const;
    // How many cards to make first: down to every card whose editor is open.
    qsizetype cardsHoldingEditors() const;
    // The first card whose editor is open; the number of cards when none is.
    qsizetype firstCardHoldingEditor() const;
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

    const BoardFile::Column m_column;
    const qsizetype m_colIndex;
    const Theme m_theme;
    Shared& m_shared;
    const Callbacks m_callbacks;
    AppState& m_appState;
    TextViewServices m_textViews;
    DropRules::ColumnDrop m_drop;
    QHash<QString, double> m_cardHeights;
    // The scroll a board change left, applied once enough cards are made.
    std::optional<int> m_pendingScroll;

    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    std::unique_ptr<CardChunks> m_chunks;
    // Each card that has come near sight: its view and the placeholder above
    // it, null while it is far out of sight.
    QList<BoardFileCard*> m_cards;
    QList<QWidget*> m_slots;
    QList<qsizetype> m_freshSlots; // cards made since their drag state was last shown
    QWidget* m_endSlot = nullptr;
    QWidget* m_endStrip = nullptr;
};
