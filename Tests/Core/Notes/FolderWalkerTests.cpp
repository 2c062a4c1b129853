#include "MirelNotesCore/Notes/FolderWalker.h"

#include "NotesTestSupport.h"
#include "Support/FolderLinkExchanger.h"
#include "Support/TempVault.h"

#include "Support/TestEnvironment.h"

#include "MirelNotesCore/Platform/LogStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QStringList namesOf(const QList<FolderWalker::Entry>& entries)
{
    QStringList names;
    for (const FolderWalker::Entry& entry : entries)
        names.append(entry.name + (entry.isDirectory ? QStringLiteral("/") : QString()));
    names.sort();
    return names;
}

// Every path the walk visits, relative to the root, in visiting order.
QStringList walked(const TempVault& vault)
{
    QStringList paths;
    const bool opened = FolderWalker::forEach(vault.root(), FolderWalker::Dates::skip,
                                              [&](const FolderWalker::Entry& entry) {
        paths.append(entry.path.mid(vault.root().size() + 1));
        return true;
    });
    EXPECT_TRUE(opened);
    return paths;
}

TEST(FolderWalker, ListsVisibleEntriesAndFollowsLinks)
{
    TempVault vault;
    vault.file(QStringLiteral("note.md"), 5);
    vault.file(QStringLiteral(".hidden.md"));
    vault.folder(QStringLiteral(".git/objects"));
    vault.folder(QStringLiteral("sub"));
    TempVault elsewhere;
    elsewhere.file(QStringLiteral("far.md"));
    vault.link(QStringLiteral("linked"), elsewhere.root());
    vault.link(QStringLiteral("dangling.md"), vault.path(QStringLiteral("missing")));
    ASSERT_EQ(mkfifo(QFile::encodeName(vault.path(QStringLiteral("pipe.md"))).constData(), 0600), 0);

    const std::optional<FolderWalker::Folder> root = FolderWalker::open(vault.root());
    ASSERT_TRUE(root);
    const QList<FolderWalker::Entry> entries = FolderWalker::entries(*root, FolderWalker::Dates::read);
    // The dangling link cannot be read: it counts as a file without a date.
    EXPECT_EQ(namesOf(entries), QStringList({QStringLiteral("dangling.md"), QStringLiteral("linked/"),
                                             QStringLiteral("note.md"), QStringLiteral("sub/")}));
    for (const FolderWalker::Entry& entry : entries) {
        EXPECT_EQ(entry.path, vault.path(entry.name));
        if (entry.name == u"note.md") {
            EXPECT_EQ(entry.modifiedMSecs, TempVault::at(5).toMSecsSinceEpoch());
        }
        if (entry.name == u"dangling.md") {
            EXPECT_FALSE(entry.modifiedMSecs);
        }
    }
    for (const FolderWalker::Entry& entry : FolderWalker::entries(*root, FolderWalker::Dates::skip))
        EXPECT_FALSE(entry.modifiedMSecs) << entry.name.toStdString();
    EXPECT_EQ(walked(vault).size(), 5); // linked/far.md included
}

TEST(FolderWalker, VisitsDepthFirstWithEachFolderBeforeItsContent)
{
    TempVault vault;
    vault.file(QStringLiteral("a/b/c.md"));
    vault.file(QStringLiteral("a/d.md"));
    // The listing order of a's two entries is the file system's; either way a
    // folder's content follows it at once.
    const QStringList bFirst{QStringLiteral("a"), QStringLiteral("a/b"), QStringLiteral("a/b/c.md"),
                             QStringLiteral("a/d.md")};
    const QStringList dFirst{QStringLiteral("a"), QStringLiteral("a/d.md"), QStringLiteral("a/b"),
                             QStringLiteral("a/b/c.md")};
    const QStringList paths = walked(vault);
    EXPECT_TRUE(paths == bFirst || paths == dFirst) << paths.join(u',').toStdString();
}

TEST(FolderWalker, ALinkToAnAncestorEndsTheWalkThere)
{
    TempVault vault;
    vault.file(QStringLiteral("a/note.md"));
    vault.link(QStringLiteral("a/loop"), QStringLiteral(".."));
    vault.link(QStringLiteral("a/self"), QStringLiteral("."));
    vault.link(QStringLiteral("root"), vault.root());

    QStringList paths = walked(vault);
    paths.sort();
    EXPECT_EQ(paths, QStringList({QStringLiteral("a"), QStringLiteral("a/loop"), QStringLiteral("a/note.md"),
                                  QStringLiteral("a/self"), QStringLiteral("root")}));

    const std::optional<FolderWalker::Folder> root = FolderWalker::open(vault.root());
    ASSERT_TRUE(root);
    for (const FolderWalker::Entry& entry : FolderWalker::entries(*root, FolderWalker::Dates::skip)) {
        if (entry.name == u"root") {
            EXPECT_TRUE(entry.isDirectory); // shown as a folder, never entered
            EXPECT_FALSE(FolderWalker::descend(*root, entry));
        }
    }
}

