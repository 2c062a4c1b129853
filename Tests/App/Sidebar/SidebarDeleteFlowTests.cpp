/*
 * Follows deletion from its entry points, the bar button, the note menu and Delete All, to the
 * trash or to permanent removal. The fixture's confirmer records each question and lets a test
 * answer it later, so a test can look at the disk or change the selection while a question is
 * open. A refusal by the trash leads to a second question, and these tests provoke it by blocking
 * the trash folder. The last test replaces the recording confirmer with the real message box.
 */
#include "MirelNotes/Sidebar/SidebarDeleteFlow.h"

#include "MirelNotes/Sidebar/SidebarBarButton.h"
#include "MirelNotes/Sidebar/SidebarBottomBar.h"
#include "MirelNotes/Sidebar/SidebarSelection.h"
#include "MirelNotesCore/Platform/Trash.h"
#include "SidebarViewFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class SidebarDeleteFlowTest : public SidebarViewTest {
protected:
    SidebarDeleteFlowTest()
        : SidebarViewTest(QStringLiteral("sidebar.delete"))
    {
    }

    // Runs even when a test stopped at a failed assertion, so a blocked trash is not left to the
    // next test.
    void TearDown() override { unblockTrash(); }

    void clickDelete(Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(view->bottomBar()->deleteButton(), Qt::LeftButton, modifiers);
    }

    // Trashed files lie in the files subfolder of the trash, as the freedesktop.org layout has it.
    static QString trashed(const QString& name) { return Trash::homeTrashPath() + QStringLiteral("/files/") + name; }
    bool onDisk(const char* relative) const { return QFileInfo::exists(vault.path(QString::fromUtf8(relative))); }

    // A file where the trash folder belongs: the trash refuses everything.
    void blockTrash()
    {
        // A fatal assertion only leaves this helper, not the calling test, so callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QDir(Trash::homeTrashPath()).removeRecursively());
        NotesTest::writeFile(Trash::homeTrashPath(), "not a folder");
    }
    static void unblockTrash()
    {
        // Only the blocking file is removed; a trash that is a real folder is left alone.
        if (QFileInfo(Trash::homeTrashPath()).isFile())
            QFile::remove(Trash::homeTrashPath());
    }

    QAction* fileMenuItem(const QUrl& note, const QString& title)
    {
        // The menu is kept in a member so that the returned action stays valid after this
        // function. The next call replaces the menu, so an action from an earlier call must not be
        // used after it.
        menu = view->menus().fileMenu(FileNode{note, QString(), false, {}, {}}, view.get());
        for (QAction* item : menu->actions()) {
            if (item->text() == title)
                return item;
        }
        return nullptr;
    }

    std::unique_ptr<QMenu> menu;
};

TEST_F(SidebarDeleteFlowTest, AltClickWithOneTargetTrashesAtOnce)
{
    store->tabs().openTab(url("a.md"));
    appState.setSelectedURLs({url("a.md")});
    clickDelete(Qt::AltModifier);

    EXPECT_TRUE(confirmer.questions.isEmpty());
    EXPECT_FALSE(onDisk("a.md"));
    EXPECT_TRUE(QFileInfo::exists(trashed(QStringLiteral("a.md"))));
    // With the note gone, the selection falls back to whatever the store now has selected, or to
    // nothing if that is empty.
    EXPECT_EQ(appState.selectedURLs(), SidebarSelection::urlSet(store->selectedURL()));
    EXPECT_NE(store->selectedURL(), url("a.md"));
}

TEST_F(SidebarDeleteFlowTest, APlainClickAsksAndCancelChangesNothing)
{
    store->tabs().openTab(url("a.md"));
    clickDelete();
    ASSERT_EQ(confirmer.questions.size(), 1);
    EXPECT_EQ(confirmer.questions[0].title, QStringLiteral("Delete?"));
    EXPECT_EQ(confirmer.questions[0].message, QStringLiteral("Delete this item? It will be moved to the trash."));
    EXPECT_EQ(confirmer.questions[0].confirmLabel, QStringLiteral("Delete"));
    // Asking alone must not delete anything; the file has to be there until the answer comes.
    EXPECT_TRUE(onDisk("a.md"));
    confirmer.answer(false);
    EXPECT_TRUE(onDisk("a.md"));
    EXPECT_EQ(store->selectedURL(), url("a.md"));

    clickDelete();
    confirmer.answer(true);
    EXPECT_FALSE(onDisk("a.md"));
    EXPECT_TRUE(QFileInfo::exists(trashed(QStringLiteral("a.md"))));
}

