#pragma once

#include "ToolbarButton.h"

#include <memory>

class QMenu;
class ToolbarActions;

// The toolbar's last button: opens the menu of the shade's commands, built
// afresh from the state each time it opens. Key texts stand after a tab in
// each item, where the menu draws its key column: they are shown only, never
// registered, so they collide with no other owner of those keys.
class ToolbarMenuButton : public ToolbarButton {
    Q_OBJECT

public:
    explicit ToolbarMenuButton(ToolbarActions& actions, QWidget* parent = nullptr);

    // The menu as it would open now.
    std::unique_ptr<QMenu> makeMenu();

private:
    void openMenu();

    ToolbarActions& m_actions;
};
