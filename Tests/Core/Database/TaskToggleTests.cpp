/*
 * Checks what flipping a task's checkbox does to the note on disk, to the index and to a document
 * open in the editor. A test writes a note into a temporary vault, builds a MarkdownDB over it,
 * takes a TaskItem from the index and hands that item to TaskToggle::toggle. Where an outside edit
 * matters, the item is taken before the edit, so that it describes text the file no longer has.
 * The optional result tells the ends apart: no value when nothing was tried, refused when the file
 * no longer matches the item, failed when the write could not be made.
 */
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Database/TaskToggle.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/SharedDocument.h"

#include "../Notes/NotesTestSupport.h"
#include "../Notes/SaveTestSupport.h"
#include "Support/StoreTestFixture.h"
#include "Support/TempVault.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Status = MarkdownWriteResult::Status;

// A database over a vault whose rescans wait long enough never to run while a
// test looks at what the index held before an outside edit.
class TaskToggleTest : public ::testing::Test {
protected:
    QUrl urlOf(const QString& relative) const { return fileUrl(vault.path(relative)); }

    // Call it after the vault has its first content, since the tests expect the index to list
    // those notes at once. A second call replaces the database but keeps the same registry.
    void openDB()
    {
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents);
        db->setRescanDelay(std::chrono::minutes(10));
    }

    // The listed task of the note whose text is `text`.
    TaskItem listed(const QString& relative, const QString& text) const
    {
        // Matches on note and text, not on line, so a task is still found after it has moved. With
        // no match the test is marked as failed but goes on with a default TaskItem.
        for (const TaskItem& task : TaskList::allTasks(db->documents(), std::nullopt)) {
            if (task.sourceURL == urlOf(relative) && task.text == text)
                return task;
        }
        ADD_FAILURE() << "no task " << text.toStdString() << " in " << relative.toStdString();
        return {};
    }

    // Members are destroyed in reverse order, so the database goes before the registry and the
    // vault it was built on.
    TempVault vault;
    DocumentRegistry documents;
    std::unique_ptr<MarkdownDB> db;
};

TEST_F(TaskToggleTest, EditsOnDiskSinceTheIndexAreKeptAtTheRootAndBelow)
{
    // The second pass runs with the first pass's n.md still in the vault, so the same task texts
    // exist twice and only the URL tells them apart.
    for (const QString& name : {QStringLiteral("n.md"), QStringLiteral("sub/deeper/n.md")}) {
        vault.write(name, "# Tasks\n- [ ] one\n- [ ] two\n");
        openDB();
        const TaskItem two = listed(name, QStringLiteral("two"));
        vault.write(name, "# Tasks\nnew first line\nanother\n- [ ] one\n- [ ] two\nadded below\n");
        const std::optional<MarkdownWriteResult> result = TaskToggle::toggle(*db, two);
        ASSERT_TRUE(result && result->isDone()) << name.toStdString();
        EXPECT_EQ(vault.read(name), "# Tasks\nnew first line\nanother\n- [ ] one\n- [x] two\nadded below\n")
            << name.toStdString();
        EXPECT_TRUE(listed(name, QStringLiteral("two")).checked) << "the index holds the new state";
        EXPECT_EQ(listed(name, QStringLiteral("two")).line, 4);
    }
}

TEST_F(TaskToggleTest, ACheckedTaskUnchecksAndTheFrontMatterKeepsItsBytes)
{
    // A comment, quotes and keys out of alphabetical order would be easy to lose if the front
    // matter were parsed and written out again, so the whole block is compared byte for byte.
    const QByteArray block = "---\n# kept comment\nzeta: 'quoted'\nalpha: 2024-05-01T10:00:00Z\n---\n\n";
    vault.write(QStringLiteral("n.md"), block + "  - [X] done task\n\n");
    openDB();
    ASSERT_TRUE(TaskToggle::toggle(*db, listed(QStringLiteral("n.md"), QStringLiteral("done task")))->isDone());
    EXPECT_EQ(vault.read(QStringLiteral("n.md")), block + "  - [ ] done task\n\n");
    // The item is looked up again because the first toggle changed its state. The round trip does
    // not restore the capital: "[X]" becomes "[ ]" and then "[x]".
    ASSERT_TRUE(TaskToggle::toggle(*db, listed(QStringLiteral("n.md"), QStringLiteral("done task")))->isDone());
    EXPECT_EQ(vault.read(QStringLiteral("n.md")), block + "  - [x] done task\n\n");
}

TEST_F(TaskToggleTest, AChangedTaskLineIsNotWrittenAndTheIndexShowsTheFile)
{
    vault.write(QStringLiteral("n.md"), "- [ ] one\n- [ ] two\n");
    openDB();
    const TaskItem one = listed(QStringLiteral("n.md"), QStringLiteral("one"));
    vault.write(QStringLiteral("n.md"), "- [ ] one, reworded\n- [ ] two\n");
    const std::optional<MarkdownWriteResult> result = TaskToggle::toggle(*db, one);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, Status::refused);
    EXPECT_EQ(vault.read(QStringLiteral("n.md")), "- [ ] one, reworded\n- [ ] two\n");
    // The reworded task is already listed although a rescan is ten minutes away, so the refused
    // toggle itself brought the index up to date.
    EXPECT_FALSE(listed(QStringLiteral("n.md"), QStringLiteral("one, reworded")).checked);
}

