#include "MirelNotesCore/Notes/DirectoryScanner.h"
#include "MirelNotesCore/Notes/FileTreeWatcher.h"
#include "MirelNotesCore/Notes/FolderWalker.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/VaultWatcher.h"
#include "MirelNotesCore/Platform/AtomicFile.h"
#include "MirelNotesCore/Platform/StagedFile.h"

#include "HeldPool.h"
#include "NotesTestSupport.h"
#include "Support/Settle.h"
#include "Support/StoreTestFixture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <functional>

#include <sys/inotify.h>

#include <gtest/gtest.h>

namespace {

using NotesTest::fileTree;

using namespace std::chrono_literals;

constexpr int changedTreeFolders = 40;
constexpr int changedTreeNotesPerFolder = 50;
constexpr int changeWaitMs = 10'000;

QByteArray lostEventsRecord()
{
    inotify_event event{};
    event.wd = -1;
    event.mask = IN_Q_OVERFLOW;
    return QByteArray(reinterpret_cast<const char*>(&event), sizeof event);
}

void fillWithNotes(const TempVault& tree)
{
    for (int folder = 0; folder < changedTreeFolders; ++folder) {
        for (int note = 0; note < changedTreeNotesPerFolder; ++note) {
            const QString path = QStringLiteral("f%1/n%2.md").arg(folder, 2, 10, QLatin1Char('0')).arg(note);
            QDir().mkpath(QFileInfo(tree.path(path)).path());
            QFile file(tree.path(path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("# Note\n");
        }
    }
    QFile image(tree.path(QStringLiteral("f15/photo.png")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
}

// A store over a vault of 2,000 notes in 40 folders, and a file tree of as
// many outside it, both watched with real inotify as the application
// watches them; another program changes them.
class NoteStoreOutsideChangeTest : public StoreTestFixture {
protected:
    NoteStoreOutsideChangeTest()
        : StoreTestFixture(QStringLiteral("outsidechange"))
    {
    }

    void SetUp() override
    {
        fillWithNotes(vault);
        fillWithNotes(work);
        prefs->setFileTrees({fileTree(vault.root()), fileTree(work.root())});
        makeStore();
        vaultWatcher = std::make_unique<VaultWatcher>(store.get(), folderWatches, 100ms);
        ASSERT_TRUE(vaultWatcher->start(store->vaultURL()));
        treeWatcher = std::make_unique<FileTreeWatcher>(store.get(), store->vaultURL(), folderWatches, 100ms);
        treeWatcher->watch(prefs->fileTrees());
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !vaultWatcher->watcherForTesting().isWalking() && !treeWatcher->isWalking(); }, changeWaitMs))
            << "the folders were not all watched";
        MirelTest::settle({.waitForWorkers = true});
    }

    static void runElsewhere(const QString& folder, const QString& command)
    {
        QProcess shell;
        shell.setWorkingDirectory(folder);
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        ASSERT_TRUE(shell.waitForFinished(5000));
        ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    }

    DirectoryScanner scanner() const { return DirectoryScanner(prefs->folderScanSettings()); }

    // Both trees as a walk of each whole tree gives them now.
    bool matchesFullWalks() const
    {
        const std::optional<DirectoryScanner::FolderScan> walked = scanner().scanWithImages(fileUrl(vault.root()));
        const QList<TreeSection>& sections = store->treeSections();
        return walked && store->tree() == walked->nodes && store->imageIndex() == walked->images
            && sections.size() == 2 && sections.at(0).nodes == walked->nodes
            && sections.at(1).nodes == scanner().scan(fileUrl(work.root()));
    }

    TempVault work;
    std::unique_ptr<VaultWatcher> vaultWatcher;
    std::unique_ptr<FileTreeWatcher> treeWatcher;
};

// One outside change lists again only the folders that hold it (a walk of
// either tree lists all 41 of its folders), and the vault's tree, its image
// index and both sections end up as walks of the whole trees would make them.
// Lost events still walk the vault whole.
TEST_F(NoteStoreOutsideChangeTest, OneChangeListsOnlyItsFoldersAndEndsAsAFullWalk)
{
    struct Row {
        const char* name;
        const char* command;
        bool lostEvents;
        qint64 minListings;
        qint64 maxListings;
    };
    const QList<Row> rows{
        {"a note made", "printf '# New\\n' > f03/new.md", false, 1, 1},
        // A known file written again takes its new date without its folder
        // listed again, whether written in place or replaced by a save through
        // a hidden stage beside it; anything more in the folder lists it.
        {"a note changed", "printf 'more\\n' >> f03/n7.md", false, 0, 0},
        {"a note replaced by a save",
         "printf 'saved\\n' > f03/.n6.md.mirel-save-Ab12Cd && mv f03/.n6.md.mirel-save-Ab12Cd f03/n6.md", false, 0, 0},
        {"notes changed in two folders", "printf a >> f09/n1.md && printf b >> f09/n2.md && printf c >> f13/n3.md",
         false, 0, 0},
        {"a note changed as another is made beside it", "printf a >> f09/n4.md && printf b > f09/made.md", false, 1, 1},
        {"a note renamed over another", "mv f09/n5.md f09/n6.md", false, 1, 1},
        {"a note replaced by a folder", "rm f09/n7.md && mkdir f09/n7.md", false, 1, 2},
        {"a note removed", "rm f04/n8.md", false, 1, 1},
        {"a note renamed in its folder", "mv f05/n9.md f05/renamed.md", false, 1, 1},
        {"a note moved to another folder", "mv f06/n10.md f07/moved.md", false, 2, 2},
        {"a folder made with notes", "mkdir -p f08/new/deeper && printf a > f08/new/a.md && printf b > f08/new/deeper/b.md",
         false, 1, 4},
        {"a folder removed", "rm -r f10", false, 1, 1},
        {"a folder moved to another folder", "mv f11 f12/f11", false, 2, 3},
        {"an image added", "printf x > f14/picture.png", false, 1, 1},
        {"an image removed", "rm f15/photo.png", false, 1, 1},
    };
    for (const TempVault* tree : {&vault, &work}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (tree == &vault ? " in the vault" : " in a tree outside it"));
            // Sent for either tree: the vault's own section follows its tree.
            QSignalSpy published(store.get(), &NoteStore::treeSectionsChanged);
            const qint64 before = FolderWalker::listingCount();
            runElsewhere(tree->root(), QString::fromUtf8(row.command));
            ASSERT_TRUE(published.wait(changeWaitMs)) << "the change was not taken in";
            const qint64 listed = FolderWalker::listingCount() - before;
            EXPECT_GE(listed, row.minListings);
            EXPECT_LE(listed, row.maxListings);
            EXPECT_TRUE(QTest::qWaitFor([this] { return matchesFullWalks(); }, changeWaitMs))
                << "the trees differ from walks of the whole trees";
        }
    }
}

