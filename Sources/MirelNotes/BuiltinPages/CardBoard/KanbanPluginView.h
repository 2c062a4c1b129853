#pragma once

#include "MirelNotes/BuiltinPages/CardBoard/CardBoardContext.h"
#include "MirelNotes/BuiltinPages/CardBoard/CardBoardModel.h"
#include "MirelNotes/BuiltinPages/CardBoard/CardBoardState.h"

#include "MirelNotes/PluginHost/BuiltinPageFactory.h"

#include <QWidget>

#include <functional>
#include <memory>

class KanbanColumn;
class KanbanDetailPanel;
class QHBoxLayout;
class QLabel;
class QStackedWidget;

// The card board: every indexed note in scope whose "type" is "kanban-card",
// as a card in the column of its status, with a header counting them and a
// detail panel for one card at the right. The lists are derived again after
// each change the database publishes (held while a card is being dragged),
// never while painting; every change is written through the database.
// Deriving sorts every card note in scope, which over tens of thousands held
// the window for half a second: it runs on the thread pool over a copy of the
// index, and the board shows its result when it comes back (empty until the
// first does); a result overtaken by a newer derivation is dropped. While the
// vault's first index is still being built nothing is derived: a spinner
// stands in place of the columns, never an empty board counting 0 cards.
class KanbanPluginView : public QWidget {
    Q_OBJECT
public:
    KanbanPluginView(MarkdownDB& db, std::optional<QString> scopePath, Theme theme,
                     const BuiltinPageFactory::CardBoard& board, PageServices services, QWidget* parent = nullptr);
    ~KanbanPluginView() override;

    // The page maker the plug-in host calls for the built-in card board.
    static decltype(BuiltinPageFactory::cardBoardPage) maker(PageServices services);

    const CardBoardModel& model() const { return m_model; }
    CardBoardState& state() { return m_state; }
    const QList<KanbanColumn*>& columns() const { return m_columns; }
    KanbanDetailPanel* detailPanel() const { return m_panel; }
    // Whether the board waits for the lists of its latest derivation.
    bool isDeriving() const { return m_shownDerivation != m_derivation; }

private:
    QWidget* makeHeader();
    QWidget* makeBoard();
    void requestRefresh();
    void refresh();
    void requestShow();
    void adopt(quint64 derivation, CardBoardModel model);
    void showBoard();
    void showCards();
    void showHeader();
    void showDetailPanel();

    const CardBoardContext m_context;
    CardBoardModel m_model;
    CardBoardState m_state;
    bool m_refreshQueued = false;
    bool m_showQueued = false;
    // Counts the derivations started; the last one shown.
    quint64 m_derivation = 0;
    quint64 m_shownDerivation = 0;

    QLabel* m_total = nullptr;
    QList<QLabel*> m_statusCounts;
    QList<KanbanColumn*> m_columns;
    QWidget* m_columnsHolder = nullptr;
    QStackedWidget* m_boardModes = nullptr;
    QWidget* m_indexingState = nullptr;
    QWidget* m_columnsScroll = nullptr;
    bool m_cardsShown = false;
    QWidget* m_panelDivider = nullptr;
    KanbanDetailPanel* m_panel = nullptr;
};
