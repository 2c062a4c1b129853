#pragma once

#include "MirelNotes/BuiltinPages/Shared/CardChunks.h"

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Settings/SemanticToken.h"

#include <QFrame>
#include <QList>

#include <memory>

class CardBoardState;
class KanbanCard;
class QLabel;
class QMimeData;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
struct CardBoardContext;
struct MarkdownWriteResult;

// One status column of the card board: a header with the status and its
// count, its cards, and "Add card" with the quick-add form. It drags its cards
// (the note's URL as text) and takes the drop of a card dragged from the
// board, moving it to its status; any other text dropped is refused. Card
// views are made as they come into sight, a batch at a time, and those far
// out of sight give their views up.
class KanbanColumn : public QFrame {
    Q_OBJECT
public:
    KanbanColumn(const CardBoardContext& context, CardBoardState& state, QString column, SemanticToken token,
                 QWidget* parent = nullptr);

    const QString& column() const { return m_column; }
    // The column's cards, in order; the card views keep their places.
    void showCards(const QList<MarkdownDocument>& docs);
    // A view for each card that has come near sight so far, from the first;
    // null for those far out of sight now.
    const QList<KanbanCard*>& cards() const { return m_cards; }

    bool isAddingCard() const { return m_isAddingCard; }
    void openQuickAdd();
    void closeQuickAdd();
    void submitQuickAdd();

    // Whether a drop carrying this text would be taken.
    bool acceptsDrop(const QMimeData* mime) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeQuickAdd();
    KanbanCard* makeCard();
    CardChunks::Hooks chunkHooks();
    bool holdsCards(qsizetype first, qsizetype end) const;
    // Makes views until those made reach below the viewport by one more
    // viewport, or every card has one; those far out of sight go.
    void makeCardsInSight();
    void showCard(qsizetype index);
    void dragCard(KanbanCard* card);
    void showQuickAddState();
    QString quickAddFolder() const;
    MarkdownWriteResult createCard(const QString& title) const;

    const CardBoardContext& m_context;
    CardBoardState& m_state;
    const QString m_column;
    const SemanticToken m_token;
    bool m_isAddingCard = false;

    QLabel* m_count = nullptr;
    QVBoxLayout* m_cardStack = nullptr;
    QScrollArea* m_scroll = nullptr;
    QList<MarkdownDocument> m_docs;
    std::unique_ptr<CardChunks> m_chunks;
    QList<KanbanCard*> m_cards;
    QPushButton* m_addButton = nullptr;
    QWidget* m_quickAdd = nullptr;
    QLineEdit* m_quickAddField = nullptr;
};