// The application's own saves of notes in a folder of 5,000 (another window,
// or a plug-in's page, writing one note again and again) take the new dates
// in without listing the folder; a note made beside them still lists it.
TEST_F(NoteStoreOutsideChangeTest, SavesOfKnownNotesInABigFolderListNothing)
{
    runElsewhere(vault.root(), QStringLiteral("mkdir big && cd big && seq 1 5000 | sed 's/$/.md/' | xargs touch"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return matchesFullWalks(); }, changeWaitMs)) << "the folder was not taken in";
    MirelTest::settle({.waitForWorkers = true});
    const QString note = vault.path(QStringLiteral("big/17.md"));
    struct Row {
        const char* name;
        std::function<void()> write;
        qint64 listings;
    };
    const QList<Row> rows{
        {"written in place",
         [&note] {
             QFile file(note);
             ASSERT_TRUE(file.open(QIODevice::Append));
             ASSERT_EQ(file.write("more\n"), 5);
         },
         0},
        {"saved through a staged file", [&note] { ASSERT_FALSE(AtomicFile::write(note, "saved\n")); }, 0},
        {"saved by exchange with a staged file",
         [&note] {
             StagedFile staged(note);
             ASSERT_FALSE(staged.write("exchanged\n"));
             ASSERT_EQ(staged.exchangeWithTarget().status, StagedFile::MoveStatus::moved);
         },
         0},
        {"a note made beside it",
         [this] { ASSERT_FALSE(AtomicFile::createNew(vault.path(QStringLiteral("big/made.md")), "new\n")); }, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QSignalSpy published(store.get(), &NoteStore::treeChanged);
        const qint64 before = FolderWalker::listingCount();
        row.write();
        ASSERT_TRUE(published.wait(changeWaitMs)) << "the change was not taken in";
        EXPECT_EQ(FolderWalker::listingCount() - before, row.listings);
        EXPECT_TRUE(QTest::qWaitFor([this] { return matchesFullWalks(); }, changeWaitMs))
            << "the trees differ from walks of the whole trees";
    }
}

