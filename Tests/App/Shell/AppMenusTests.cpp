/*
 * Builds the application's menus from a fresh AppDelegate and compares them, action by action,
 * with tables written out in the tests. One shared helper walks a QMenu beside its table, so
 * order, separators, shortcuts and enabled states are all checked in one pass. What the tables
 * can't express, such as checkability, is asserted separately. The last test triggers the Edit
 * actions on a focused QLineEdit, where each step relies on the text, selection and clipboard left
 * by the one before.
 */
#include "MirelNotes/Shell/AppMenus.h"

#include "MirelNotes/Shell/AppDelegate.h"
#include "ShellTestDoubles.h"
#include "Support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One expected action. In a separator row only the title counts: the shortcut and enabled values
// are there to fill the braces and are never compared.
struct ItemRow {
    QString title; // empty: a separator
    QKeySequence shortcut;
    bool enabled;
};

const QString sep;

// Rows and actions are matched by position, so a moved item fails as well as a missing one. The
// size check comes first because the loop indexes both lists by the same i; when it fails it
// leaves this helper only, and the calling test goes on.
void expectMenu(const QMenu& menu, const QList<ItemRow>& rows)
{
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), rows.size()) << menu.title().toStdString();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ItemRow& row = rows[i];
        QAction* action = actions[i];
        // The index starts at zero and counts separators: Cut, after Undo, Redo and a separator,
        // is reported as "Edit #3".
        const std::string where = menu.title().toStdString() + " #" + std::to_string(i);
        EXPECT_EQ(action->isSeparator(), row.title.isEmpty()) << where;
        if (row.title.isEmpty())
            continue;
        EXPECT_EQ(action->text(), row.title) << where;
        EXPECT_EQ(action->shortcut(), row.shortcut) << where;
        EXPECT_EQ(action->isEnabled(), row.enabled) << where;
    }
}

QKeySequence keys(QKeyCombination combination)
{
    return QKeySequence(combination);
}

TEST(AppMenus, MainMenusHaveTheirTitlesItemsSeparatorsShortcutsAndStates)
{
    AppDelegate delegate{MirelTest::settings()};
    const auto menus = AppMenus::buildMainMenus(delegate);
    // Fatal, because the checks below index menus[0] to menus[3].
    ASSERT_EQ(menus.size(), 4u);
    EXPECT_EQ(menus[0]->title(), QStringLiteral("Mirel Notes"));
    // An empty {} shortcut is a demand too: the action must have no key at all.
    expectMenu(*menus[0], {{QStringLiteral("About Mirel Notes"), {}, true},
                           {QStringLiteral("Check for Updates…"), {}, false},
                           {sep, {}, true},
                           {QStringLiteral("Preferences…"), keys(Qt::CTRL | Qt::Key_Comma), true},
                           {sep, {}, true},
                           {QStringLiteral("Quit Mirel Notes"), keys(Qt::CTRL | Qt::Key_Q), true}});
    EXPECT_EQ(menus[1]->title(), QStringLiteral("File"));
    expectMenu(*menus[1], {{QStringLiteral("New Note"), keys(Qt::CTRL | Qt::Key_N), true},
                           {QStringLiteral("New Folder"), keys(Qt::CTRL | Qt::SHIFT | Qt::Key_N), true},
                           {sep, {}, true},
                           {QStringLiteral("Close Tab"), keys(Qt::CTRL | Qt::Key_W), true},
                           {QStringLiteral("Tear Off as Sticky Note"), {}, true}}); // Ctrl+Alt+T is the theme picker's
    EXPECT_EQ(menus[2]->title(), QStringLiteral("Edit"));
    expectMenu(*menus[2], {{QStringLiteral("Undo"), keys(Qt::CTRL | Qt::Key_Z), true},
                           {QStringLiteral("Redo"), keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), true},
                           {sep, {}, true},
                           {QStringLiteral("Cut"), keys(Qt::CTRL | Qt::Key_X), true},
                           {QStringLiteral("Copy"), keys(Qt::CTRL | Qt::Key_C), true},
                           {QStringLiteral("Paste"), keys(Qt::CTRL | Qt::Key_V), true},
                           {QStringLiteral("Select All"), keys(Qt::CTRL | Qt::Key_A), true}});
    EXPECT_EQ(menus[3]->title(), QStringLiteral("View"));
    expectMenu(*menus[3], {{QStringLiteral("Navigator"), keys(Qt::CTRL | Qt::ALT | Qt::Key_O), true},
                           {sep, {}, true},
                           {QStringLiteral("Toggle Sidebar"), keys(Qt::CTRL | Qt::ALT | Qt::Key_S), true},
                           {QStringLiteral("Window Mode"), {}, true},
                           {sep, {}, true},
                           {QStringLiteral("Show Log"), {}, true}});
    // expectMenu doesn't look at checkability. Here Window Mode is a plain command, while the
    // status menu's item of the same title must be checkable.
    EXPECT_FALSE(findAction(*menus[3], QStringLiteral("Window Mode"))->isCheckable());
}

