/*
 * Checks copying a note into another folder, on real files that are read back from disk. copyInto
 * is given a target folder and answers with the copied path or a failure text; copyToWorkspace
 * takes preferences, a store and a workspace index instead, and tells the user about a failure
 * through AppState and the log. The name cases need no store and run in vaults of their own, while
 * the fixture gives its tests a started store, preferences, an AppState and a vault. The log is
 * shared by the whole process, so it is emptied before a test reads it.
 */
#include "MirelNotes/Navigator/NavigatorNoteCopy.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as an empty string, so the callers compare with non-empty
// text to notice a missing copy.
QString copyReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Makes the parent folders first, because opening for writing does not create them. A failed
// ASSERT returns from this helper and not from the calling test, which runs on. The file is closed
// on return, so the text is on disk before the caller copies it.
void copyWrite(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

RecentItem copyItem(const TempVault& vault, const QString& relative)
{
    RecentItem item;
    item.url = vault.url(relative);
    // As the store names notes: without the extension.
    item.name = QFileInfo(relative).completeBaseName();
    return item;
}

// Lists plain files directly in the folder, sorted by name. A folder that does not exist gives an
// empty list too.
QStringList copyFilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

TEST(NavigatorNoteCopy, TakesTheFirstFreeNameAndNeverOverwrites)
{
    // With "Plan.md" and "Plan 3.md" taken, the number 2 is tried first and is free, so the copy
    // is "Plan 2.md". "Plan.MD" shows that the new name does not rest on item.name alone: copyItem
    // sets that to "Plan", yet the copy must be "Plan.MD.md". The letter-case row needs a file
    // system that tells "plan.md" from "Plan.md".
    const struct {
        const char* what;
        const char* note;
        QStringList existing;
        const char* expected;
    } cases[] = {
        {"an empty folder", "Plan.md", {}, "Plan.md"},
        {"after existing numbered copies", "Plan.md", {"Plan.md", "Plan 2.md"}, "Plan 3.md"},
        {"a gap in the numbers is filled first", "Plan.md", {"Plan.md", "Plan 3.md"}, "Plan 2.md"},
        {"an upper-case suffix is part of the name", "Plan.MD", {}, "Plan.MD.md"},
        {"another letter case is another name", "Plan.md", {"plan.md", "PLAN.md"}, "Plan.md"},
        {"only one .md comes off", "Plan.md.md", {"Plan.md.md"}, "Plan.md 2.md"},
    };
    for (const auto& c : cases) {
        // A new vault for each case, so files of one case cannot take names in the next.
        TempVault vault;
        copyWrite(vault.path(QStringLiteral("src/") + QString::fromUtf8(c.note)), "note text");
        // Made explicitly because the cases without existing files would otherwise have no
        // destination folder.
        vault.folder(QStringLiteral("dest"));
        for (const QString& name : c.existing)
            copyWrite(vault.path(QStringLiteral("dest/") + name), "kept");
        const NavigatorNoteCopy::Result result =
            NavigatorNoteCopy::copyInto(copyItem(vault, QStringLiteral("src/") + QString::fromUtf8(c.note)),
                                        vault.path(QStringLiteral("dest")));
        const QString expected = vault.path(QStringLiteral("dest/") + QString::fromUtf8(c.expected));
        EXPECT_EQ(result.copiedPath, expected) << c.what;
        EXPECT_EQ(copyReadAll(expected), QStringLiteral("note text")) << c.what;
        // The existing files hold other text than the note, so an overwritten one shows up here.
        for (const QString& name : c.existing)
            EXPECT_EQ(copyReadAll(vault.path(QStringLiteral("dest/") + name)), QStringLiteral("kept")) << c.what;
    }
}

class NavigatorNoteCopyTest : public testing::Test {
protected:
    void SetUp() override
    {
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), QStringLiteral("NavigatorNoteCopy"));
        store = std::make_unique<NoteStore>(MirelTest::settings(), prefs->defaults(), 0, prefs.get(), documents);
        store->start();
        MirelTest::waitForTreeWalks(*store);
        // Emptied after the store has started, so warnings from earlier tests or from the start
        // cannot satisfy expectReported.
        LogStore::shared().clear();
    }
    void TearDown() override
    {
        // The store goes first, so that the settling below also covers work and deferred deletes
        // left behind by its destruction. It is built on prefs and documents, which outlive it.
        store.reset();
        MirelTest::settle({.waitForWorkers = true, .deferredDeletes = true});
    }

    // A warning under "navigator" naming the note, and a warning toast naming it.
    void expectReported(const QString& fileName) const
    {
        // Lets pending events run before the toast and the log are read.
        MirelTest::settle({});
        EXPECT_TRUE(appState.showToast());
        EXPECT_EQ(appState.toastKind(), ToastKind::warning);
        EXPECT_TRUE(appState.toastMessage().contains(fileName)) << appState.toastMessage().toStdString();
        // Category, level and file name have to match in one and the same entry; other entries may
        // stand beside it.
        bool logged = false;
        for (const LogEntry& entry : LogStore::shared().entries()) {
            logged = logged || (entry.category == QLatin1String("navigator") && entry.level == LogEntry::Level::warning
                                && entry.message.contains(fileName));
        }
        EXPECT_TRUE(logged);
    }

    AppState appState;
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    TempVault vault;
};

