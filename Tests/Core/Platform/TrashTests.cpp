/*
 * Checks what becomes of files, folders and links that are moved to the trash or removed for good,
 * and what the log says about it. Each test starts with a small vault inside the test home and an
 * empty log, and some first delete the trash or put a file in its place. The outcome tells
 * trashed, removed, refused and failed apart; the tests then look at the disk to confirm it.
 * Permanent removal is the one action expected to leave log entries.
 */
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Platform/Trash.h"

#include "FileTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

#include <unistd.h>

namespace {

using FileTestSupport::show;
using FileTestSupport::write;
using FileTestSupport::read;

using Outcome = Trash::Result::Outcome;

// The test program gives every run its own home; the vault and a working
// folder live inside it, so nothing here touches the real trash.
class TrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = qEnvironmentVariable("HOME");
        // Has to come first: the tests delete the trash folder recursively, so they must stop at
        // once if HOME is not the one made for the run.
        ASSERT_TRUE(home.contains(QStringLiteral("mirel-test-home")));
        ASSERT_TRUE(vaultDir.isValid());
        ASSERT_TRUE(workDir.isValid());
        vault = vaultDir.path();
        // Anything written by mistake under a relative path would land in this empty folder, where
        // RefusedItemsStayWhereTheyAre looks for it.
        ASSERT_TRUE(QDir::setCurrent(workDir.path()));
        trash = Trash::homeTrashPath();
        write(vault + QStringLiteral("/Outside/kept.md"), "outside");
        // A link to a folder with content: trashing or removing it must take the link and leave
        // "kept.md" alone.
        ASSERT_TRUE(QFile::link(vault + QStringLiteral("/Outside"), vault + QStringLiteral("/Shortcut")));
        write(vault + QStringLiteral("/a.md"), "# A\n");
        write(vault + QStringLiteral("/Folder/sub/c.md"), "# C\n");
        // The store is shared by the whole process, so entries from an earlier test would
        // otherwise be counted.
        LogStore::shared().clear();
    }

    // A file where the trash folder belongs: no trash can be made there.
    void blockTrash()
    {
        // Succeeds as well when there is no trash folder yet. A failure here ends only this
        // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QDir(trash).removeRecursively());
        write(trash, "not a folder");
    }

    // Handles pending events first, so that an entry still waiting in this thread's event queue is
    // not missed.
    QList<LogEntry> loggedEntries() const
    {
        QCoreApplication::processEvents();
        return LogStore::shared().entries();
    }

    QString home;
    // Both folders are made before SetUp runs, hence the validity checks there. Qt replaces XXXXXX
    // with random letters and deletes the folders with the fixture.
    QTemporaryDir vaultDir{qEnvironmentVariable("HOME") + QStringLiteral("/vault-XXXXXX")};
    QTemporaryDir workDir{qEnvironmentVariable("HOME") + QStringLiteral("/work-XXXXXX")};
    QString vault;
    QString trash;
};

