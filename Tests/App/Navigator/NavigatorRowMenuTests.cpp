/*
 * Checks the row menu in two stages: entries() turns the row's state and a set of callbacks into a
 * list, and build() turns that list into a menu whose keys come from the preferences. The list is
 * compared as plain titles, while the built menu is triggered or read action by action.
 * MenuRecorder supplies callbacks that write a word into one shared list, so the order of the
 * words shows which item ran what. Those callbacks point back at the recorder, which therefore has
 * to outlive anything that may still be triggered.
 */
#include "MirelNotes/Navigator/NavigatorRowMenu.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/App/ShownText.h"
#include "Support/TestEnvironment.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

using Entry = NavigatorRowMenu::Entry;

// Titles in order, "-" for a divider, a submenu as "title[child,child]".
QStringList rowMenuTitles(const QList<Entry>& entries)
{
    // Submenus are flattened by recursion into one string, so a whole menu compares as a flat
    // list: two workspaces under one entry become "Copy to Workspace[Home,Work]".
    QStringList titles;
    for (const Entry& entry : entries) {
        if (entry.kind == Entry::Kind::divider)
            titles.append(QStringLiteral("-"));
        else if (entry.kind == Entry::Kind::submenu)
            titles.append(entry.title + u'[' + rowMenuTitles(entry.children).join(u',') + u']');
        else
            titles.append(entry.title);
    }
    return titles;
}

// Stands in for the navigator's real handlers. The closures capture this, so a recorder must not
// be moved or destroyed while actions made from it are in use.
struct MenuRecorder {
    QStringList calls;
    // The two flags decide which callbacks stay unset, which is how a caller tells the menu that
    // it does not offer an action.
    NavigatorRowMenu::Actions actions(bool optional, bool selection)
    {
        NavigatorRowMenu::Actions a;
        // The name is captured by copy because the parameter refers to a temporary that is gone
        // once the assignment ends.
        const auto record = [this](const QString& name) { return [this, name] { calls.append(name); }; };
        a.showInFileManager = record(QStringLiteral("reveal"));
        a.showInWorkspace = record(QStringLiteral("workspace"));
        a.copyPath = record(QStringLiteral("path"));
        // Keeps the index it is handed, so a test can tell which workspace was chosen and not
        // merely that one was.
        a.copyToWorkspace = [this](qint64 index) { calls.append(QStringLiteral("copy %1").arg(index)); };
        a.toggleStar = record(QStringLiteral("star"));
        a.track = record(QStringLiteral("track"));
        a.untrack = record(QStringLiteral("untrack"));
        if (optional) {
            a.openInNewTab = record(QStringLiteral("tab"));
            a.openInPreviewWindow = record(QStringLiteral("window"));
        }
        if (selection) {
            a.trackSelected = record(QStringLiteral("trackSelected"));
            a.untrackSelected = record(QStringLiteral("untrackSelected"));
        }
        return a;
    }
};

// The workspace indexes are 0 and 2, with a gap. An entry that passed on its position in the
// submenu would report 1 for Work and be noticed.
NavigatorRowMenu::Inputs menuInputs(bool starred, bool tracked, int selected)
{
    return {starred, tracked, selected, {{0, QStringLiteral("Home")}, {2, QStringLiteral("Work")}}};
}

TEST(NavigatorRowMenu, EntriesWithAndWithoutTheOptionalActions)
{
    // The last case has four notes selected but no selection callbacks, so a selection count by
    // itself adds no items. In the first case the count of three also appears in the titles.
    const struct {
        const char* what;
        bool optional;
        bool selection;
        NavigatorRowMenu::Inputs inputs;
        QStringList expected;
    } cases[] = {
        {"everything given, starred and tracked, three selected", true, true, menuInputs(true, true, 3),
         {"Show in File Manager", "Show in Workspace", "Open in New Tab", "Open in Preview Window", "-",
          "Copy Absolute Path", "Copy to Workspace[Home,Work]", "-", "Unstar", "-", "Untrack", "Track 3 Selected",
          "Untrack 3 Selected"}},
        {"no optional actions: straight to the divider", false, false, menuInputs(false, false, 0),
         {"Show in File Manager", "Show in Workspace", "-", "Copy Absolute Path", "Copy to Workspace[Home,Work]", "-",
          "Star", "-", "Track"}},
        {"the selection items need both actions", false, false, menuInputs(false, true, 4),
         {"Show in File Manager", "Show in Workspace", "-", "Copy Absolute Path", "Copy to Workspace[Home,Work]", "-",
          "Star", "-", "Untrack"}},
    };
    for (const auto& c : cases) {
        MenuRecorder recorder;
        EXPECT_EQ(rowMenuTitles(NavigatorRowMenu::entries(c.inputs, recorder.actions(c.optional, c.selection))),
                  c.expected)
            << c.what;
    }
    MenuRecorder recorder;
    // One selection callback without its partner is the half-filled case the table cannot express
    // with its single flag; three selected notes still bring no item.
    NavigatorRowMenu::Actions onlyTrack = recorder.actions(false, false);
    onlyTrack.trackSelected = [] {};
    EXPECT_FALSE(rowMenuTitles(NavigatorRowMenu::entries(menuInputs(false, false, 3), onlyTrack))
                     .contains(QStringLiteral("Track 3 Selected")));
}

