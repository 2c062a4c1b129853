/*
 * Checks the context menus of a single tab and of the bar as plain data, with no widgets involved.
 * The model returns rows with a title, an enabled state and an optional command, and `shownRows`
 * reduces them to what a user sees. Most checks flatten those shown rows into one line of text
 * with `shape`, so a table row can state a whole menu. One test reads the unfiltered rows instead,
 * to check the commands they carry.
 */
#include "MirelNotes/Shade/TabMenuModel.h"

#include <gtest/gtest.h>

namespace {

using TabMenuModel::Command;
using TabMenuModel::Row;

const QUrl home = QUrl::fromLocalFile(QStringLiteral("/v/Home.md"));
const QUrl first = QUrl::fromLocalFile(QStringLiteral("/v/a.md"));
const QUrl middle = QUrl::fromLocalFile(QStringLiteral("/v/b.md"));
const QUrl last = QUrl::fromLocalFile(QStringLiteral("/v/c.md"));
const QUrl board = QUrl(QStringLiteral("mirelplugin://board?name=Board"));
const QUrl missing = QUrl(QStringLiteral("mirelplugin://gone?name=Gone"));

// A shown menu written as one line: titles in order, "-" for a divider and
// "(off)" after a disabled item.
QString shape(const QList<Row>& rows)
{
    // Rows are filtered before they are joined, so a hidden row, or a divider that `shownRows`
    // drops, leaves no trace in the text.
    QStringList parts;
    for (const Row& row : TabMenuModel::shownRows(rows))
        parts.append(row.isDivider() ? QStringLiteral("-") : row.title + (row.enabled ? QString() : QStringLiteral("(off)")));
    return parts.join(QStringLiteral(" | "));
}

struct TabCase {
    const char* label;
    QUrl url;
    bool isHome;
    QList<QUrl> tabs;
    const char* expected;
};

TEST(TabMenuModelTest, TheTabMenuByKindAndPlace)
{
    // The place in this list decides whether closing to the right is enabled: `middle` still has
    // `last` after it, while `last` has nothing. The row stays visible but disabled in that case.
    const QList<QUrl> tabs{home, first, board, middle, last};
    // A home page tab loses the closing, renaming and revealing rows whether it is a note or a
    // plug-in. Plug-in tabs that aren't the home page keep the closing rows but have no Rename or
    // Show in File Manager.
    const QList<TabCase> cases{
        {"home page", home, true, tabs, "Remove Home Page | - | Set as Workspace Home Page(off)"},
        {"home page that is the only tab", home, true, {home}, "Remove Home Page | - | Set as Workspace Home Page(off)"},
        {"first note tab", first, false, {first, middle, last},
         "Close Tab | Close Other Tabs | Close Tabs to the Right | - | Set as Workspace Home Page | - | Rename | "
         "Show in File Manager"},
        {"middle note tab", middle, false, tabs,
         "Close Tab | Close Other Tabs | Close Tabs to the Right | - | Set as Workspace Home Page | - | Rename | "
         "Show in File Manager"},
        {"last note tab", last, false, tabs,
         "Close Tab | Close Other Tabs | Close Tabs to the Right(off) | - | Set as Workspace Home Page | - | Rename | "
         "Show in File Manager"},
        {"only tab", first, false, {first},
         "Close Tab | Close Other Tabs | Close Tabs to the Right(off) | - | Set as Workspace Home Page | - | Rename | "
         "Show in File Manager"},
        {"installed plug-in tab", board, false, tabs,
         "Close Tab | Close Other Tabs | Close Tabs to the Right | - | Set as Workspace Home Page"},
        {"missing plug-in tab, last", missing, false, {first, missing},
         "Close Tab | Close Other Tabs | Close Tabs to the Right(off) | - | Set as Workspace Home Page"},
        {"plug-in home page", board, true, {board, first},
         "Remove Home Page | - | Set as Workspace Home Page(off)"},
    };
    for (const TabCase& test : cases) {
        // The plug-in flag is derived from the URL's scheme, so a case can't contradict its own
        // URL.
        const TabMenuModel::TabContext context{test.url, test.isHome, test.url.scheme() == QStringLiteral("mirelplugin"),
                                               test.tabs};
        EXPECT_EQ(shape(TabMenuModel::tabMenu(context)), QString::fromUtf8(test.expected)) << test.label;
    }
}

TEST(TabMenuModelTest, TheTabMenuCarriesEachCommandOnce)
{
    // These are the raw rows, not the shown ones. That is why `removeHomePage` is expected
    // although this tab isn't the home page: the row exists but is hidden.
    const QList<Row> rows = TabMenuModel::tabMenu({middle, false, false, {first, middle, last}});
    QList<Command> commands;
    for (const Row& row : rows) {
        // Dividers have no command and are passed over.
        if (row.command)
            commands.append(*row.command);
    }
    EXPECT_EQ(commands, (QList<Command>{Command::removeHomePage, Command::closeTab, Command::closeOtherTabs,
                                        Command::closeTabsToRight, Command::setHomePage, Command::rename,
                                        Command::reveal}));
}

struct BarCase {
    const char* label;
    QList<QUrl> tabs;
    std::optional<QUrl> selected;
    const char* expected;
};

TEST(TabMenuModelTest, TheBarMenuFollowsTheSelection)
{
    const QList<QUrl> tabs{first, middle, last};
    // Closing to the right is relative to the selected tab, so without a selection that row is
    // absent altogether. With the last or only tab selected it is shown disabled.
    const QList<BarCase> cases{
        {"no selection", tabs, std::nullopt, "Close All Tabs"},
        {"no tabs at all", {}, std::nullopt, "Close All Tabs"},
        {"first selected", tabs, first, "Close Tabs to the Right | Close All Tabs"},
        {"middle selected", tabs, middle, "Close Tabs to the Right | Close All Tabs"},
        {"last selected", tabs, last, "Close Tabs to the Right(off) | Close All Tabs"},
        {"only tab selected", {first}, first, "Close Tabs to the Right(off) | Close All Tabs"},
    };
    for (const BarCase& test : cases)
        EXPECT_EQ(shape(TabMenuModel::barMenu(test.tabs, test.selected)), QString::fromUtf8(test.expected)) << test.label;
}

} // namespace
