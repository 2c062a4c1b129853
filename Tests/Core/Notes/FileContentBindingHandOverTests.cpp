// A sticky note's binding beside the note store: the store's loads, renames,
// moves and deletes take the binding's waiting edit along instead of losing it.
#include "MirelNotesCore/Notes/FileContentBinding.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/NoteEditingSession.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "Support/StoreTestFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using NotesTest::readFile;

std::unique_ptr<FileContentBinding> bindWaiting(const QUrl& url, DocumentRegistry& documents)
{
    auto debounce = std::make_unique<QTimer>();
    debounce->setInterval(1h); // written only by a flush
    return std::make_unique<FileContentBinding>(url, documents,
                                                FileContentBinding::Options{std::move(debounce), nullptr, {}});
}

void edit(FileContentBinding& binding, const QString& text)
{
    binding.setText(text);
    binding.scheduleSave();
}

// A store over a vault with a note the shade shows ("a.md") and one torn off
// into a sticky note ("Sticky.md", in the folder "notes").
class FileContentBindingHandOverTest : public StoreTestFixture {
protected:
    FileContentBindingHandOverTest()
        : StoreTestFixture(QStringLiteral("stickybinding.handover"))
    {
    }

    void SetUp() override
    {
        NotesTest::writeFile(vault.path(QStringLiteral("a.md")), "a");
        NotesTest::writeFile(stickyPath, "sticky\n");
        prefs->setFileTrees({NotesTest::fileTree(vault.root())});
        makeStore();
        store->closeAllTabs();
        store->openTab(vault.url(QStringLiteral("a.md")));
        binding = bindWaiting(stickyUrl, documents);
        ASSERT_TRUE(binding->isWatching());
    }

    QString stickyPath = vault.path(QStringLiteral("notes/Sticky.md"));
    QUrl stickyUrl = fileUrl(stickyPath);
    std::unique_ptr<FileContentBinding> binding;
};

TEST_F(FileContentBindingHandOverTest, OpeningTheFileInTheShadeTakesTheWaitingEdit)
{
    edit(*binding, QStringLiteral("typed just before the shade opened it\n"));
    store->openTab(stickyUrl);

    EXPECT_EQ(store->editingContent(), QStringLiteral("typed just before the shade opened it\n"));
    EXPECT_EQ(readFile(stickyPath), "typed just before the shade opened it\n");
    EXPECT_TRUE(binding->sharedDocument()->isManaged());
    EXPECT_FALSE(binding->isWatching());

    edit(*binding, QStringLiteral("typed while the shade shows it\n")); // saved by the store now
    EXPECT_EQ(store->editingContent(), QStringLiteral("typed while the shade shows it\n"));
    EXPECT_FALSE(binding->debounce().isActive());
    EXPECT_EQ(store->flushSave(), FlushResult::clean);
    EXPECT_EQ(readFile(stickyPath), "typed while the shade shows it\n");

    store->openTab(vault.url(QStringLiteral("a.md"))); // the shade lets go
    EXPECT_TRUE(binding->isWatching());
    edit(*binding, QStringLiteral("the sticky note saves again\n"));
    EXPECT_TRUE(binding->debounce().isActive());
    EXPECT_EQ(binding->flushPendingSave(), std::nullopt);
    EXPECT_EQ(readFile(stickyPath), "the sticky note saves again\n");
}

TEST_F(FileContentBindingHandOverTest, ARenameCarriesTheWaitingEditAndLaterSavesToTheNewName)
{
    QSignalSpy moves(binding.get(), &FileContentBinding::urlChanged);
    edit(*binding, QStringLiteral("typed just before the rename\n"));

    const std::optional<QUrl> renamed = store->operations().renameFile(stickyUrl, QStringLiteral("Renamed"));
    ASSERT_TRUE(renamed.has_value());
    const QString newPath = renamed->toLocalFile();
    EXPECT_EQ(readFile(newPath), "typed just before the rename\n");
    EXPECT_EQ(binding->url(), *renamed);
    EXPECT_EQ(moves.size(), 1);

    edit(*binding, QStringLiteral("typed after the rename\n"));
    EXPECT_EQ(binding->flushPendingSave(), std::nullopt);
    EXPECT_EQ(readFile(newPath), "typed after the rename\n");
    SaveTest::writeAsOtherProgram(newPath, "outside, at the new name\n"); // the watch followed
    EXPECT_TRUE(QTest::qWaitFor([&] { return binding->text() == QStringLiteral("outside, at the new name\n"); }));
    EXPECT_FALSE(QFileInfo::exists(stickyPath));
}

TEST_F(FileContentBindingHandOverTest, MovingTheFolderCarriesTheWaitingEdit)
{
    vault.folder(QStringLiteral("archive"));
    edit(*binding, QStringLiteral("typed just before the move\n"));

    store->operations().moveItems({fileUrl(vault.path(QStringLiteral("notes")))}, vault.url(QStringLiteral("archive")), false);
    const QString moved = vault.path(QStringLiteral("archive/notes/Sticky.md"));
    EXPECT_EQ(readFile(moved), "typed just before the move\n");
    EXPECT_EQ(binding->url(), fileUrl(moved));
    EXPECT_FALSE(binding->debounce().isActive());
    EXPECT_FALSE(QFileInfo::exists(stickyPath));
}

