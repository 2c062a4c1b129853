#pragma once

#include "ToolbarActions.h"

#include <QList>
#include <QObject>

#include <functional>

class AppPreferences;
class AppState;
class GroupDotRow;
class Hairline;
class NoteStore;
class QHBoxLayout;
class QLabel;
class ToolbarButton;
class ToolbarMenuButton;
class UpdaterService;

// Fills the toolbar's row, left to right: the sidebar toggle, the title, the
// group dots, a flexible gap, the action buttons, a divider, the close button
// and the menu. Its widgets go straight into the row, so the gaps between
// them stay the drag area's. The looks come from ToolbarModel, refreshed on
// every change of the state they show.
class ShadeToolbar : public QObject {
    Q_OBJECT

public:
    ShadeToolbar(AppState& appState, AppPreferences& prefs, NoteStore& store, const UpdaterService& updater,
                 std::function<void()> quit, QHBoxLayout& row, QWidget& strip);

    ToolbarButton& sidebarToggle() const { return *m_sidebarToggle; }
    QLabel& title() const { return *m_title; }
    GroupDotRow& groupDots() const { return *m_dots; }
    // The action group's buttons shown now, left to right, the close button last.
    QList<ToolbarButton*> actionButtons() const;
    ToolbarMenuButton& menuButton() const { return *m_menu; }
    ToolbarActions& actions() { return m_actions; }

private:
    void build(QHBoxLayout& row, QWidget& strip);
    ToolbarButton* addButton(QHBoxLayout& row, QWidget& strip, ToolbarModel::Action action);
    void observe();
    void refresh();

    ToolbarActions m_actions;
    ToolbarButton* m_sidebarToggle = nullptr;
    QLabel* m_title = nullptr;
    GroupDotRow* m_dots = nullptr;
    QList<QPair<ToolbarModel::Action, ToolbarButton*>> m_buttons;
    Hairline* m_divider = nullptr;
    ToolbarMenuButton* m_menu = nullptr;
};
