#include "MirelNotesCore/Notes/FileTreeWatcher.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "NotesTestSupport.h"
#include "Support/InotifyWatches.h"
#include "Support/Settle.h"
#include "Support/StoreTestFixture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

namespace {

using NotesTest::fileNames;
using NotesTest::fileTree;

using namespace std::chrono_literals;

constexpr auto watchDelay = 100ms;
constexpr int waitMs = 10'000;

// A store whose vault is the first tree, with a second tree outside the vault
// watched with real inotify.
class FileTreeWatcherTest : public StoreTestFixture {
protected:
    FileTreeWatcherTest()
        : StoreTestFixture(QStringLiteral("filetreewatcher"))
    {
    }

    void SetUp() override
    {
        vault.file(QStringLiteral("a.md"));
        work.file(QStringLiteral("w.md"));
        prefs->setFileTrees({fileTree(vault.root()), fileTree(work.root())});
        makeStore();
        watcher = std::make_unique<FileTreeWatcher>(store.get(), store->vaultURL(), folderWatches, watchDelay);
    }

    // Another process's shell command, run in `folder`.
    static void runElsewhere(const QString& folder, const QString& command)
    {
        QProcess shell;
        shell.setWorkingDirectory(folder);
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        ASSERT_TRUE(shell.waitForFinished(5000));
        ASSERT_EQ(shell.exitCode(), 0);
    }

    QStringList sectionNames(int index) const { return fileNames(store->treeSections().at(index).nodes); }

