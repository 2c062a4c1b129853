/*
 * Describes both menus as data, without creating any widgets. Each builder returns its complete
 * list in a fixed order and uses the context only to set the shown and enabled flags; shownRows()
 * then drops the hidden rows and keeps the order.
 */
#include "TabMenuModel.h"

namespace TabMenuModel {

namespace {

Row item(Command command, bool shown, bool enabled = true)
{
    return {command, title(command), shown, enabled};
}

Row divider(bool shown)
{
    return {std::nullopt, {}, shown, true};
}

bool isLast(const QList<QUrl>& tabs, const QUrl& url)
{
    // last() must not be called on an empty list, so that is tested first.
    return !tabs.isEmpty() && tabs.last() == url;
}

} // namespace

QString title(Command command)
{
    switch (command) {
    case Command::removeHomePage:
        return QStringLiteral("Remove Home Page");
    case Command::closeTab:
        return QStringLiteral("Close Tab");
    case Command::closeOtherTabs:
        return QStringLiteral("Close Other Tabs");
    case Command::closeTabsToRight:
        return QStringLiteral("Close Tabs to the Right");
    case Command::setHomePage:
        return QStringLiteral("Set as Workspace Home Page");
    case Command::rename:
        return QStringLiteral("Rename");
    case Command::reveal:
        return QStringLiteral("Show in File Manager");
    case Command::closeAllTabs:
        return QStringLiteral("Close All Tabs");
    }
    // Reached only by a value outside the enumeration, as every command returns above.
    return {};
}

QList<Row> tabMenu(const TabContext& context)
{
    const bool home = context.isHome;
    const bool noteTab = !context.isPluginTab && !home;
    // The home page ends up with three shown rows: its removal, a divider and a disabled "Set as
    // Workspace Home Page". A note tab shows eight, a plugin tab five.
    return {
        item(Command::removeHomePage, home),
        item(Command::closeTab, !home),
        item(Command::closeOtherTabs, !home),
        item(Command::closeTabsToRight, !home, !isLast(context.openTabs, context.url)),
        divider(true),
        item(Command::setHomePage, true, !home),
        divider(noteTab),
        item(Command::rename, noteTab),
        item(Command::reveal, noteTab),
    };
}

QList<Row> barMenu(const QList<QUrl>& openTabs, const std::optional<QUrl>& selected)
{
    // Testing `selected` first keeps an empty optional from being dereferenced; the row is then
    // hidden too.
    return {
        item(Command::closeTabsToRight, selected.has_value(), selected && !isLast(openTabs, *selected)),
        item(Command::closeAllTabs, true),
    };
}

QList<Row> shownRows(const QList<Row>& rows)
{
    QList<Row> shown;
    for (const Row& row : rows) {
        if (row.shown)
            shown.append(row);
    }
    return shown;
}

} // namespace TabMenuModel
