#include "MirelNotes/Ui/AppServices.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/FolderWalker.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/VaultWatcher.h"
#include "MirelNotesCore/Platform/DirectoryWatcher.h"
#include "MirelNotesCore/Platform/LogStore.h"

#include "Support/App/ShadeRig.h"
#include "Support/InotifyWatches.h"
#include "Support/Settle.h"
#include "Support/TempVault.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/inotify.h>

#include <algorithm>

namespace {

constexpr int waitMs = 20'000;
constexpr int vaultFolders = 4; // the root, a, a/b, c
constexpr int outsideFolders = 2; // its root and d

QByteArray lostEventsRecord()
{
    inotify_event event{};
    event.wd = -1;
    event.mask = IN_Q_OVERFLOW;
    return QByteArray(reinterpret_cast<const char*>(&event), sizeof event);
}

qsizetype vaultWalksLogged()
{
    const QList<LogEntry> entries = LogStore::shared().entries();
    return std::ranges::count_if(entries,
                                 [](const LogEntry& entry) { return entry.message.startsWith(QStringLiteral("rescan: ")); });
}

bool holdsNote(const QList<FileNode>& nodes, const QString& name)
{
    return std::ranges::any_of(nodes, [&name](const FileNode& node) { return node.name == name; });
}

// The application's vault session over a vault of four folders, with default
// settings (the vault its one file tree), and a file tree outside it.
class AppServicesTest : public ::testing::Test, protected ShadeRig<TempVault> {
protected:
    void SetUp() override
    {
        vault.file(QStringLiteral("a/b/note.md"));
        vault.folder(QStringLiteral("c"));
        outside.file(QStringLiteral("d/far.md"));
        makePrefs(QStringLiteral("appservices.tests."));
    }

    void TearDown() override { closeShade(); }

    // A session whose first walks and first index have landed and whose
    // folders are all watched.
    AppServices& startSession()
    {
        AppServices& session = openSession();
        MarkdownDB& db = session.markdownDB();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !db.isIndexing() && !db.isWalking(); }, waitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !session.vaultWatcher().watcherForTesting().isWalking(); }, waitMs));
        MirelTest::waitForTreeWalks(session.noteStore());
        return session;
    }

    void addOutsideTree()
    {
        prefs->setFileTrees(prefs->fileTrees()
                            + QList{FileTreeConfig::make(QUuid::createUuid(), outside.root(), std::nullopt, false, true)});
    }

    TempVault outside;
};

// The note store and the pages' index both follow the vault and the trees
// outside it; each folder costs one inotify watch, as the kernel counts them
// (besides the open note's own watch of its file, if a note is open).
TEST_F(AppServicesTest, EachFolderIsWatchedOnce)
{
    struct Row {
        const char* name;
        bool withOutsideTree;
        int folders;
    };
    for (const Row& row : {Row{"default settings", false, vaultFolders},
                           Row{"a tree outside the vault", true, vaultFolders + outsideFolders}}) {
        SCOPED_TRACE(row.name);
        if (row.withOutsideTree)
            addOutsideTree();
        const int before = MirelTest::inotifyWatchCount();
        startSession();
        const int added = MirelTest::inotifyWatchCount() - before;
        EXPECT_GE(added, row.folders);
        EXPECT_LE(added, row.folders + 1);
        closeShade();
    }
}

// Another program's notes, in the vault and in a tree outside it, reach
// both the store's trees and the pages' index.
TEST_F(AppServicesTest, AnOutsideChangeReachesTheTreesAndTheIndex)
{
    addOutsideTree();
    AppServices& session = startSession();
    NoteStore& store = session.noteStore();
    MarkdownDB& db = session.markdownDB();
    const QString inVault = vault.path(QStringLiteral("fresh.md"));
    const QString inTree = outside.path(QStringLiteral("far fresh.md"));
    for (const QString& path : {inVault, inTree}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# Fresh\n");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return holdsNote(store.tree(), QStringLiteral("fresh")); }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return store.treeSections().size() == 2 && holdsNote(store.treeSections().at(1).nodes, QStringLiteral("far fresh"));
    }, waitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return db.documents().contains(fileUrl(inVault)) && db.documents().contains(fileUrl(inTree)); }, waitMs));
}

// Lost events in the vault's watch have both the store and the index walk
// the whole vault again (each lists every folder), though nothing else changed.
TEST_F(AppServicesTest, LostEventsHaveTheStoreAndTheIndexWalkAgain)
{
    AppServices& session = startSession();
    // The start's own rescans have run.
    session.markdownDB().waitForRescanForTesting();
    MirelTest::settle({.waitForWorkers = true});
    const qsizetype walksBefore = vaultWalksLogged();
    const qint64 listingsBefore = FolderWalker::listingCount();
    session.vaultWatcher().watcherForTesting().handleEventsForTesting(lostEventsRecord());
    EXPECT_TRUE(QTest::qWaitFor([&] { return vaultWalksLogged() > walksBefore; }, waitMs)) << "the store did not walk";
    EXPECT_TRUE(QTest::qWaitFor([&] { return FolderWalker::listingCount() - listingsBefore >= 2 * vaultFolders; }, waitMs))
        << "the store and the index did not both walk the vault: " << FolderWalker::listingCount() - listingsBefore
        << " folders listed";
}

} // namespace