TEST(FolderWalker, TwoFoldersLinkedToEachOtherEndWhereTheyMeetAgain)
{
    TempVault vault;
    vault.file(QStringLiteral("a/x.md"));
    vault.file(QStringLiteral("b/y.md"));
    vault.link(QStringLiteral("a/toB"), QStringLiteral("../b"));
    vault.link(QStringLiteral("b/toA"), QStringLiteral("../a"));
    QStringList paths = walked(vault);
    paths.sort();
    EXPECT_EQ(paths, QStringList({"a", "a/toB", "a/toB/toA", "a/toB/y.md", "a/x.md", "b", "b/toA", "b/toA/toB",
                                  "b/toA/x.md", "b/y.md"}));
}

// Entries of the file system's root folder carry a single separator: a doubled
// one would name a host once the path is a file URL.
TEST(FolderWalker, EntriesOfTheRootFolderHaveSingleSeparators)
{
    const std::optional<FolderWalker::Folder> root = FolderWalker::open(QStringLiteral("/"));
    ASSERT_TRUE(root);
    const QList<FolderWalker::Entry> entries = FolderWalker::entries(*root, FolderWalker::Dates::skip);
    ASSERT_FALSE(entries.isEmpty());
    for (const FolderWalker::Entry& entry : entries) {
        EXPECT_EQ(entry.path, u'/' + entry.name);
        EXPECT_EQ(QUrl::fromLocalFile(entry.path).toLocalFile(), entry.path);
    }
}

// A tree holds every entry's path for as long as the file is there: each is
// sized to its text, whatever the folder's path ends with.
TEST(FolderWalker, EntryPathsHoldNoSpareRoom)
{
    TempVault vault;
    vault.file(QStringLiteral("a-rather-long-note-name-for-a-note.md"));
    vault.file(QStringLiteral("sub/folder/nested-note.md"));
    for (const QString& folder : {vault.root(), vault.root() + u'/', vault.path(QStringLiteral("sub/folder"))}) {
        const std::optional<FolderWalker::Folder> opened = FolderWalker::open(folder);
        ASSERT_TRUE(opened) << folder.toStdString();
        const QList<FolderWalker::Entry> entries = FolderWalker::entries(*opened, FolderWalker::Dates::skip);
        ASSERT_FALSE(entries.isEmpty()) << folder.toStdString();
        for (const FolderWalker::Entry& entry : entries)
            EXPECT_EQ(entry.path.capacity(), entry.path.size()) << entry.path.toStdString();
    }
}

TEST(FolderWalker, ALinkIntoASiblingBranchIsFollowed)
{
    TempVault vault;
    vault.file(QStringLiteral("a/x.md"));
    vault.link(QStringLiteral("b"), vault.path(QStringLiteral("a")));
    QStringList paths = walked(vault);
    paths.sort();
    EXPECT_EQ(paths, QStringList({QStringLiteral("a"), QStringLiteral("a/x.md"), QStringLiteral("b"),
                                  QStringLiteral("b/x.md")}));
}

TEST(FolderWalker, SkipsNamesThatAreNotUtf8AndLogsEachOnce)
{
    TempVault vault;
    vault.file(QStringLiteral("good.md"));
    // Two names that decode to the same text, each its own entry.
    for (const char* bad : {"/bad\xff.md", "/bad\xfe.md"}) {
        const int fd = ::open((QFile::encodeName(vault.root()) + bad).constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    vault.file(QStringLiteral("line\nbreak.md"));

    QStringList first = walked(vault);
    first.sort();
    EXPECT_EQ(first, QStringList({QStringLiteral("good.md"), QStringLiteral("line\nbreak.md")}));
    EXPECT_EQ(walked(vault).size(), 2);
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("Skipped an entry whose name is not valid UTF-8")).size(), 2);
}

