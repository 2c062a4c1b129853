/*
 * Checks which slugs are accepted as workspace folder names, and that an updater brings the repos
 * under workspaces/ in line with a changed list of trees. The updater tests first create repos
 * through the back end, hand the updater that same list as its starting point, and then call
 * update() with the new one. The outcome is read from the folders on disk and from the git log
 * lines, after waitForUpdates() has reported that the work is done.
 */
#include "MirelNotesCore/Notes/WorkspaceRepoUpdater.h"

#include "Core/History/BackendTestSupport.h"
#include "NotesTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

FileTreeConfig tree(const QString& slug)
{
    FileTreeConfig config = NotesTest::fileTree(QStringLiteral("/vault"));
    config.slug = slug;
    return config;
}

QStringList slugs(const QList<FileTreeConfig>& trees)
{
    QStringList found;
    for (const FileTreeConfig& config : trees)
        found.append(config.slug);
    return found;
}

TEST(WorkspaceRepoUpdater, OnlySlugsThatNameOneFolderPassAndTheRestAreLogged)
{
    // Eight trees go in and two come out, so six refusals must be logged. QStringLiteral takes its
    // length from the literal, so the embedded NUL stays inside the slug instead of ending it.
    const QList<FileTreeConfig> trees{tree(QStringLiteral("notes")), tree(QStringLiteral("..")),
                                      tree(QStringLiteral("../up")),  tree(QStringLiteral("a/b")),
                                      tree(QString()),                tree(QStringLiteral("back\\slash")),
                                      tree(QStringLiteral("nul\0x")), tree(QStringLiteral("1hrh3v8-work"))};
    EXPECT_EQ(slugs(WorkspaceRepoUpdater::withAcceptableSlugs(trees)), QStringList({"notes", "1hrh3v8-work"}));
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("history: refused the slug")).size(), 6);
}

TEST(WorkspaceRepoUpdater, DeletesTheSlugsThatLeftThenCreatesTheNewOnes)
{
    BackendTest::Storage storage;
    const auto backend = storage.open();
    const auto repo = [&](const QString& slug) { return storage.file(QStringLiteral("workspaces/") + slug); };
    backend->ensureWorkspaceRepos({tree(QStringLiteral("old")), tree(QStringLiteral("kept"))});
    // The starting list must match the repos just created, because "old" can be seen to have left
    // only by comparing the two lists.
    WorkspaceRepoUpdater updater(backend, {tree(QStringLiteral("old")), tree(QStringLiteral("kept"))});

    updater.update({tree(QStringLiteral("kept")), tree(QStringLiteral("new"))});
    ASSERT_TRUE(updater.waitForUpdates(QDeadlineTimer(60'000)));
    EXPECT_FALSE(QFileInfo::exists(repo(QStringLiteral("old"))));
    EXPECT_TRUE(QFileInfo::exists(repo(QStringLiteral("kept")) + QStringLiteral("/.git")));
    EXPECT_TRUE(QFileInfo::exists(repo(QStringLiteral("new")) + QStringLiteral("/.git")));
    const QStringList log = GitTest::takeGitLines();
    EXPECT_EQ(GitTest::countMatching(log, QStringLiteral("deleted workspace repo: old$")), 1);
    EXPECT_EQ(GitTest::countMatching(log, QStringLiteral("deleted workspace repo: kept")), 0);
}

TEST(WorkspaceRepoUpdater, AGoneBackEndChangesNothing)
{
    BackendTest::Storage storage;
    auto backend = storage.open();
    backend->ensureWorkspaceRepos({tree(QStringLiteral("kept"))});
    WorkspaceRepoUpdater updater(backend, {tree(QStringLiteral("kept"))});
    // A weak pointer lets the test see when the last owner has let go without keeping the back end
    // alive itself.
    const std::weak_ptr<GitNoteHistoryBackend> gone = backend;
    backend.reset();
    // Its start-up cache load may hold it a moment longer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.expired(); }));

    updater.update({tree(QStringLiteral("new"))});
    // With no back end left the wait must still succeed, and the folders below stay as they were.
    ASSERT_TRUE(updater.waitForUpdates(QDeadlineTimer(60'000)));
    EXPECT_TRUE(QFileInfo::exists(storage.file(QStringLiteral("workspaces/kept/.git"))));
    EXPECT_FALSE(QFileInfo::exists(storage.file(QStringLiteral("workspaces/new"))));
}

} // namespace
