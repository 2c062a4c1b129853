#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The tab bar's two menus as plain rows: which items a tab's context menu and
// the bar's menu hold, in order, and which of them are shown and enabled.
namespace TabMenuModel {

enum class Command {
    removeHomePage,
    closeTab,
    closeOtherTabs,
    closeTabsToRight,
    setHomePage,
    rename,
    reveal,
    closeAllTabs,
};

// A row is an item, or a divider when it has no command.
struct Row {
    std::optional<Command> command;
    QString title;
    bool shown = true;
    bool enabled = true;

    bool isDivider() const { return !command; }
    friend bool operator==(const Row&, const Row&) = default;
};

struct TabContext {
    QUrl url;
    bool isHome = false;
    bool isPluginTab = false;
    QList<QUrl> openTabs;
};

// Every row of a tab's context menu, hidden ones included.
QList<Row> tabMenu(const TabContext& context);
// Every row of the bar's menu, hidden ones included.
QList<Row> barMenu(const QList<QUrl>& openTabs, const std::optional<QUrl>& selected);
// The rows that are shown.
QList<Row> shownRows(const QList<Row>& rows);

QString title(Command command);

} // namespace TabMenuModel