// Pipes, sockets and links to devices are never listed: each is logged once
// with the reason, however often it is listed, and a folder full of them
// logs a bounded number of lines.
TEST(FolderWalker, SpecialEntriesAreLeftOutAndLoggedOnceWithoutAFlood)
{
    TempVault vault;
    vault.file(QStringLiteral("good.md"));
    ASSERT_EQ(mkfifo(QFile::encodeName(vault.path(QStringLiteral("pipe.md"))).constData(), 0600), 0);
    vault.link(QStringLiteral("device.md"), QStringLiteral("/dev/null"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(vault.path(QStringLiteral("socket.md")));
    ASSERT_LT(size_t(socketPath.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);

    for (int walk = 0; walk < 2; ++walk)
        EXPECT_EQ(walked(vault), QStringList{QStringLiteral("good.md")});
    ::close(listener);
    struct Case {
        const char* name;
        const char* reason;
    };
    for (const Case& c : {Case{"pipe.md", "it is a pipe"}, Case{"device.md", "it leads to a device"},
                          Case{"socket.md", "it is a socket"}}) {
        const QString line = QStringLiteral("Left out %1: %2").arg(vault.path(QString::fromUtf8(c.name)),
                                                                   QString::fromUtf8(c.reason));
        EXPECT_EQ(NotesTest::logLines(line).size(), 1) << c.name;
    }

    TempVault crowded;
    const int pipes = 200;
    for (int pipe = 0; pipe < pipes; ++pipe)
        ASSERT_EQ(mkfifo(QFile::encodeName(crowded.path(QStringLiteral("p%1").arg(pipe))).constData(), 0600), 0);
    EXPECT_TRUE(walked(crowded).isEmpty());
    EXPECT_LT(NotesTest::logLines(QStringLiteral("Left out ") + crowded.root()).size(), pipes / 2);
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("More entries of folder listings")).size(), 1);
}

TEST(FolderWalker, AFolderThatCannotBeListedHasNoEntries)
{
    TempVault vault;
    vault.file(QStringLiteral("gone/a.md"));
    vault.file(QStringLiteral("plain.md"));
    const std::optional<FolderWalker::Folder> gone = FolderWalker::open(vault.path(QStringLiteral("gone")));
    ASSERT_TRUE(gone);
    ASSERT_TRUE(QDir(vault.path(QStringLiteral("gone"))).removeRecursively());
    EXPECT_TRUE(FolderWalker::entries(*gone, FolderWalker::Dates::read).isEmpty());
    EXPECT_FALSE(FolderWalker::open(vault.path(QStringLiteral("gone"))));
    EXPECT_FALSE(FolderWalker::open(vault.path(QStringLiteral("plain.md"))));
    EXPECT_FALSE(FolderWalker::forEach(vault.path(QStringLiteral("gone")), FolderWalker::Dates::skip,
                                       [](const FolderWalker::Entry&) { return true; }));
}

TEST(FolderWalker, AnUnreadableFolderHasNoEntriesAndIsLoggedOnce)
{
    if (MirelTest::rerunUnprivileged()) // root reads every folder
        return;
    TempVault vault;
    vault.file(QStringLiteral("locked/a.md"));
    const QString locked = vault.path(QStringLiteral("locked"));
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0), 0);
    const std::optional<FolderWalker::Folder> folder = FolderWalker::open(locked);
    ASSERT_TRUE(folder);
    // Every rescan lists it again; the log says why it shows nothing, once.
    for (int listing = 0; listing < 2; ++listing)
        EXPECT_TRUE(FolderWalker::entries(*folder, FolderWalker::Dates::read).isEmpty());
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("Cannot list the folder ") + locked + QStringLiteral(": ")).size(), 1);
    chmod(QFile::encodeName(locked).constData(), 0700);
}

// Two links per level to the next level's folder: the tree would grow as
// 2^depth if every link were entered; each folder reached through a link is
// listed once.
TEST(FolderWalker, FoldersReachedByManyLinksAreEnteredOnce)
{
    constexpr int depth = 14;
    TempVault vault;
    TempVault levels;
    for (int level = 0; level <= depth; ++level) {
        const QString folder = QStringLiteral("d%1").arg(level);
        levels.file(folder + QStringLiteral("/note.md"));
        if (level < depth) {
            const QString next = levels.path(QStringLiteral("d%1").arg(level + 1));
            levels.link(folder + QStringLiteral("/a"), next);
            levels.link(folder + QStringLiteral("/b"), next);
        }
    }
    vault.link(QStringLiteral("start"), levels.path(QStringLiteral("d0")));
    const QStringList paths = walked(vault);
    // "start", then per level its note and two links, one of them entered.
    EXPECT_EQ(paths.size(), 1 + 3 * (depth + 1) - 2) << paths.size();
    EXPECT_EQ(paths.filter(QStringLiteral("note.md")).size(), depth + 1);
}