TEST_F(TaskToggleTest, FailuresLeaveFileAndRowAsTheyAre)
{
    vault.write(QStringLiteral("locked/n.md"), "- [ ] one\n");
    vault.write(QStringLiteral("gone.md"), "- [ ] lost\n");
    openDB();
    // The item is taken while the file still exists. After the removal the toggle is refused, the
    // note leaves the index and no new file is created in its place.
    const TaskItem lost = listed(QStringLiteral("gone.md"), QStringLiteral("lost"));
    QFile::remove(vault.path(QStringLiteral("gone.md")));
    const std::optional<MarkdownWriteResult> refused = TaskToggle::toggle(*db, lost);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, Status::refused);
    EXPECT_FALSE(db->documents().contains(urlOf(QStringLiteral("gone.md")))) << "read again after the refusal";
    EXPECT_FALSE(QFile::exists(vault.path(QStringLiteral("gone.md"))));

    const TaskItem one = listed(QStringLiteral("locked/n.md"), QStringLiteral("one"));
    SaveTest::ReadOnlyFolder locked(vault.path(QStringLiteral("locked")));
    // Skipping ends the test here, after the checks on the removed file have already run.
    if (!locked.applied())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    // The text still matches the item, so this is not a refusal: the write itself cannot be made,
    // and the result carries a reason.
    const std::optional<MarkdownWriteResult> failed = TaskToggle::toggle(*db, one);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, Status::failed);
    EXPECT_FALSE(failed->reason.isEmpty());
    locked.release();
    EXPECT_EQ(vault.read(QStringLiteral("locked/n.md")), "- [ ] one\n");
    EXPECT_FALSE(listed(QStringLiteral("locked/n.md"), QStringLiteral("one")).checked);
}

TEST_F(TaskToggleTest, NothingIsTriedForAGoneNoteOrLine)
{
    vault.write(QStringLiteral("n.md"), "- [ ] one\n");
    openDB();
    TaskItem task = listed(QStringLiteral("n.md"), QStringLiteral("one"));
    task.line = 5;
    EXPECT_EQ(TaskToggle::toggle(*db, task), std::nullopt);
    // Fetched afresh to undo the changed line, so that the unknown URL is the only thing wrong
    // with the item.
    task = listed(QStringLiteral("n.md"), QStringLiteral("one"));
    task.sourceURL = urlOf(QStringLiteral("other.md"));
    EXPECT_EQ(TaskToggle::toggle(*db, task), std::nullopt);
    EXPECT_EQ(vault.read(QStringLiteral("n.md")), "- [ ] one\n");
}

// The note is open in the editor with words typed and not yet saved.
class TaskToggleOpenNoteTest : public StoreTestFixture {
protected:
    TaskToggleOpenNoteTest()
        : StoreTestFixture(QStringLiteral("tasktoggle.open"))
    {
    }
};

TEST_F(TaskToggleOpenNoteTest, TheToggleLandsInTheOpenDocumentAndKeepsTheTyping)
{
    const QString path = vault.path(QStringLiteral("n.md"));
    NotesTest::writeFile(path, "- [ ] one\n- [ ] two\n");
    // The file tree is set before makeStore(), and the tab is opened before the registry is asked
    // for the note's document.
    prefs->setFileTrees({NotesTest::fileTree(vault.root(), QStringLiteral("Vault"))});
    makeStore();
    const QUrl note = fileUrl(path);
    store->tabs().openTab(note);
    const std::shared_ptr<SharedDocument> document = documents.document(note);
    ASSERT_TRUE(document);
    MarkdownDB db({vault.url(QString())}, documents);
    store->updateContent(QStringLiteral("typed first\n- [ ] one\n- [ ] two\n"));
    TaskItem two;
    for (const TaskItem& task : TaskList::allTasks(db.documents(), std::nullopt))
        if (task.text == QStringLiteral("two"))
            two = task;
    ASSERT_EQ(two.line, 1);
    const std::optional<MarkdownWriteResult> result = TaskToggle::toggle(db, two);
    ASSERT_TRUE(result && result->isDone()) << (result ? result->reason.toStdString() : "nothing tried");
    const QString expected = QStringLiteral("typed first\n- [ ] one\n- [x] two\n");
    // The toggle changes the open document first. The flush then puts the typed line and the new
    // mark on disk together, so neither overwrites the other.
    EXPECT_EQ(document->text(), expected);
    EXPECT_TRUE(store->flushPendingWrites().isEmpty());
    EXPECT_EQ(NotesTest::readFile(path), expected.toUtf8());
}

} // namespace