TEST_F(TrashTest, HomeTrashIsTheTestHomesDataFolder)
{
    // The trash follows XDG_DATA_HOME. The next check compares with the parent of HOME, so the
    // data folder may lie beside the test home as well as in it.
    EXPECT_EQ(trash, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash"));
    EXPECT_TRUE(trash.startsWith(QFileInfo(home).absolutePath()));
}

TEST_F(TrashTest, ItemsLandInTheHomeTrashEvenWhenItIsMissing)
{
    // The first move has to create the trash again; the later ones find it there.
    ASSERT_TRUE(QDir(trash).removeRecursively());
    for (const QString& name : {QStringLiteral("a.md"), QStringLiteral("Folder"), QStringLiteral("Shortcut")}) {
        const QString original = vault + QLatin1Char('/') + name;
        const Trash::Result result = Trash::moveToTrash(original);
        EXPECT_EQ(result.outcome, Outcome::trashed) << show(name) << show(result.reason);
        EXPECT_EQ(result.path, trash + QStringLiteral("/files/") + name);
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to show
        // that the link itself has gone.
        EXPECT_FALSE(QFileInfo(original).exists() || QFileInfo(original).isSymLink()) << show(name);
        // This holds for the moved link too, because its target is an absolute path and stays in
        // place.
        EXPECT_TRUE(QFileInfo(result.path).exists()) << show(name);
        // The trash keeps a record beside each item, named after it, with the path to restore it
        // to. The format percent-encodes special characters, so comparing the bare path relies on
        // the test paths having none.
        const QString info = read(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        EXPECT_TRUE(info.contains(QStringLiteral("Path=") + original)) << show(info);
    }
    EXPECT_EQ(read(trash + QStringLiteral("/files/a.md")), "# A\n");
    EXPECT_EQ(read(trash + QStringLiteral("/files/Folder/sub/c.md")), "# C\n");
    EXPECT_TRUE(QFileInfo(trash + QStringLiteral("/files/Shortcut")).isSymLink());
    EXPECT_EQ(read(vault + QStringLiteral("/Outside/kept.md")), "outside");
    EXPECT_TRUE(loggedEntries().isEmpty());
}

// A fresh account may lack the data folder itself: the trash is made with it,
// rather than every deletion becoming permanent.
TEST_F(TrashTest, ItemsLandInTheHomeTrashEvenWithoutTheDataFolder)
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // Checked before the recursive delete below, so that only the run's own data folder can be
    // hit.
    ASSERT_TRUE(dataHome.startsWith(QFileInfo(home).absolutePath())); // the test run's own
    ASSERT_TRUE(QDir(dataHome).removeRecursively());

    const Trash::Result result = Trash::moveToTrash(vault + QStringLiteral("/a.md"));

    EXPECT_EQ(result.outcome, Outcome::trashed) << show(result.reason);
    EXPECT_EQ(read(trash + QStringLiteral("/files/a.md")), "# A\n");
    // Neither the group nor others may read the new trash, as deleted notes should not become
    // readable to other accounts.
    EXPECT_EQ(QFileInfo(trash).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// The second file cannot take the name of the first in the trash, so a caller must use the
// reported path rather than build one from the file name.
TEST_F(TrashTest, SameNameTwiceKeepsBothWhereReported)
{
    const Trash::Result first = Trash::moveToTrash(vault + QStringLiteral("/a.md"));
    write(vault + QStringLiteral("/a.md"), "second");
    const Trash::Result second = Trash::moveToTrash(vault + QStringLiteral("/a.md"));
    ASSERT_EQ(first.outcome, Outcome::trashed);
    ASSERT_EQ(second.outcome, Outcome::trashed);
    EXPECT_NE(first.path, second.path);
    EXPECT_EQ(read(first.path), "# A\n");
    EXPECT_EQ(read(second.path), "second");
}

// With a plain file where the trash belongs, each kind of item is refused with a reason and stays
// put. Nothing is removed instead, and a refusal is not logged.
TEST_F(TrashTest, RefusedItemsStayWhereTheyAre)
{
    ASSERT_NO_FATAL_FAILURE(blockTrash());
    for (const QString& name : {QStringLiteral("a.md"), QStringLiteral("Folder"), QStringLiteral("Shortcut")}) {
        const QString original = vault + QLatin1Char('/') + name;
        const Trash::Result result = Trash::moveToTrash(original);
        EXPECT_EQ(result.outcome, Outcome::refused) << show(name);
        EXPECT_FALSE(result.reason.isEmpty());
        // For the link this shows both that it is still there and that its target is.
        EXPECT_TRUE(QFileInfo(original).exists()) << show(name);
    }
    EXPECT_EQ(read(vault + QStringLiteral("/a.md")), "# A\n");
    EXPECT_EQ(read(vault + QStringLiteral("/Folder/sub/c.md")), "# C\n");
    // Nothing strayed into the working folder either.
    EXPECT_TRUE(QDir(workDir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(loggedEntries().isEmpty());
}

TEST_F(TrashTest, PermanentRemovalNeverReachesThroughALinkAndIsLogged)
{
    for (const QString& name : {QStringLiteral("a.md"), QStringLiteral("Folder"), QStringLiteral("Shortcut")}) {
        const QString original = vault + QLatin1Char('/') + name;
        const Trash::Result result = Trash::removePermanently(original);
        EXPECT_EQ(result.outcome, Outcome::removed) << show(name);
        // Looks for the link as well as its target, since exists() alone would already be false if
        // only the target had gone.
        EXPECT_FALSE(QFileInfo(original).exists() || QFileInfo(original).isSymLink()) << show(name);
    }
    // The link went, not what it pointed to.
    EXPECT_EQ(read(vault + QStringLiteral("/Outside/kept.md")), "outside");
    const QList<LogEntry> entries = loggedEntries();
    // One entry for each of the three removals. The loop checks what they share and assumes
    // nothing about their order.
    ASSERT_EQ(entries.size(), 3);
    for (const LogEntry& entry : entries) {
        EXPECT_EQ(entry.category, QStringLiteral("fileIO"));
        EXPECT_TRUE(entry.message.contains(vault)) << show(entry.message);
    }
}

// exists() is false for such a link, so code that asks only that would report it missing and leave
// it in the folder.
TEST_F(TrashTest, DanglingLinkCanBeRemovedPermanently)
{
    const QString link = vault + QStringLiteral("/dangling.md");
    ASSERT_TRUE(QFile::link(vault + QStringLiteral("/missing.md"), link));
    const Trash::Result result = Trash::removePermanently(link);
    EXPECT_EQ(result.outcome, Outcome::removed) << show(result.reason);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(loggedEntries().size(), 1);
}

TEST_F(TrashTest, MissingItemFailsAndChangesNothing)
{
    // Both calls finish while the list is built, before the first check. A missing item is
    // "failed", not "refused", which is the answer when the trash will not take an item that
    // exists.
    for (const Trash::Result& result :
         {Trash::moveToTrash(vault + QStringLiteral("/gone.md")), Trash::removePermanently(vault + QStringLiteral("/gone.md"))}) {
        EXPECT_EQ(result.outcome, Outcome::failed);
        EXPECT_FALSE(result.reason.isEmpty());
    }
    EXPECT_TRUE(QFileInfo::exists(vault + QStringLiteral("/a.md")));
    EXPECT_TRUE(loggedEntries().isEmpty());
}

TEST_F(TrashTest, TrashOnlyKeepsWhatTheTrashRefuses)
{
    ASSERT_NO_FATAL_FAILURE(blockTrash());
    const QString original = vault + QStringLiteral("/a.md");
    const Trash::Result result = Trash::moveToTrash(original);
    EXPECT_EQ(result.outcome, Outcome::refused);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_EQ(read(original), "# A\n");
    EXPECT_TRUE(loggedEntries().isEmpty());

    // The blocking trash is a file here, so a plain remove clears it. The same item then goes
    // through: an earlier refusal is not remembered.
    ASSERT_TRUE(QFile::remove(trash));
    const Trash::Result trashed = Trash::moveToTrash(original);
    EXPECT_EQ(trashed.outcome, Outcome::trashed) << show(trashed.reason);
    EXPECT_TRUE(Trash::isInTrashFiles(trashed.path));
}

// An item counts only directly below "files", in the home trash or in a volume's ".Trash-uid" or
// ".Trash/uid" folder. The "info" folder, deeper levels and a "files" folder elsewhere do not.
TEST_F(TrashTest, OnlyTheFilesFolderOfATrashCountsAsTrashed)
{
    // The user's number is part of the folder name on other volumes. Adding "1" makes it another
    // user's: for 1000 the row has ".Trash-10001", which a mere prefix comparison would accept.
    const QString uid = QString::number(::getuid());
    const std::vector<std::pair<QString, bool>> cases{
        {trash + QStringLiteral("/files/a.md"), true},
        {trash + QStringLiteral("/files/Folder"), true},
        {QStringLiteral("/media/usb/.Trash-") + uid + QStringLiteral("/files/a.md"), true},
        {QStringLiteral("/media/usb/.Trash/") + uid + QStringLiteral("/files/a.md"), true},
        {trash + QStringLiteral("/info/a.md"), false},
        {trash + QStringLiteral("/files/sub/a.md"), false},
        {workDir.path() + QStringLiteral("/files/a.md"), false},
        {QStringLiteral("/media/usb/.Trash-") + uid + QStringLiteral("1/files/a.md"), false},
        {QStringLiteral("/media/usb/.Trash/") + uid + QStringLiteral("1/files/a.md"), false},
        {vault + QStringLiteral("/a.md"), false},
    };
    for (const auto& [path, inTrash] : cases)
        EXPECT_EQ(Trash::isInTrashFiles(path), inTrash) << show(path);
}

} // namespace