TEST(NavigatorRowMenu, BuiltMenuRunsEachEntrysAction)
{
    AppPreferences prefs(MirelTest::settings(), QStringLiteral("NavigatorRowMenuRun"));
    MenuRecorder recorder;
    const auto menu = NavigatorRowMenu::build(
        NavigatorRowMenu::entries(menuInputs(false, false, 2), recorder.actions(true, true)), prefs, nullptr);
    // Walks the menu from top to bottom. The entry that opens the submenu is not triggered itself,
    // its children are, so the recorded calls follow the order in which the items are shown.
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            for (QAction* child : action->menu()->actions())
                child->trigger();
        } else if (!action->isSeparator()) {
            action->trigger();
        }
    }
    // The row is untracked and unstarred, so "track" is recorded and "untrack" is not. "copy 0"
    // and "copy 2" are the workspaces' own indexes.
    EXPECT_EQ(recorder.calls, (QStringList{"reveal", "workspace", "tab", "window", "path", "copy 0", "copy 2", "star",
                                           "track", "trackSelected", "untrackSelected"}));
}

// A workspace's name is the user's: an "&" in it is shown, not taken for a
// keyboard mnemonic.
TEST(NavigatorRowMenu, WorkspaceNamesShowTheirAmpersandsAsWritten)
{
    AppPreferences prefs(MirelTest::settings(), QStringLiteral("NavigatorRowMenuAmpersands"));
    MenuRecorder recorder;
    // Qt takes a single "&" as the mark of a mnemonic and shows "&&" as one ampersand. "R&D" put
    // in as it stands would be shown as "RD", and "&&&" would lose ampersands too.
    const NavigatorRowMenu::Inputs inputs{false, false, 1, {{0, QStringLiteral("R&D")}, {1, QStringLiteral("&&&")}}};
    const auto menu = NavigatorRowMenu::build(NavigatorRowMenu::entries(inputs, recorder.actions(false, false)), prefs,
                                              nullptr);
    // Collects the workspace names alone, read as mnemonicShown gives them and not as the raw
    // action text.
    QStringList shown;
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            for (QAction* child : action->menu()->actions())
                shown.append(mnemonicShown(child->text()));
        }
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("R&D"))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("&&&"))) << shown.join(u'|').toStdString();
}

TEST(NavigatorRowMenu, BindingsGiveKeysReadWhenTheMenuIsBuilt)
{
    AppPreferences prefs(MirelTest::settings(), QStringLiteral("NavigatorRowMenuKeys"));
    // Code 15 is R and code 8 is C in the US key table, while 36 is Return, which has no
    // character. The last field switches the binding on or off, so the copy binding starts out
    // disabled.
    prefs.setBinding({15, KeyBinding::command | KeyBinding::shift, true}, EditorAction::navigatorShowInFinder);
    prefs.setBinding({36, KeyBinding::command, true}, EditorAction::navigatorShowInWorkspace);
    prefs.setBinding({8, KeyBinding::command, false}, EditorAction::navigatorCopyPath);
    MenuRecorder recorder;
    const auto menu = NavigatorRowMenu::build(
        NavigatorRowMenu::entries(menuInputs(false, false, 0), recorder.actions(false, false)), prefs, nullptr);
    const QList<QAction*> actions = menu->actions();
    // With no optional actions the order is file manager, workspace, divider, copy path, so index
    // 3 is the copy item. The size is checked first because at() must not go past the end.
    ASSERT_GE(actions.size(), 4);
    EXPECT_EQ(actions.at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    // The key text follows a tab inside the title. The check stops before the letter, whose name
    // can depend on the keyboard layout.
    EXPECT_TRUE(actions.at(0)->text().startsWith(QStringLiteral("Show in File Manager\tCtrl+Shift+")))
        << actions.at(0)->text().toStdString();
    EXPECT_TRUE(actions.at(1)->shortcut().isEmpty()) << "Return has no character";
    // An item without a usable key has no tab either, just its title.
    EXPECT_EQ(actions.at(1)->text(), QStringLiteral("Show in Workspace"));
    EXPECT_TRUE(actions.at(3)->shortcut().isEmpty()) << "a disabled binding";
    EXPECT_EQ(actions.at(3)->text(), QStringLiteral("Copy Absolute Path"));

    // Changing the preference and building again must give the new key, so the bindings are looked
    // up during a build and not kept from an earlier one.
    prefs.setBinding({8, KeyBinding::command, true}, EditorAction::navigatorCopyPath);
    const auto rebuilt = NavigatorRowMenu::build(
        NavigatorRowMenu::entries(menuInputs(false, false, 0), recorder.actions(false, false)), prefs, nullptr);
    EXPECT_EQ(rebuilt->actions().at(3)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
}

} // namespace