TEST(AppMenus, StatusMenuHasItsItemsAndACheckableWindowMode)
{
    AppDelegate delegate{MirelTest::settings()};
    const AppMenus::StatusMenu status = AppMenus::buildStatusMenu(delegate);
    expectMenu(*status.menu, {{QStringLiteral("Show / Hide Notes"), {}, true},
                              {QStringLiteral("Navigator"), {}, true},
                              {QStringLiteral("Window Mode"), {}, true},
                              {sep, {}, true},
                              {QStringLiteral("Check for Updates…"), {}, false},
                              {sep, {}, true},
                              {QStringLiteral("Preferences…"), keys(Qt::CTRL | Qt::Key_Comma), true},
                              {sep, {}, true},
                              {QStringLiteral("Quit Mirel Notes"), keys(Qt::CTRL | Qt::Key_Q), true}});
    // Compares pointers: the item handed out beside the menu must be the very action at index 2,
    // after Show / Hide Notes and Navigator.
    EXPECT_EQ(status.windowModeItem, status.menu->actions().at(2));
    EXPECT_TRUE(status.windowModeItem->isCheckable());
}

TEST(AppMenus, EditItemsActOnTheFocusedTextField)
{
    AppDelegate delegate{MirelTest::settings()};
    const auto menus = AppMenus::buildMainMenus(delegate);
    const QMenu& edit = *menus[2];
    QLineEdit field;
    field.show();
    field.activateWindow();
    field.setFocus();
    // Focus arrives through the event loop, so it is waited for. Without it the Edit actions would
    // have no field to act on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &field; }));
    // setText also clears the line edit's undo history, so the undo below can only meet edits made
    // by the menu.
    field.setText(QStringLiteral("hello"));

    findAction(edit, QStringLiteral("Select All"))->trigger();
    EXPECT_EQ(field.selectedText(), QStringLiteral("hello"));
    // Needs the selection made by Select All, and puts "hello" on the clipboard for the two
    // pastes.
    findAction(edit, QStringLiteral("Cut"))->trigger();
    EXPECT_EQ(field.text(), QString());
    findAction(edit, QStringLiteral("Paste"))->trigger();
    findAction(edit, QStringLiteral("Paste"))->trigger();
    EXPECT_EQ(field.text(), QStringLiteral("hellohello"));
    // Takes back one paste, not both: "hellohello" becomes "hello", and Redo brings the second one
    // back.
    findAction(edit, QStringLiteral("Undo"))->trigger();
    EXPECT_EQ(field.text(), QStringLiteral("hello"));
    findAction(edit, QStringLiteral("Redo"))->trigger();
    EXPECT_EQ(field.text(), QStringLiteral("hellohello"));
    // Copy needs a selection. The clipboard still holds "hello" from Cut, so finding "hellohello"
    // there shows that Copy itself wrote it.
    field.selectAll();
    findAction(edit, QStringLiteral("Copy"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hellohello"));
}

} // namespace