TEST_F(NoteStoreOutsideChangeTest, LostEventsWalkTheWholeVault)
{
    QSignalSpy published(store.get(), &NoteStore::treeChanged);
    const qint64 before = FolderWalker::listingCount();
    runElsewhere(vault.root(), QStringLiteral("printf x > f13/lost.md"));
    vaultWatcher->watcherForTesting().handleEventsForTesting(lostEventsRecord());
    ASSERT_TRUE(published.wait(changeWaitMs)) << "the change was not taken in";
    EXPECT_GE(FolderWalker::listingCount() - before, changedTreeFolders);
    EXPECT_TRUE(QTest::qWaitFor([this] { return matchesFullWalks(); }, changeWaitMs))
        << "the trees differ from walks of the whole trees";
}

// Lost events under heavy churn walk the whole vault, seconds over a hundred
// thousand files: the walk goes to the pool, and until it lands the tree is
// what it was. A change seen meanwhile is not lost.
TEST_F(NoteStoreOutsideChangeTest, LostEventsWalkTheVaultOffTheWindowsThread)
{
    const QList<FileNode> before = store->tree();
    QSignalSpy published(store.get(), &NoteStore::treeChanged);
    QSignalSpy batches(&vaultWatcher->watcherForTesting(), &DirectoryWatcher::changed);
    runElsewhere(vault.root(), QStringLiteral("printf x > f13/lost.md"));
    HeldPool pool;
    ASSERT_TRUE(pool.isHeld()) << "every thread of the pool is held";
    vaultWatcher->watcherForTesting().handleEventsForTesting(lostEventsRecord());
    ASSERT_TRUE(QTest::qWaitFor(
        [&batches] {
            return std::ranges::any_of(batches, [](const QList<QVariant>& batch) { return batch.at(1).toBool(); });
        },
        changeWaitMs))
        << "the lost events were not delivered";
    MirelTest::settle();
    ASSERT_EQ(published.size(), 0) << "the vault was walked on the window's thread";
    EXPECT_TRUE(store->tree() == before) << "the tree changed before the walk could run";
    batches.clear();
    runElsewhere(vault.root(), QStringLiteral("printf y > f14/meanwhile.md"));
    ASSERT_TRUE(batches.wait(changeWaitMs)) << "the change made meanwhile was not reported";
    MirelTest::settle();
    EXPECT_EQ(published.size(), 0) << "the change was read on the window's thread";

    pool.release();
    ASSERT_TRUE(published.wait(changeWaitMs)) << "the walk did not land";
    EXPECT_TRUE(QTest::qWaitFor([this] { return matchesFullWalks(); }, changeWaitMs))
        << "the trees differ from walks of the whole trees";
}

bool holdsFile(const QList<FileNode>& nodes, const QUrl& url)
{
    return std::ranges::any_of(DirectoryScanner::allFiles(nodes),
                               [&url](const FileNode& file) { return file.url == url; });
}

