#pragma once

#include <QAction>
#include <QList>
#include <QMenu>

#include <memory>
#include <vector>

class AppDelegate;

// The main menu (application, File, Edit and View) and the status menu, with the
// delegate as the target of their items. Items whose target does not exist yet
// show disabled; Edit items act on the focused widget.
namespace AppMenus {

std::vector<std::unique_ptr<QMenu>> buildMainMenus(AppDelegate& delegate);

struct StatusMenu {
    std::unique_ptr<QMenu> menu;
    QAction* windowModeItem = nullptr; // checked while in window mode
    // "Show / Hide Notes", "Navigator" and "Window Mode": they act on the shade,
    // so the delegate disables them while there is none.
    QList<QAction*> shadeItems;
};
StatusMenu buildStatusMenu(AppDelegate& delegate);

} // namespace AppMenus
