/*
 * Checks which folders the navigator has watched and when the watcher behind it is kept, replaced
 * or dropped. Workspaces and their file trees are written into the preferences,
 * NavigatorFolderWatch derives a list of root paths from them, and start() acts on that list as it
 * stands at the call. The outcome is read from the watcher's pointer and from the shared log, so
 * the tests that read the log clear it before their first start().
 */
#include "MirelNotes/Navigator/NavigatorFolderWatch.h"
#include "MirelNotesCore/Navigator/FolderWatcher.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An inactive entry still gets a file tree, so the active flag alone decides whether its path is
// left out.
struct WatchRoot {
    QString path; // empty: the workspace has no root
    bool active = true;
};

// Replaces both lists in the preferences. Two roots with the same path become two trees with
// different ids, which is how a repeated folder reaches the code under test.
void setWatchRoots(AppPreferences& prefs, const QList<WatchRoot>& roots)
{
    QList<FileTreeConfig> trees;
    QList<WorkspaceConfig> workspaces;
    for (const WatchRoot& root : roots) {
        WorkspaceConfig workspace = WorkspaceConfig::makeDefault(workspaces.size());
        workspace.isActive = root.active;
        if (!root.path.isEmpty()) {
            FileTreeConfig tree;
            tree.id = QUuid::createUuid();
            tree.rootPath = root.path;
            trees.append(tree);
            workspace.fileTreeID = tree.id;
        }
        workspaces.append(workspace);
    }
    // The trees go in first, so the ids the workspaces carry can be resolved as soon as the
    // workspaces are set.
    prefs.setFileTrees(trees);
    prefs.setWorkspaces(workspaces);
}

QStringList watchLogLines()
{
    MirelTest::settle({});
    QStringList lines;
    for (const LogEntry& entry : LogStore::shared().entries()) {
        // The log store is shared with the rest of the process, so other entries are filtered out
        // before whole lists of lines are compared.
        if (entry.category == QLatin1String("fileIO") && entry.message.startsWith(QLatin1String("FolderWatcher")))
            lines.append(entry.message);
    }
    return lines;
}

TEST(NavigatorFolderWatch, WatchesEachActiveResolvedRootOnce)
{
    AppPreferences prefs(MirelTest::settings(), QStringLiteral("NavigatorFolderWatch"));
    // Each pair holds the workspaces and the paths expected in their order. A workspace that is
    // inactive or has no root adds nothing, and a path used twice appears once.
    const QList<std::pair<QList<WatchRoot>, QStringList>> cases = {
        {{{"/a/Notes"}, {"/b/Work"}}, {"/a/Notes", "/b/Work"}},
        {{{"/a/Notes"}, {"/b/Work", false}}, {"/a/Notes"}},
        {{{""}, {"/b/Work"}}, {"/b/Work"}},
        {{{"/a/Notes"}, {"/a/Notes"}}, {"/a/Notes"}},
        {{{"/a/Notes", false}}, {}},
    };
    for (const auto& [roots, expected] : cases) {
        setWatchRoots(prefs, roots);
        EXPECT_EQ(NavigatorFolderWatch::roots(prefs), expected);
    }
    // The first occurrence keeps its place and the later one is dropped.
    EXPECT_EQ(NavigatorFolderWatch::withoutRepeats({"/x/a", "/x/b", "/x/a"}), QStringList({"/x/a", "/x/b"}));
    EXPECT_EQ(NavigatorFolderWatch::describe({"/x/a", "/b"}), QStringLiteral("x/a, b"));
}

TEST(NavigatorFolderWatch, KeepsTheWatcherUntilTheRootsChangeAndLogsEachStep)
{
    QTemporaryDir notes(QDir::tempPath() + QStringLiteral("/Notes-XXXXXX"));
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/Work-XXXXXX"));
    AppPreferences prefs(MirelTest::settings(), QStringLiteral("NavigatorFolderWatchLog"));
    // Two workspaces on one folder must be logged as "1 path(s)".
    setWatchRoots(prefs, {{notes.path()}, {notes.path()}});
    QList<QStringList> reports;
    NavigatorFolderWatch watch(prefs, [&reports](const QStringList& paths) { reports.append(paths); });
    LogStore::shared().clear();

    watch.start();
    // Kept to compare addresses, which tells whether the second start() left the same object in
    // place.
    const FolderWatcher* first = watch.watcher();
    ASSERT_NE(first, nullptr);
    const QString notesName = QFileInfo(notes.path()).fileName();
    EXPECT_EQ(watchLogLines(), QStringList{QStringLiteral("FolderWatcher: starting — 1 path(s): ") + notesName});

    watch.start();
    EXPECT_EQ(watch.watcher(), first) << "same roots: the watcher goes on";
    EXPECT_EQ(watchLogLines().size(), 1);

    setWatchRoots(prefs, {{notes.path()}, {work.path()}});
    watch.start();
    EXPECT_EQ(watchLogLines(), (QStringList{QStringLiteral("FolderWatcher: starting — 1 path(s): ") + notesName,
                                            QStringLiteral("FolderWatcher: stopping (restart)"),
                                            QStringLiteral("FolderWatcher: starting — 2 path(s): ") + notesName
                                                + QStringLiteral(", ") + QFileInfo(work.path()).fileName()}));

    // The only workspace is inactive, so the list of roots is empty and start() must leave no
    // watcher at all.
    setWatchRoots(prefs, {{notes.path(), false}});
    watch.start();
    EXPECT_EQ(watch.watcher(), nullptr) << "nothing left to watch";
}

// A root that cannot be watched is told once, however often the navigator
// shows, and again only after it could be watched in between.
TEST(NavigatorFolderWatch, AnUnwatchableRootIsToldOnceAcrossShows)
{
    QTemporaryDir parent;
    const QString missing = parent.filePath(QStringLiteral("Gone"));
    AppPreferences prefs(MirelTest::settings(), QStringLiteral("NavigatorFolderWatchUnwatchable"));
    setWatchRoots(prefs, {{missing}});
    NavigatorFolderWatch watch(prefs, [](const QStringList&) {});
    LogStore::shared().clear();
    // Counts over the whole log since it was cleared, so the result is cumulative: 1 after the
    // first part and 2 at the end.
    const auto warnings = [] {
        MirelTest::settle({});
        int count = 0;
        for (const LogEntry& entry : LogStore::shared().entries())
            count += entry.level == LogEntry::Level::warning && entry.message.contains(QLatin1String("cannot watch"));
        return count;
    };
    // The watch has to remember across stop() that it has already told of this root, or three
    // shows would give three warnings.
    for (int show = 0; show < 3; ++show) {
        watch.start();
        watch.stop();
    }
    EXPECT_EQ(warnings(), 1) << "told at the first show only";

    // One start on the existing folder is what ends the silence. The folder is removed after
    // stop(), so the next warning can come only from the last start().
    ASSERT_TRUE(QDir().mkpath(missing));
    watch.start();
    watch.stop();
    ASSERT_TRUE(QDir(missing).removeRecursively());
    watch.start();
    EXPECT_EQ(warnings(), 2) << "gone again after it was watched: told again";
}

} // namespace