TEST_F(SidebarDeleteFlowTest, SeveralTargetsAlwaysAskAndAreReadWhenConfirmed)
{
    store->tabs().openTab(url("Folder/c.md"));
    appState.setSelectedURLs({url("a.md"), url("b.md"), url("Folder/c.md")});
    // Alt skips the question for one target only, so both rounds must ask.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        clickDelete(modifiers);
        ASSERT_EQ(confirmer.questions.size(), 1);
        // Taking the question out of the list keeps the expected size at 1 in each round.
        EXPECT_EQ(confirmer.questions.takeFirst().message,
                  QStringLiteral("Delete 3 selected items? They will be moved to the trash."));
        confirmer.answer(false);
    }
    EXPECT_TRUE(onDisk("a.md") && onDisk("b.md") && onDisk("Folder/c.md"));

    clickDelete();
    appState.setSelectedURLs({url("a.md"), url("b.md")}); // changed while the question is up
    // The question was asked for three notes, but the targets are read when the answer arrives. By
    // then c.md is no longer selected, so it survives.
    confirmer.answer(true);
    EXPECT_FALSE(onDisk("a.md"));
    EXPECT_FALSE(onDisk("b.md"));
    EXPECT_TRUE(onDisk("Folder/c.md"));
    EXPECT_EQ(appState.selectedURLs(), SidebarSelection::urlSet(store->selectedURL()));
}

TEST_F(SidebarDeleteFlowTest, WithNothingSelectedTheButtonDoesNothing)
{
    // Without a selection the button falls back to the open note, so the tabs are closed to leave
    // no target at all.
    store->tabs().closeAllTabs();
    ASSERT_FALSE(store->selectedURL());
    clickDelete();
    clickDelete(Qt::AltModifier);
    EXPECT_TRUE(confirmer.questions.isEmpty());
    EXPECT_TRUE(onDisk("a.md") && onDisk("b.md"));
}

TEST_F(SidebarDeleteFlowTest, TheNoteMenusDeleteTrashesAtOnceAndKeepsTheOtherSelection)
{
    appState.setSelectedURLs({url("a.md"), url("b.md")});
    // The menu acts on the note it was opened for, not on the selection: b.md is selected too and
    // must stay both on disk and selected.
    QAction* item = fileMenuItem(url("a.md"), QStringLiteral("Delete"));
    ASSERT_TRUE(item);
    item->trigger();
    EXPECT_TRUE(confirmer.questions.isEmpty());
    EXPECT_FALSE(onDisk("a.md"));
    EXPECT_TRUE(QFileInfo::exists(trashed(QStringLiteral("a.md"))));
    EXPECT_EQ(appState.selectedURLs(), QSet<QUrl>{url("b.md")});
}

TEST_F(SidebarDeleteFlowTest, WhatTheTrashRefusesStaysUntilDeletedPermanently)
{
    ASSERT_NO_FATAL_FAILURE(blockTrash());
    store->tabs().openTab(url("a.md"));
    // Alt skips the usual question, so the one recorded below can only come from the refusal by
    // the trash.
    clickDelete(Qt::AltModifier);

    EXPECT_TRUE(onDisk("a.md"));
    ASSERT_EQ(confirmer.questions.size(), 1);
    EXPECT_EQ(confirmer.questions[0].title, QStringLiteral("Delete Permanently?"));
    EXPECT_TRUE(confirmer.questions[0].message.contains(QStringLiteral("\u201Ca.md\u201D")));
    EXPECT_EQ(confirmer.questions[0].confirmLabel, QStringLiteral("Delete Permanently"));
    confirmer.answer(false);
    EXPECT_TRUE(onDisk("a.md"));
    EXPECT_EQ(store->selectedURL(), url("a.md"));

    QAction* item = fileMenuItem(url("a.md"), QStringLiteral("Delete"));
    ASSERT_TRUE(item);
    item->trigger();
    // The first question is still in the list, so the new one makes two.
    ASSERT_EQ(confirmer.questions.size(), 2);
    confirmer.answer(true);
    EXPECT_FALSE(onDisk("a.md"));
    EXPECT_FALSE(store->openTabs().contains(url("a.md")));
}