    TempVault work;
    std::unique_ptr<FileTreeWatcher> watcher;
};

TEST_F(FileTreeWatcherTest, RootsInsideTheVaultOrAnotherRootOrRepeatedAreNotWatchedAgain)
{
    struct Row {
        const char* name;
        QStringList roots;
        QStringList watched;
    };
    const QList<Row> rows{
        {"the vault and a folder in it", {"/v", "/v/sub"}, {}},
        {"outside the vault", {"/v", "/w"}, {"/w"}},
        {"the same folder twice", {"/w", "/w/"}, {"/w"}},
        {"nested, inner first", {"/w/inner", "/w"}, {"/w"}},
        {"a sibling with a longer name", {"/w", "/work"}, {"/w", "/work"}},
        {"no root", {""}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QList<FileTreeConfig> trees;
        for (const QString& root : row.roots)
            trees.append(fileTree(root));
        EXPECT_EQ(FileTreeWatcher::rootsToWatch(trees, QStringLiteral("/v")), row.watched);
    }
}

// A note made, changed, renamed and deleted by another program in a tree
// outside the vault reaches that tree's section, newest first.
TEST_F(FileTreeWatcherTest, OutsideChangesInATreeOutsideTheVaultReachItsSection)
{
    watcher->watch(prefs->fileTrees());
    ASSERT_EQ(watcher->watchedRoots(), QStringList{QDir::cleanPath(work.root())});
    runElsewhere(work.root(), QStringLiteral("mkdir -p deep && printf x > deep/new.md && touch -d '2001-01-01' w.md"
                                             " && printf y > z.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectionNames(1) == QStringList({"deep", "z.md", "w.md"}); }, waitMs))
        << sectionNames(1).join(u',').toStdString();
    EXPECT_EQ(fileNames(store->treeSections().at(1).nodes.first().children), QStringList{"new.md"});

    runElsewhere(work.root(), QStringLiteral("mv z.md renamed.md && rm -r deep"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectionNames(1) == QStringList({"renamed.md", "w.md"}); }, waitMs))
        << sectionNames(1).join(u',').toStdString();
}

// Two trees naming one folder (one through a link) both follow it, each
// under its own path; the link is watched once.
TEST_F(FileTreeWatcherTest, ATreeLinkedToAnotherTreesFolderFollowsItUnderItsOwnPath)
{
    TempVault links;
    const QString link = links.path(QStringLiteral("work-link"));
    ASSERT_TRUE(QFile::link(work.root(), link));
    prefs->setFileTrees({fileTree(vault.root()), fileTree(work.root()), fileTree(link)});
    makeStore();
    watcher = std::make_unique<FileTreeWatcher>(store.get(), store->vaultURL(), folderWatches, watchDelay);
    watcher->watch(prefs->fileTrees());
    EXPECT_EQ(watcher->watchedRoots().size(), 1);
    runElsewhere(work.root(), QStringLiteral("printf x > fresh.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return sectionNames(1).contains(QStringLiteral("fresh.md")) && sectionNames(2).contains(QStringLiteral("fresh.md"));
    }, waitMs));
    EXPECT_EQ(store->treeSections().at(2).nodes.first().url.toLocalFile().left(link.size()), link);
    QStringList listed;
    for (const RecentItem& item : store->recentItems(std::nullopt))
        listed.append(item.name);
    EXPECT_EQ(listed.count(QStringLiteral("fresh")), 1) << "a note reached twice is listed once";
}

// Two trees on one folder, its path written two ways: a change read there
// reaches both sections.
TEST_F(FileTreeWatcherTest, TreesOnOneFolderWrittenTwoWaysBothFollowIt)
{
    prefs->setFileTrees({fileTree(vault.root()), fileTree(work.root()), fileTree(work.root() + u'/')});
    makeStore();
    waitForTreeWalks();
    watcher = std::make_unique<FileTreeWatcher>(store.get(), store->vaultURL(), folderWatches, watchDelay);
    watcher->watch(prefs->fileTrees());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->isWalking(); }, waitMs));
    runElsewhere(work.root(), QStringLiteral("printf x > fresh.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectionNames(1).contains(QStringLiteral("fresh.md")); }, waitMs));
    MirelTest::settle({.waitForWorkers = true});
    EXPECT_EQ(sectionNames(2), sectionNames(1));
}

// A tree whose root is a link inside the vault or inside another tree is
// not covered by their watches, which enter no link: it is watched itself,
// and another program's note there reaches its section.
TEST_F(FileTreeWatcherTest, ATreeRootedAtALinkInsideAnotherTreeFollowsItsFolder)
{
    for (const TempVault* holder : {&vault, &work}) {
        SCOPED_TRACE(holder == &vault ? "a link in the vault" : "a link in another tree");
        TempVault far;
        far.file(QStringLiteral("old.md"));
        const QString link = holder->path(QStringLiteral("far-link"));
        ASSERT_TRUE(QFile::link(far.root(), link));
        prefs->setFileTrees({fileTree(vault.root()), fileTree(work.root()), fileTree(link)});
        makeStore();
        waitForTreeWalks();
        watcher = std::make_unique<FileTreeWatcher>(store.get(), store->vaultURL(), folderWatches, watchDelay);
        watcher->watch(prefs->fileTrees());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->isWalking(); }, waitMs));
        ASSERT_TRUE(sectionNames(2).contains(QStringLiteral("old.md")));
        runElsewhere(far.root(), QStringLiteral("printf x > new.md"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return sectionNames(2).contains(QStringLiteral("new.md")); }, waitMs))
            << sectionNames(2).join(u',').toStdString();
        watcher.reset();
        ASSERT_TRUE(QFile::remove(link));
    }
}

// A tree holding a link to "/" (and one out to another folder) is watched
// as the walks list it: its own real folders, never what the links lead to.
TEST_F(FileTreeWatcherTest, ATreeHoldingALinkToTheSystemRootWatchesOnlyItsOwnFolders)
{
    TempVault outside;
    outside.file(QStringLiteral("a/b/c/far.md"));
    work.file(QStringLiteral("sub/s.md"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), work.path(QStringLiteral("disk"))));
    ASSERT_TRUE(QFile::link(outside.root(), work.path(QStringLiteral("sub/out"))));
    const int before = MirelTest::inotifyWatchCount();

    watcher->watch(prefs->fileTrees());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->isWalking(); }, waitMs)) << "the walk below the tree did not end";
    EXPECT_EQ(MirelTest::inotifyWatchCount() - before, 2) << "the tree's root and sub, nothing a link leads to";

    runElsewhere(work.root(), QStringLiteral("printf x > sub/fresh.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QList<FileNode>& nodes = store->treeSections().at(1).nodes;
        return std::any_of(nodes.cbegin(), nodes.cend(), [](const FileNode& node) {
            return fileNames(node.children).contains(QStringLiteral("fresh.md"));
        });
    }, waitMs)) << "a change in the tree's own folder did not reach its section";
}