// A change read while the store's own walk of the vault (after one of its
// operations) is taken in: the read listed the folder before the walk did,
// and its older listing must not take back what the walk found.
TEST_F(NoteStoreOutsideChangeTest, AReadOvertakenByTheStoresOwnWalkTakesNothingBack)
{
    const QUrl first = fileUrl(vault.path(QStringLiteral("f20/first.md")));
    const QUrl second = fileUrl(vault.path(QStringLiteral("f20/second.md")));
    QSignalSpy batches(&vaultWatcher->watcherForTesting(), &DirectoryWatcher::changed);
    runElsewhere(vault.root(), QStringLiteral("printf a > f20/first.md"));
    ASSERT_TRUE(batches.wait(changeWaitMs)) << "the first note was not reported";
    // The read of that batch has listed f20; its result waits for the event loop.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_FALSE(holdsFile(store->tree(), first)) << "the read was taken in before the walk";
    runElsewhere(vault.root(), QStringLiteral("printf b > f20/second.md"));
    store->rescan();
    ASSERT_TRUE(holdsFile(store->tree(), second));
    QList<bool> published;
    QObject::connect(store.get(), &NoteStore::treeChanged,
                     [&published, &second](const QList<FileNode>& tree) { published.append(holdsFile(tree, second)); });
    ASSERT_TRUE(batches.wait(changeWaitMs)) << "the second note was not reported";
    MirelTest::settle({.waitForWorkers = true});
    EXPECT_TRUE(holdsFile(store->tree(), first) && holdsFile(store->tree(), second));
    EXPECT_FALSE(published.contains(false)) << "a published tree lacked the note the walk had found";
    EXPECT_TRUE(QTest::qWaitFor([this] { return matchesFullWalks(); }, changeWaitMs))
        << "the trees differ from walks of the whole trees";
}

// A small file tree and a large one outside the vault; a Refresh walks both
// whole, the small one first, while another program writes into the small one.
class NoteStoreWalkUnderWayTest : public StoreTestFixture {
protected:
    NoteStoreWalkUnderWayTest()
        : StoreTestFixture(QStringLiteral("walkunderway"))
    {
    }

    void SetUp() override
    {
        QDir().mkpath(small.path(QStringLiteral("notes")));
        QProcess shell;
        shell.setWorkingDirectory(large.root());
        // Many entries make its walk take long after the small tree's.
        shell.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"), QStringLiteral("seq 1 30000 | sed 's/$/.md/' | xargs touch")});
        ASSERT_TRUE(shell.waitForFinished(60'000));
        ASSERT_EQ(shell.exitCode(), 0);
        prefs->setFileTrees({fileTree(vault.root()), fileTree(small.root()), fileTree(large.root())});
        makeStore();
        treeWatcher = std::make_unique<FileTreeWatcher>(store.get(), store->vaultURL(), folderWatches, 20ms);
        treeWatcher->watch(prefs->fileTrees());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !treeWatcher->isWalking(); }, changeWaitMs))
            << "the folders were not all watched";
        waitForTreeWalks();
        MirelTest::settle({.waitForWorkers = true});
    }

    TempVault small;
    TempVault large;
    std::unique_ptr<FileTreeWatcher> treeWatcher;
};

TEST_F(NoteStoreWalkUnderWayTest, AChangeMadeWhileItsTreeIsWalkedWholeStays)
{
    const QUrl note = fileUrl(small.path(QStringLiteral("notes/during.md")));
    const auto smallNodes = [this] { return store->treeSections().at(1).nodes; };
    store->refresh();
    QProcess shell;
    shell.setWorkingDirectory(small.root());
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf x > notes/during.md")});
    ASSERT_TRUE(shell.waitForFinished(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return holdsFile(smallNodes(), note); }, changeWaitMs))
        << "the note was not taken in";
    MirelTest::settle({.waitForWorkers = true});
    EXPECT_TRUE(holdsFile(smallNodes(), note)) << "the walk begun before the note took it back";
}

} // namespace