TEST_F(SidebarDeleteFlowTest, DeleteAllAsksKeepsImagesAndAsksAgainOnlyForRefusedNotes)
{
    // An image in the vault shows that Delete All touches notes only.
    NotesTest::writeFile(vault.path(QStringLiteral("pic.png")), "png");
    store->rescan();
    view->deleteFlow().confirmDeleteAll();
    ASSERT_EQ(confirmer.questions.size(), 1);
    EXPECT_EQ(confirmer.questions[0].title, QStringLiteral("Delete All Notes?"));
    EXPECT_EQ(confirmer.questions[0].confirmLabel, QStringLiteral("Delete All"));
    confirmer.answer(false);
    EXPECT_TRUE(onDisk("a.md"));

    view->deleteFlow().confirmDeleteAll();
    confirmer.answer(true);
    EXPECT_FALSE(onDisk("a.md") || onDisk("b.md") || onDisk("Folder/c.md"));
    EXPECT_TRUE(onDisk("pic.png"));
    // With every note deleted, the vault gets a new one, which also becomes the selection.
    EXPECT_TRUE(onDisk("New Note.md"));
    // The two are the cancelled and the confirmed Delete All; a third would mean the trash had
    // refused something.
    EXPECT_EQ(confirmer.questions.size(), 2); // no question about the trash
    EXPECT_EQ(appState.selectedURLs(), QSet<QUrl>{url("New Note.md")});

    ASSERT_NO_FATAL_FAILURE(blockTrash());
    view->deleteFlow().confirmDeleteAll();
    confirmer.answer(true);
    // Two from before, the third Delete All, and at index 3 the question about the refused note.
    ASSERT_EQ(confirmer.questions.size(), 4);
    EXPECT_EQ(confirmer.questions[3].title, QStringLiteral("Delete Permanently?"));
    EXPECT_TRUE(onDisk("New Note.md"));
    confirmer.answer(true);
    EXPECT_FALSE(onDisk("New Note.md"));
    EXPECT_TRUE(onDisk("pic.png"));
}

// The real question: a window-modal box opened without a nested event loop.
TEST_F(SidebarDeleteFlowTest, TheQuestionIsAMessageBoxWithCancelAsDefault)
{
    // A second flow on the same store and state, which asks with a real message box instead of the
    // recording confirmer.
    SidebarDeleteFlow flow(*store, appState, FileTreeActions::messageBoxConfirmer(view.get()));
    store->tabs().openTab(url("a.md"));
    // No modifiers, so even a single target leads to a question.
    flow.deleteSelected({});
    QMessageBox* box = view->findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Delete?"));
    EXPECT_EQ(box->text(), QStringLiteral("Delete this item? It will be moved to the trash."));
    // The cast gives both sides the same pointer type to compare.
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Cancel));
    box->defaultButton()->click();
    EXPECT_TRUE(onDisk("a.md"));

    flow.deleteSelected({});
    // The box answered above may still be a child of the view, waiting to be deleted, so a plain
    // findChild could return it. Only a visible box counts as the new question.
    box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QMessageBox* candidate : view->findChildren<QMessageBox*>())
            box = candidate->isVisible() ? candidate : box;
        return box != nullptr;
    }));
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QStringLiteral("Delete"))
            button->click();
    }
    // The flow that was cancelled before works a second time, and this confirmation moves the note
    // out of the vault.
    EXPECT_FALSE(onDisk("a.md"));
}

} // namespace
