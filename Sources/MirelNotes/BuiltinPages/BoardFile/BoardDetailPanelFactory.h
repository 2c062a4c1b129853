#pragma once

#include "MirelNotesCore/Database/KanbanBoard.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QUrl>
#include <QWidget>

#include <functional>

// The side panel of the board editor for the selected card, as the editor
// sees it: it shows the card and the board it is given and reports what the
// user does through the callbacks.
class BoardDetailPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The board changed, or another card was selected.
    virtual void showCard(const KanbanBoard::Card& card, const KanbanBoard& board) = 0;
    // Hands back at once an edit the panel still holds.
    virtual void flush() {}
};

// Makes the board editor's detail panel; none installed shows no panel.
struct BoardDetailPanelFactory {
    struct Callbacks {
        std::function<void()> onClose;
        std::function<void(const QString& body)> onBodyChange;
        std::function<void(const QString& columnTitle)> onMove;
        std::function<void()> onToggle;
        std::function<void()> onExtract;
    };
    std::function<BoardDetailPanel*(const QUrl& boardFile, Theme theme, Callbacks callbacks)> make;

    static BoardDetailPanelFactory& installed();
};