TEST_F(NavigatorNoteCopyTest, DestinationIsTheRootThenTheFirstTreeThenTheVault)
{
    // Nothing is configured yet, neither a root nor a file tree, so the vault is what remains.
    EXPECT_EQ(NavigatorNoteCopy::destinationFolder(1, *prefs, *store), store->vaultURL().toLocalFile());
    vault.folder(QStringLiteral("first"));
    vault.folder(QStringLiteral("second"));
    prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault.path(QStringLiteral("first")), std::nullopt,
                                              false, true),
                         FileTreeConfig::make(QUuid::createUuid(), vault.path(QStringLiteral("second")), std::nullopt,
                                              false, true)});
    EXPECT_EQ(NavigatorNoteCopy::destinationFolder(1, *prefs, *store), vault.path(QStringLiteral("first")));
    // The root is set for workspace 1 alone. It wins over the first tree there, while workspace 0,
    // asked last, still gets the first tree.
    prefs->setRootPath(vault.path(QStringLiteral("second")), 1);
    EXPECT_EQ(NavigatorNoteCopy::destinationFolder(1, *prefs, *store), vault.path(QStringLiteral("second")));
    EXPECT_EQ(NavigatorNoteCopy::destinationFolder(0, *prefs, *store), vault.path(QStringLiteral("first")));
}

TEST_F(NavigatorNoteCopyTest, CopiesIntoTheWorkspaceRootQuietly)
{
    copyWrite(vault.path(QStringLiteral("a/Plan.md")), "plan");
    vault.folder(QStringLiteral("b"));
    prefs->setFileTrees(
        {FileTreeConfig::make(QUuid::createUuid(), vault.path(QStringLiteral("b")), std::nullopt, false, true)});
    prefs->setRootPath(vault.path(QStringLiteral("b")), 1);
    const auto result = NavigatorNoteCopy::copyToWorkspace(copyItem(vault, QStringLiteral("a/Plan.md")), 1, *prefs,
                                                           *store, appState);
    EXPECT_EQ(result.copiedPath, vault.path(QStringLiteral("b/Plan.md")));
    EXPECT_EQ(copyReadAll(vault.path(QStringLiteral("b/Plan.md"))), QStringLiteral("plan"));
    // Success shows no toast; the returned path is the sign that it worked.
    EXPECT_FALSE(appState.showToast());
}

TEST_F(NavigatorNoteCopyTest, MissingFolderOrNoteIsToldAndWritesNothing)
{
    copyWrite(vault.path(QStringLiteral("a/Plan.md")), "plan");
    // This folder is configured as a tree but is not created. Copying must fail and must not make
    // the folder on the way.
    const QString gone = vault.path(QStringLiteral("gone"));
    prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), gone, std::nullopt, false, true)});
    const auto result = NavigatorNoteCopy::copyToWorkspace(copyItem(vault, QStringLiteral("a/Plan.md")), 3, *prefs,
                                                           *store, appState);
    EXPECT_FALSE(result.copiedPath);
    EXPECT_FALSE(QFileInfo::exists(gone));
    expectReported(QStringLiteral("Plan.md"));

    LogStore::shared().clear();
    vault.folder(QStringLiteral("b"));
    // copyInto receives no AppState, so its failure text is how the caller learns what went wrong.
    const auto missing = NavigatorNoteCopy::copyInto(copyItem(vault, QStringLiteral("a/Lost.md")),
                                                     vault.path(QStringLiteral("b")));
    EXPECT_FALSE(missing.copiedPath);
    EXPECT_FALSE(missing.failure.isEmpty());
    EXPECT_TRUE(copyFilesIn(vault.path(QStringLiteral("b"))).isEmpty());
}

TEST_F(NavigatorNoteCopyTest, ReadOnlyFolderIsToldAndWritesNothing)
{
    // Permission bits do not stop the root user, so the write would succeed there. When this
    // returns true, the rest of the body is skipped in this process.
    if (MirelTest::rerunUnprivileged())
        return;
    copyWrite(vault.path(QStringLiteral("a/Plan.md")), "plan");
    vault.folder(QStringLiteral("locked"));
    const QString locked = vault.path(QStringLiteral("locked"));
    // Reading and entering stay allowed, so the folder can be listed and the failure comes from
    // writing into it.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    prefs->setFileTrees({FileTreeConfig::make(QUuid::createUuid(), locked, std::nullopt, false, true)});
    const auto result = NavigatorNoteCopy::copyToWorkspace(copyItem(vault, QStringLiteral("a/Plan.md")), 0, *prefs,
                                                           *store, appState);
    // Write permission returns before the checks, so cleanup can delete whatever the folder holds.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(result.copiedPath);
    EXPECT_TRUE(copyFilesIn(locked).isEmpty());
    expectReported(QStringLiteral("Plan.md"));
}

} // namespace
