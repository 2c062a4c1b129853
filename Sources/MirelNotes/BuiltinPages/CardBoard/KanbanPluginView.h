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

// The card board: every indexed note in scope whose "type" is "kanban-card",
// as a card in the column of its status, with a header counting them and a
// detail panel for one card at the right. The lists are derived again after
// each change the database publishes (held while a card is being dragged),
// never while painting; every change is written through the database.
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

private:
    QWidget* makeHeader();
    QWidget* makeBoard();
    void requestRefresh();
    void refresh();
    void showHeader();
    void showDetailPanel();

    const CardBoardContext m_context;
    CardBoardModel m_model;
    CardBoardState m_state;
    bool m_refreshQueued = false;

    QLabel* m_total = nullptr;
    QList<QLabel*> m_statusCounts;
    QList<KanbanColumn*> m_columns;
    QWidget* m_panelDivider = nullptr;
    KanbanDetailPanel* m_panel = nullptr;
};