TEST_F(FileContentBindingHandOverTest, ADeletedNoteIsNotWrittenAgainByAWaitingSave)
{
    edit(*binding, QStringLiteral("typed just before the delete\n"));
    EXPECT_TRUE(store->operations().deleteFiles({stickyUrl}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(stickyPath));
    EXPECT_FALSE(binding->debounce().isActive()); // flushed into the trash, not waiting
    EXPECT_TRUE(QTest::qWaitFor([&] { return binding->loadState() == FileContentBinding::LoadState::missing; }));
    EXPECT_FALSE(QFileInfo::exists(stickyPath));
}

// The note store reads an unreadable file first; a sticky note opened on it
// afterwards learns that from the document and never writes it.
TEST(FileContentBindingReadFailureTest, ASecondHolderOfAnUnreadableFileOpensReadOnly)
{
    TempVault vault;
    const QString path = vault.path(QStringLiteral("Latin.md"));
    NotesTest::writeFile(path, "caf\xE9\n");
    DocumentRegistry documents;
    NoteEditingSession session({[&] { return std::optional(fileUrl(path)); },
                                [] { return ConflictResolutionMode::alwaysAsk; }, [] { return SaveRecipients{}; },
                                {}},
                               documents);
    session.load(fileUrl(path));
    ASSERT_TRUE(session.activeDocument()->readFailure().has_value());

    auto binding = bindWaiting(fileUrl(path), documents);
    EXPECT_EQ(binding->loadState(), FileContentBinding::LoadState::unreadable);
    EXPECT_EQ(binding->loadFailure(), *session.activeDocument()->readFailure());
    edit(*binding, QStringLiteral("typed"));
    session.close(); // the shade lets go: the binding reads the file itself
    EXPECT_EQ(binding->loadState(), FileContentBinding::LoadState::unreadable);
    edit(*binding, QStringLiteral("typed again"));
    binding.reset();
    EXPECT_EQ(readFile(path), "caf\xE9\n");
}

} // namespace

namespace {

QStringList conflictCopies(const QString& folder, const QString& stem)
{
    return QDir(folder).entryList({stem + QStringLiteral(" (conflict *")}, QDir::Files);
}

// The note in a shade tab and a sticky note at once; the user types in the
// sticky note while another program writes the file. The store's one session
// settles the conflict where the user types: the file keeps the other
// program's text, the typed text is kept in a conflict copy, the sticky note
// says so, its later keys reach the file, and switching the shade away and
// back writes nothing over either side.
TEST_F(FileContentBindingHandOverTest, AConflictWhileTheStickyNoteTypesShowsThereAndLaterKeysAreSaved)
{
    store->openTab(stickyUrl);
    ASSERT_TRUE(binding->sharedDocument()->isManaged());
    QSignalSpy kept(binding.get(), &FileContentBinding::unsavedTextKept);

    edit(*binding, QStringLiteral("sticky\neggs\n"));
    SaveTest::writeAsOtherProgram(stickyPath, "sticky\nbread\n");

    ASSERT_TRUE(QTest::qWaitFor([&] { return !binding->notice().isEmpty(); })) << "the sticky note shows no conflict";
    EXPECT_TRUE(binding->notice().contains(QStringLiteral("Changed on disk"))) << binding->notice().toStdString();
    EXPECT_TRUE(binding->isNoticeHeld());
    EXPECT_FALSE(store->mergeConflict().has_value()) << "the conflict waits for an answer in the shade";
    EXPECT_EQ(binding->text(), QStringLiteral("sticky\nbread\n"));
    EXPECT_EQ(readFile(stickyPath), "sticky\nbread\n");
    const QStringList copies = conflictCopies(QFileInfo(stickyPath).absolutePath(), QStringLiteral("Sticky"));
    ASSERT_EQ(copies.size(), 1) << "the typed line is kept nowhere on disk";
    const QString copy = QFileInfo(stickyPath).dir().filePath(copies.first());
    EXPECT_EQ(readFile(copy), "sticky\neggs\n");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().first().toString(), copy);

    edit(*binding, QStringLiteral("sticky\nbread\njam\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(stickyPath) == "sticky\nbread\njam\n"; }))
        << "the keys after the conflict are not in the file: " << readFile(stickyPath).toStdString();

    store->openTab(NoteStore::pluginURL(QStringLiteral("builtin.recent"), QStringLiteral("Recent Notes")));
    store->openTab(stickyUrl);
    store->flushPendingWrites();
    EXPECT_EQ(readFile(stickyPath), "sticky\nbread\njam\n") << "switching views wrote over the file";
    EXPECT_EQ(store->editingContent(), QStringLiteral("sticky\nbread\njam\n"));
    EXPECT_EQ(readFile(copy), "sticky\neggs\n");
}

} // namespace