TEST(FolderWalker, AWalkStopsAtItsEntryCapAndLogsIt)
{
    TempVault vault;
    for (int i = 0; i < 6; ++i)
        vault.file(QStringLiteral("sub/n%1.md").arg(i));
    QCoreApplication::processEvents();
    LogStore::shared().clear();
    // Every rescan of a tree meets its cap again: the line comes once.
    for (const qsizetype cap : {qsizetype(4), qsizetype(4), qsizetype(100)}) {
        qsizetype visited = 0;
        ASSERT_TRUE(FolderWalker::forEach(vault.root(), FolderWalker::Dates::skip,
                                          [&visited](const FolderWalker::Entry&) {
            ++visited;
            return true;
        }, cap));
        EXPECT_EQ(visited, std::min<qsizetype>(cap, 7)) << cap;
    }
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("Stopped listing ") + vault.root() + QStringLiteral(" after 4 entries"))
                  .size(),
              1);
}

// A tree that is the system's process tree lists its own entries only (as
// the watcher watches only that folder), logged once however often it is
// walked; walked in full it holds a start for seconds.
TEST(FolderWalker, ATreeRootedInTheSystemsOwnTreesListsOnlyItsRoot)
{
    QCoreApplication::processEvents();
    LogStore::shared().clear();
    for (int walk = 0; walk < 2; ++walk) {
        QStringList deeper;
        ASSERT_TRUE(FolderWalker::forEach(QStringLiteral("/proc"), FolderWalker::Dates::skip,
                                          [&deeper](const FolderWalker::Entry& entry) {
            if (entry.path.count(u'/') > 2)
                deeper.append(entry.path);
            return true;
        }, 20'000));
        EXPECT_EQ(deeper.size(), 0) << "entered below /proc, e.g. " << deeper.value(0).toStdString();
    }
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("Listing only the folder /proc itself")).size(), 1);
}

// Runs only inside the child process that the next test starts: a walk that
// went into "/" would not end in any useful time.
TEST(FolderWalkerChild, LinksToTheSystemAreShownButNeverEntered)
{
    if (qEnvironmentVariableIsEmpty("MIREL_TEST_SYSTEM_LINKS"))
        GTEST_SKIP() << "runs as a child of FolderWalker.LinksToTheSystemAreNotFollowed";
    TempVault vault;
    vault.file(QStringLiteral("note.md"));
    const QStringList targets{QStringLiteral("/"), QStringLiteral("/proc"), QStringLiteral("/sys"),
                              QStringLiteral("/dev"), QStringLiteral("/dev/shm")};
    QStringList expected{QStringLiteral("note.md")};
    for (qsizetype i = 0; i < targets.size(); ++i) {
        if (!QFileInfo(targets[i]).isDir())
            continue;
        vault.link(QStringLiteral("link%1").arg(i), targets[i]);
        expected.append(QStringLiteral("link%1").arg(i));
    }
    QStringList paths = walked(vault);
    paths.sort();
    expected.sort();
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("Not following the link ")).size(), expected.size() - 1);
}

TEST(FolderWalker, LinksToTheSystemAreNotFollowed)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MIREL_TEST_SYSTEM_LINKS"), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=FolderWalkerChild.LinksToTheSystemAreShownButNeverEntered")});
    const bool finished = child.waitForFinished(120'000);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    const QByteArray output = child.readAllStandardOutput();
    ASSERT_TRUE(finished) << "the walk did not end";
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Another program exchanges a folder of the tree with a link to a folder
// elsewhere, over and over, while the tree is walked without entering links:
// each walk lists the folder's own entries or none, never the other folder's.
TEST(FolderWalker, AFolderSwappedForALinkOutsideNeverListsTheOutsideEntries)
{
    TempVault vault;
    TempVault outside;
    vault.folder(QStringLiteral("swapdir"));
    vault.file(QStringLiteral("swapdir/inside.md"));
    outside.file(QStringLiteral("outside-secret.md"));
    vault.link(QStringLiteral(".swap-spare"), outside.root());
    QStringList leaked;
    qsizetype insideSeen = 0;
    constexpr int walks = 4000;
    {
        const FolderLinkExchanger exchanger(vault.path(QStringLiteral("swapdir")),
                                            vault.path(QStringLiteral(".swap-spare")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return exchanger.swaps() > 0; }, 10000));
        for (int walk = 0; walk < walks; ++walk) {
            FolderWalker::forEach(vault.root(), FolderWalker::Dates::skip, [&](const FolderWalker::Entry& entry) {
                if (entry.name == u"outside-secret.md")
                    leaked.append(entry.path);
                insideSeen += entry.name == u"inside.md" ? 1 : 0;
                return entry.isDirectory && !entry.isLink;
            });
        }
    }
    EXPECT_TRUE(leaked.isEmpty()) << leaked.size() << " of " << walks << " walks listed " << leaked.first().toStdString();
    EXPECT_GT(insideSeen, 0) << "the folder's own entries were never listed";
}

} // namespace
