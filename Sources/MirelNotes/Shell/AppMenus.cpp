#include "AppMenus.h"

#include "AppDelegate.h"

#include "MirelNotes/Platform/UpdaterService.h"
#include "MirelNotes/Ui/AppWideShortcut.h"

#include <QApplication>
#include <QKeySequence>
#include <QWidget>

#include <functional>

namespace {

// One row of a menu: a separator when the title is empty; disabled while it has
// nothing to trigger or is not available. Its key works in the shade's window,
// or in every window of the application.
struct MenuEntry {
    QString title;
    QKeySequence shortcut;
    std::function<void()> trigger;
    bool available = true;
    bool everyWindow = false;
};

const MenuEntry separator{};

// UpdaterService is the one place that knows whether an updater exists. On
// Linux the package manager updates the program, so it has no controller, the
// item has nothing to run and shows disabled.
MenuEntry checkForUpdates(const UpdaterService& updater)
{
    return {QStringLiteral("Check for Updates…"), {}, {}, updater.hasController()};
}

QAction* addEntry(QMenu& menu, const MenuEntry& entry)
{
    if (entry.title.isEmpty())
        return menu.addSeparator();
    QAction* action = menu.addAction(entry.title);
    action->setShortcut(entry.shortcut);
    action->setEnabled(entry.available && entry.trigger);
    if (entry.trigger)
        QObject::connect(action, &QAction::triggered, action, entry.trigger);
    if (entry.everyWindow)
        new AppWideShortcut(*action);
    return action;
}

std::unique_ptr<QMenu> makeMenu(const QString& title, const std::vector<MenuEntry>& entries)
{
    auto menu = std::make_unique<QMenu>(title);
    for (const MenuEntry& entry : entries)
        addEntry(*menu, entry);
    return menu;
}

// Edit items travel to the focused widget, which answers them when it has the
// slot (text fields and editors do).
std::function<void()> toFocusWidget(const char* slot)
{
    return [slot] {
        if (QWidget* widget = QApplication::focusWidget())
            QMetaObject::invokeMethod(widget, slot);
    };
}

QKeySequence keys(QKeyCombination combination)
{
    return QKeySequence(combination);
}

} // namespace

namespace AppMenus {

std::vector<std::unique_ptr<QMenu>> buildMainMenus(AppDelegate& delegate)
{
    AppDelegate* target = &delegate;
    std::vector<std::unique_ptr<QMenu>> menus;
    menus.push_back(makeMenu(QStringLiteral("Mirel Notes"),
                             {{QStringLiteral("About Mirel Notes"), {}, [target] { target->showAbout(); }},
                              checkForUpdates(delegate.desktop().updater),
                              separator,
                              {QStringLiteral("Preferences…"), keys(Qt::CTRL | Qt::Key_Comma), [target] { target->openPreferences(); }},
                              separator,
                              // Ctrl+Q quits from a sticky note or the navigator as from the shade.
                              {.title = QStringLiteral("Quit Mirel Notes"), .shortcut = keys(Qt::CTRL | Qt::Key_Q),
                               .trigger = [target] { target->quitFromMenu(); }, .everyWindow = true}}));
    menus.push_back(makeMenu(QStringLiteral("File"),
                             {{QStringLiteral("New Note"), keys(Qt::CTRL | Qt::Key_N), [target] { target->commands().newNote(); }},
                              {QStringLiteral("New Folder"), keys(Qt::CTRL | Qt::SHIFT | Qt::Key_N), [target] { target->commands().newFolder(); }},
                              separator,
                              {QStringLiteral("Close Tab"), keys(Qt::CTRL | Qt::Key_W), [target] { target->commands().closeActiveTab(); }},
                              // No chord: Ctrl+Alt+T is the theme picker's on every page of the shade.
                              {QStringLiteral("Tear Off as Sticky Note"), {}, [target] { target->commands().tearOffCurrentNote(); }}}));
    menus.push_back(makeMenu(QStringLiteral("Edit"),
                             {{QStringLiteral("Undo"), keys(Qt::CTRL | Qt::Key_Z), toFocusWidget("undo")},
                              {QStringLiteral("Redo"), keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), toFocusWidget("redo")},
                              separator,
                              {QStringLiteral("Cut"), keys(Qt::CTRL | Qt::Key_X), toFocusWidget("cut")},
                              {QStringLiteral("Copy"), keys(Qt::CTRL | Qt::Key_C), toFocusWidget("copy")},
                              {QStringLiteral("Paste"), keys(Qt::CTRL | Qt::Key_V), toFocusWidget("paste")},
                              {QStringLiteral("Select All"), keys(Qt::CTRL | Qt::Key_A), toFocusWidget("selectAll")}}));
    menus.push_back(makeMenu(QStringLiteral("View"),
                             {{QStringLiteral("Navigator"), keys(Qt::CTRL | Qt::ALT | Qt::Key_O), [target] { target->showNavigatorMenu(); }},
                              separator,
                              {QStringLiteral("Toggle Sidebar"), keys(Qt::CTRL | Qt::ALT | Qt::Key_S), [target] { target->toggleSidebar(); }},
                              {QStringLiteral("Window Mode"), {}, [target] { target->toggleWindowModeMenu(); }},
                              separator,
                              {QStringLiteral("Show Log"), {}, [target] { target->showLog(); }}}));
    return menus;
}

StatusMenu buildStatusMenu(AppDelegate& delegate)
{
    AppDelegate* target = &delegate;
    StatusMenu status{std::make_unique<QMenu>(), nullptr, {}};
    QMenu& menu = *status.menu;
    status.shadeItems.append(addEntry(menu, {QStringLiteral("Show / Hide Notes"), {}, [target] { target->toggleShade(); }}));
    status.shadeItems.append(addEntry(menu, {QStringLiteral("Navigator"), {}, [target] { target->showNavigatorMenu(); }}));
    status.windowModeItem = addEntry(menu, {QStringLiteral("Window Mode"), {}, [target] { target->toggleWindowModeMenu(); }});
    status.windowModeItem->setCheckable(true);
    status.shadeItems.append(status.windowModeItem);
    for (const MenuEntry& entry : {separator,
                                   checkForUpdates(delegate.desktop().updater),
                                   separator,
                                   MenuEntry{QStringLiteral("Preferences…"), keys(Qt::CTRL | Qt::Key_Comma),
                                             [target] { target->openPreferences(); }},
                                   separator,
                                   MenuEntry{QStringLiteral("Quit Mirel Notes"), keys(Qt::CTRL | Qt::Key_Q), [target] { target->quitFromMenu(); }}})
        addEntry(menu, entry);
    return status;
}

} // namespace AppMenus
