/*
 * Changes a watched vault from a separate shell process and checks that the database follows. For
 * each change the test counts the folders listed until a rescan finishes, then compares the index
 * with one built afresh from the disk. The rows share one vault and one database, so each starts
 * from what the earlier ones left behind.
 */
#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FolderWalker.h"
#include "MirelNotesCore/Platform/DirectoryWatcher.h"

#include "Support/TempVault.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <sys/inotify.h>

#include <gtest/gtest.h>

namespace {

constexpr int changedTreeFolders = 40;
constexpr int changedTreeNotesPerFolder = 50;
constexpr int changeWaitMs = 10'000;

QByteArray lostEventsRecord()
{
    inotify_event event{};
    // The kernel reports a queue overflow with no watch, as descriptor -1. The zeroed len means
    // that no name follows, so the bare struct is a whole record.
    event.wd = -1;
    event.mask = IN_Q_OVERFLOW;
    return QByteArray(reinterpret_cast<const char*>(&event), sizeof event);
}

// A vault of 2,000 notes in 40 folders, indexed and watched by the database;
// another program changes it.
class MarkdownDBOutsideChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int folder = 0; folder < changedTreeFolders; ++folder) {
            // Padded to two digits, f00 to f39, which the shell commands below rely on.
            vault.folder(QStringLiteral("f%1").arg(folder, 2, 10, QLatin1Char('0')));
            for (int note = 0; note < changedTreeNotesPerFolder; ++note) {
                QFile file(vault.path(QStringLiteral("f%1/n%2.md").arg(folder, 2, 10, QLatin1Char('0')).arg(note)));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("---\ntags: [t" + QByteArray::number(note % 5) + "]\n---\n# Note " + QByteArray::number(note)
                           + "\n");
            }
        }
        db = std::make_unique<MarkdownDB>(QList<QUrl>{vault.url(QString())}, documents);
        db->setRescanDelay(std::chrono::milliseconds(10));
        // Waits for the first walk to end, so that its listings are not counted against the first
        // row. A fatal failure in SetUp also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !db->isWalking(); }, changeWaitMs)) << "the folders were not all watched";
        ASSERT_EQ(db->documents().size(), changedTreeFolders * changedTreeNotesPerFolder);
    }

    void runElsewhere(const QString& command) const
    {
        QProcess shell;
        shell.setWorkingDirectory(vault.root());
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
        ASSERT_TRUE(shell.waitForFinished(5000));
        // A failed ASSERT leaves only this method; the calling test goes on.
        ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    }

    // The index a walk of the whole vault gives now.
    QHash<QUrl, MarkdownDocument> fullIndex() const
    {
        QThreadPool pool;
        return MarkdownFileIndexer::indexRoot(vault.root(), pool).documents;
    }

    TempVault vault;
    DocumentRegistry documents;
    // Declared last so that it is destroyed first, while the registry and the vault's folder still
    // exist.
    std::unique_ptr<MarkdownDB> db;
};

// One outside change reads what changed, not the vault: the folders listed
// are counted (a walk of the vault lists all 41), and the index ends up as
// a walk of the whole vault would make it. Lost events still walk it all.
TEST_F(MarkdownDBOutsideChangeTest, OneChangeReadsOnlyWhatChangedAndEndsAsAFullWalk)
{
    struct Row {
        const char* name;
        const char* command;
        bool lostEvents;
        qint64 minListings;
        qint64 maxListings;
    };
    // Paths are relative to the vault's root, and $$ is the shell's process id, which keeps the
    // outside folder's name distinct. By the last row f10 is gone and three folders have been
    // added, so a full walk lists 41 - 1 + 3 = 43, above the minimum of 40.
    const QList<Row> rows{
        {"a note made", "printf '# New\\n' > f03/new.md", false, 0, 0},
        {"a note changed", "printf 'more\\n' >> f03/n7.md", false, 0, 0},
        {"a note removed", "rm f04/n8.md", false, 0, 0},
        {"a note renamed in its folder", "mv f05/n9.md f05/renamed.md", false, 0, 0},
        {"a note moved to another folder", "mv f06/n10.md f07/moved.md", false, 0, 0},
        {"a folder made with notes", "mkdir -p f08/new/deeper && printf a > f08/new/a.md && printf b > f08/new/deeper/b.md",
         false, 0, 3},
        {"a folder moved in from outside", "mkdir -p ../outside-$$/in && printf c > ../outside-$$/in/c.md"
                                           " && mv ../outside-$$/in f09/in && rmdir ../outside-$$",
         false, 0, 2},
        {"a folder removed", "rm -r f10", false, 0, 0},
        {"a folder moved to another folder", "mv f11 f12/f11", false, 0, 2},
        {"events lost", "printf '# Lost\\n' > f13/lost.md", true, changedTreeFolders, 1'000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set up before the command runs, so a rescan that finishes early is still recorded.
        QSignalSpy finished(db.get(), &MarkdownDB::rescanFinished);
        const qint64 before = FolderWalker::listingCount();
        runElsewhere(QString::fromUtf8(row.command));
        if (row.lostEvents)
            db->watcherForTesting(0).handleEventsForTesting(lostEventsRecord());
        ASSERT_TRUE(finished.wait(changeWaitMs)) << "no rescan after the change";
        // Read before fullIndex, whose own walk would add to the count.
        const qint64 listed = FolderWalker::listingCount() - before;
        EXPECT_GE(listed, row.minListings);
        EXPECT_LE(listed, row.maxListings);
        const QHash<QUrl, MarkdownDocument> expected = fullIndex();
        // One change can arrive as several events and take more than one rescan, so the index is
        // polled until it matches.
        EXPECT_TRUE(QTest::qWaitFor([&] { return db->documents() == expected; }, changeWaitMs))
            << "the index differs from a walk of the whole vault: " << db->documents().size() << " records against "
            << expected.size();
    }
}

} // namespace