// A tree's folder removed and made again by another program is watched again:
// its section follows the disk, not only the database.
TEST_F(FileTreeWatcherTest, ATreeFolderRemovedAndMadeAgainFollowsTheDiskAgain)
{
    watcher->watch(prefs->fileTrees());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->isWalking(); }, waitMs));
    runElsewhere(vault.root(), QStringLiteral("rm -r '%1'").arg(work.root()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectionNames(1).isEmpty(); }, waitMs)) << "the removal was not seen";

    runElsewhere(vault.root(), QStringLiteral("mkdir -p '%1/later' && printf x > '%1/back.md'").arg(work.root()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectionNames(1) == QStringList({"later", "back.md"}); }, waitMs))
        << sectionNames(1).join(u',').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->isWalking(); }, waitMs));
    runElsewhere(work.root(), QStringLiteral("printf y > later/deeper.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return fileNames(store->treeSections().at(1).nodes.first().children) == QStringList{"deeper.md"};
    }, waitMs)) << "the folder made after the root came back is not watched";
}

// A tree whose folder is made only after the start (a drive mounted later,
// a folder another program makes) is watched once it is there: its section
// lists it, and changes below it keep reaching the section.
TEST_F(FileTreeWatcherTest, ATreeFolderMadeAfterTheStartIsWatchedOnceItIsThere)
{
    TempVault others;
    const QString later = others.path(QStringLiteral("later"));
    prefs->setFileTrees({fileTree(vault.root()), fileTree(work.root()), fileTree(later)});
    makeStore();
    watcher = std::make_unique<FileTreeWatcher>(store.get(), store->vaultURL(), folderWatches, watchDelay);
    watcher->watch(prefs->fileTrees());
    ASSERT_TRUE(sectionNames(2).isEmpty());

    runElsewhere(others.root(), QStringLiteral("mkdir -p later/sub && printf x > later/first.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectionNames(2) == QStringList({"sub", "first.md"}); }, waitMs))
        << "the folder made after the start is not listed: " << sectionNames(2).join(u',').toStdString();
    EXPECT_EQ(watcher->watchedRoots(), (QStringList{QDir::cleanPath(work.root()), later}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher->isWalking(); }, waitMs));
    runElsewhere(later, QStringLiteral("printf y > sub/deeper.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return fileNames(store->treeSections().at(2).nodes.first().children) == QStringList{"deeper.md"};
    }, waitMs)) << "the folder below the late root is not watched";
}

// Missing and unreadable roots are named, the others watched all the same.
TEST_F(FileTreeWatcherTest, MissingOrUnreadableRootsAreNamedAndTheRestIsWatched)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    TempVault others;
    const QString missing = others.path(QStringLiteral("missing"));
    const QString locked = others.path(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const QList<FileTreeConfig> trees{fileTree(vault.root()), fileTree(missing), fileTree(locked), fileTree(work.root())};
    QSignalSpy unreadable(watcher.get(), &FileTreeWatcher::unreadable);
    watcher->watch(trees);
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    ASSERT_EQ(unreadable.count(), 1);
    EXPECT_EQ(unreadable.first().first().toStringList(), (QStringList{missing, locked}));
    EXPECT_EQ(watcher->watchedRoots(), QStringList{QDir::cleanPath(work.root())});
}

} // namespace
