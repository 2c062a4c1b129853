/*
 * Checks the move of note history from one git repository at the storage root into a separate
 * repository inside each workspace folder. One test feeds a raw listing to the parser. The others
 * build storage on disk, open a back end on it, call migrateMonorepoIfNeeded and then compare
 * logged lines, files, commit counts and revisions. The done flag sits in settings shared by all
 * of them and git lines pile up between calls, so both are cleared before the step being measured.
 */
#include "MirelNotesCore/History/MonorepoMigration.h"

#include "BackendTestSupport.h"

#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using namespace BackendTest;

const QString migratedFlag = QStringLiteral("noteHistoryMonorepoMigrated");
// In plain listings git quotes a name like this by default, so it shows that such a path still
// arrives intact.
const QString unicodePath = QStringLiteral("\u00fcn\u00efc\u00f8d\u00e9.md");

// Only A and B are workspaces here, with 3 files and 1 file. The loose file has no workspace
// folder of its own, and the orphan lies outside workspaces/ altogether.
QMap<QString, QByteArray> legacyFiles()
{
    return {
        {QStringLiteral("workspaces/A/a.md"), "alpha"},
        {QStringLiteral("workspaces/A/sub/b.md"), "beta"},
        {QStringLiteral("workspaces/A/empty.md"), ""},
        {QStringLiteral("workspaces/B/") + unicodePath, "unicode"},
        {QStringLiteral("workspaces/loose.md"), "directly in workspaces"},
        {QStringLiteral("orphans/0abc.md"), "an orphan"},
    };
}

bool migrated()
{
    // Reads as false once the key has been removed, which the tests rely on.
    return UserDefaults::standard(MirelTest::settings())->boolean(migratedFlag);
}

// Without -z, git by default escapes and quotes names with non-ASCII bytes, so use this only where
// the tracked paths are plain ASCII, as in A. The note in B would not compare equal.
QStringList tracked(const QString& repo)
{
    return runGit(repo, {QStringLiteral("ls-files")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class MonorepoMigrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A flag left set by an earlier test would turn the migration into a no-op.
        UserDefaults::standard(MirelTest::settings())->remove(migratedFlag);
        takeGitLines();
    }

    void makeLegacy(const QMap<QString, QByteArray>& files = legacyFiles())
    {
        makeRepository(storage.path(), files);
        // Left in the old work tree beside the checked-out notes.
        writeBytes(storage.file(QStringLiteral("workspaces/A/stray.txt")), "untracked");
    }

    QString file(const QString& relative) const { return storage.file(relative); }

    // GoogleTest builds a new fixture object for each test, so no test sees another's folder.
    // Tests that loop over cases declare a local Storage to get the same separation per case.
    Storage storage;
};

// ---- The listing ----

TEST(LegacyListing, GroupsByWorkspaceInListingOrderAndRefusesWhatCannotMove)
{
    // Entries are separated by NUL and the final empty element adds a closing NUL, the shape of
    // git's -z output. The byte 0xff can never occur in valid UTF-8, so that path has no faithful
    // QString form.
    const QByteArray output = QByteArrayList{"workspaces/B/one.md",
                                             "workspaces/A/x.md",
                                             "workspaces/loose.md",
                                             "workspaces/B/sub/two.md",
                                             "orphans/o.md",
                                             "workspaces/a\\b/x.md",
                                             "workspaces/\xff/x.md",
                                             " workspaces/C/lead.md",
                                             "workspaces/C/ spaced .md",
                                             ""}
                                  .join('\0');
    const LegacyListing listing = LegacyListing::parse(output);

    ASSERT_EQ(listing.workspaces.size(), 3);
    // Workspaces keep the order of first appearance, not alphabetical order: B is listed before A,
    // and its second file joins the existing group although A came in between.
    EXPECT_EQ(listing.workspaces[0].slug, QStringLiteral("B"));
    EXPECT_EQ(listing.workspaces[0].paths, (QStringList{"workspaces/B/one.md", "workspaces/B/sub/two.md"}));
    EXPECT_EQ(listing.workspaces[1].slug, QStringLiteral("A"));
    EXPECT_EQ(listing.workspaces[2].slug, QStringLiteral("C"));
    // The entry with a space before "workspaces" must not land in C, which would happen if names
    // were trimmed.
    EXPECT_EQ(listing.workspaces[2].paths, QStringList{"workspaces/C/ spaced .md"}); // kept exactly as tracked
    EXPECT_EQ(listing.skipped, 1);
    EXPECT_EQ(listing.refused.size(), 2);
    EXPECT_EQ(listing.refused.first(), QStringLiteral("workspaces/a\\b/x.md"));
}

// ---- Whole migrations through the back end ----

TEST_F(MonorepoMigrationTest, EveryWorkspaceMovesIntoItsOwnRepository)
{
    makeLegacy();
    const auto backend = storage.open();
    ASSERT_EQ(backend->revisions(QStringLiteral("workspaces/A/a.md")).size(), 1); // read from the old repository
    takeGitLines();

    backend->migrateMonorepoIfNeeded();
    // The migration may still be running when the call above returns, so nothing on disk can be
    // checked before this.
    waitForMigration(*backend);

    const QStringList lines = takeGitLines();
    EXPECT_EQ(countMatching(lines, QStringLiteral("^Starting monorepo \u2192 per-workspace migration$")), 1);
    EXPECT_EQ(countMatching(lines, QStringLiteral("^migration: A \\(3 files\\)$")), 1);
    EXPECT_EQ(countMatching(lines, QStringLiteral("^migration: B \\(1 files\\)$")), 1);
    // Orphans get a repository too, as checked below, but are not counted as a workspace.
    EXPECT_EQ(countMatching(lines, QStringLiteral("^Monorepo migration complete: 2 workspaces$")), 1)
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(migrated());
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral(".git"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral(".migration-staging"))));

    const QString repoA = file(QStringLiteral("workspaces/A"));
    EXPECT_EQ(tracked(repoA), (QStringList{"a.md", "sub/b.md"})); // the empty file counted, not recorded
    EXPECT_FALSE(QFileInfo::exists(repoA + QStringLiteral("/stray.txt"))); // the old folder was replaced
    // One commit for each file that has content: a.md and sub/b.md in A, the single note in B.
    EXPECT_EQ(commitCount(repoA), 2);
    EXPECT_EQ(commitCount(file(QStringLiteral("workspaces/B"))), 1);
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("workspaces/loose.md"))).isFile());
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("orphans/.git"))));

    // The first element has to spell out std::pair, because the element type is deduced from it
    // and the bare braces after it give the compiler nothing to deduce from.
    for (const auto& [key, text] : {std::pair{QStringLiteral("workspaces/A/a.md"), QStringLiteral("alpha")},
                                    {QStringLiteral("workspaces/A/sub/b.md"), QStringLiteral("beta")},
                                    {QStringLiteral("workspaces/B/") + unicodePath, QStringLiteral("unicode")}}) {
        const QList<NoteRevision> revisions = backend->revisions(key);
        ASSERT_EQ(revisions.size(), 1) << key.toStdString();
        // The summary ends with the file name alone: for workspaces/A/sub/b.md the last section is
        // "b.md".
        EXPECT_TRUE(revisions.first().summary.endsWith(QStringLiteral(" \u2014 ") + key.section(QLatin1Char('/'), -1)));
        EXPECT_EQ(backend->content(key, revisions.first()), text);
    }

    // A new record must build on the carried-over history, so one moved revision plus this one
    // makes two.
    backend->record(QStringLiteral("workspaces/A/a.md"), QStringLiteral("alpha 2"));
    EXPECT_EQ(backend->revisions(QStringLiteral("workspaces/A/a.md")).size(), 2);
}

TEST_F(MonorepoMigrationTest, NothingHappensWhenDoneOrWithoutAnOldRepository)
{
    // True means an old repository with the flag already set; false means no repository and no
    // flag. In both cases the root .git and the flag must stay as they were, so each is compared
    // with flagSet.
    for (const bool flagSet : {true, false}) {
        Storage local;
        if (flagSet)
            makeRepository(local.path(), legacyFiles());
        UserDefaults::standard(MirelTest::settings())->set(migratedFlag, flagSet);
        takeGitLines();

        const auto backend = local.open();
        backend->migrateMonorepoIfNeeded();
        waitForMigration(*backend);
        backend->record(QStringLiteral("workspaces/S/n.md"), QStringLiteral("text"));

        EXPECT_EQ(countMatching(takeGitLines(), QStringLiteral("migration")), 0) << flagSet;
        EXPECT_EQ(QFileInfo::exists(local.file(QStringLiteral(".git"))), flagSet);
        EXPECT_EQ(migrated(), flagSet);
        EXPECT_EQ(backend->revisions(QStringLiteral("workspaces/S/n.md")).size(), 1) << flagSet;
    }
}

TEST_F(MonorepoMigrationTest, AFailingGitStepKeepsTheOldRepositoryUntilARetrySucceeds)
{
    // Each snippet is shell code that makes just the matching git call fail. The second one breaks
    // a single read, so the failure falls in the middle of workspace A.
    const struct {
        const char* name;
        QString before;
        QString warning;
    } cases[] = {
        {"listing", QStringLiteral("[ \"$1\" = ls-files ] && [ \"$3\" = -- ] && exit 1"),
         QStringLiteral("^migration: cannot list the old repository")},
        {"reading", QStringLiteral("[ \"$1\" = show ] && [ \"$2\" = HEAD:workspaces/A/sub/b.md ] && exit 128"),
         QStringLiteral("^migration: cannot read workspaces/A/sub/b\\.md$")},
    };
    for (const auto& testCase : cases) {
        Storage local;
        makeRepository(local.path(), legacyFiles());
        UserDefaults::standard(MirelTest::settings())->remove(migratedFlag);
        const QString oldHead = head(local.path());
        takeGitLines();
        {
            // The inner scope destroys this back end before a second one opens the same storage.
            const auto failing = local.open(std::nullopt, wrappedGit(local.scratch(), testCase.before));
            failing->migrateMonorepoIfNeeded();
            waitForMigration(*failing);
        }
        const QStringList lines = takeGitLines();
        EXPECT_EQ(countMatching(lines, testCase.warning), 1) << testCase.name;
        EXPECT_EQ(countMatching(lines, QStringLiteral("^Monorepo migration incomplete")), 1) << testCase.name;
        // This pattern does not match the "incomplete" line, since the anchored text differs right
        // after "migration ".
        EXPECT_EQ(countMatching(lines, QStringLiteral("^Monorepo migration complete")), 0) << testCase.name;
        EXPECT_EQ(head(local.path()), oldHead) << testCase.name;
        EXPECT_FALSE(migrated()) << testCase.name;

        const auto retry = local.open();
        retry->migrateMonorepoIfNeeded();
        waitForMigration(*retry);
        EXPECT_TRUE(migrated()) << testCase.name;
        EXPECT_FALSE(QFileInfo::exists(local.file(QStringLiteral(".git")))) << testCase.name;
        EXPECT_EQ(commitCount(local.file(QStringLiteral("workspaces/A"))), 2) << testCase.name; // nothing twice
        EXPECT_EQ(retry->revisions(QStringLiteral("workspaces/A/sub/b.md")).size(), 1) << testCase.name;
    }
}

TEST_F(MonorepoMigrationTest, RecordsBeforeAndDuringTheMigrationSurvive)
{
    makeLegacy();
    // Every read of the old repository takes a while, so the records below arrive mid-migration.
    const auto backend = storage.open(std::nullopt, wrappedGit(storage.scratch(), QStringLiteral("[ \"$1\" = show ] && sleep 0.3")));
    backend->record(QStringLiteral("workspaces/A/a.md"), QStringLiteral("early"));

    backend->migrateMonorepoIfNeeded();
    backend->record(QStringLiteral("workspaces/A/a.md"), QStringLiteral("late"));
    backend->record(QStringLiteral("workspaces/B/b2.md"), QStringLiteral("second in B"));
    backend->record(QStringLiteral("workspaces/C/new.md"), QStringLiteral("new workspace"));
    backend->record(QStringLiteral("orphans/0def.md"), QStringLiteral("orphan"));

    // There is no waitForMigration here, so the migration has to be over by the time the last
    // record call returns.
    EXPECT_TRUE(migrated());
    const QList<NoteRevision> a = backend->revisions(QStringLiteral("workspaces/A/a.md"));
    // The old "alpha" revision is not among the two: once "early" has replaced it, it is not
    // carried over. Revisions are listed newest first.
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(backend->content(QStringLiteral("workspaces/A/a.md"), a.first()), QStringLiteral("late"));
    EXPECT_EQ(backend->content(QStringLiteral("workspaces/A/a.md"), a.last()), QStringLiteral("early"));
    EXPECT_EQ(backend->revisions(QStringLiteral("workspaces/A/sub/b.md")).size(), 1);
    EXPECT_EQ(backend->revisions(QStringLiteral("workspaces/B/b2.md")).size(), 1);
    EXPECT_EQ(backend->revisions(QStringLiteral("workspaces/B/") + unicodePath).size(), 1);
    EXPECT_EQ(backend->revisions(QStringLiteral("workspaces/C/new.md")).size(), 1);
    EXPECT_EQ(backend->revisions(QStringLiteral("orphans/0def.md")).size(), 1);
}

TEST_F(MonorepoMigrationTest, ARepositoryThatIsNotOursIsNeverTouched)
{
    // A repository counts as ours only if both the user name and the tracked paths fit. One
    // README.md beside a proper note is enough to rule it out, and so is having no files at all.
    const struct {
        const char* name;
        QMap<QString, QByteArray> files;
        QString userName;
    } cases[] = {
        {"another user", {{QStringLiteral("workspaces/A/a.md"), "a"}}, QStringLiteral("Someone")},
        {"other paths", {{QStringLiteral("notes/a.md"), "a"}}, GitWorkspaceRepo::authorName},
        {"mixed paths", {{QStringLiteral("workspaces/A/a.md"), "a"}, {QStringLiteral("README.md"), "r"}},
         GitWorkspaceRepo::authorName},
        {"no files", {}, GitWorkspaceRepo::authorName},
    };
    for (const auto& testCase : cases) {
        Storage local;
        makeRepository(local.path(), testCase.files, testCase.userName);
        const QString userHead = head(local.path());
        // A change to git's local ignore file makes no commit, so comparing the head would not
        // reveal it.
        const QByteArray exclude = readBytes(local.file(QStringLiteral(".git/info/exclude")));
        takeGitLines();

        const auto backend = local.open();
        backend->migrateMonorepoIfNeeded();
        waitForMigration(*backend);
        backend->record(QStringLiteral("workspaces/S/n.md"), QStringLiteral("text"));
        // Even a reset has to leave the foreign repository in place, which the head comparison
        // below confirms.
        EXPECT_EQ(backend->reset(), std::nullopt);

        const QStringList lines = takeGitLines();
        // Exactly one warning is expected across opening, migrating, recording and resetting.
        EXPECT_EQ(countMatching(lines, QStringLiteral("holds a git repository that is not ours")), 1) << testCase.name;
        EXPECT_EQ(countMatching(lines, QStringLiteral("migration")), 0) << testCase.name;
        EXPECT_EQ(head(local.path()), userHead) << testCase.name;
        EXPECT_EQ(readBytes(local.file(QStringLiteral(".git/info/exclude"))), exclude) << testCase.name;
        for (auto it = testCase.files.cbegin(); it != testCase.files.cend(); ++it) {
            // Only notes/a.md and README.md are compared here; the other two cases rest on the
            // head and exclude checks.
            if (!it.key().startsWith(QLatin1String("workspaces/"))) {
                EXPECT_EQ(readBytes(local.file(it.key())), it.value()) << testCase.name;
            }
        }
        EXPECT_FALSE(migrated());
    }
}

TEST_F(MonorepoMigrationTest, HostileSlugsInTheOldRepositoryAreRefused)
{
    makeLegacy({{QStringLiteral("workspaces/A/a.md"), "alpha"}, {QStringLiteral("workspaces/a\\b/x.md"), "hostile"}});
    const auto backend = storage.open();
    takeGitLines();

    backend->migrateMonorepoIfNeeded();
    waitForMigration(*backend);

    const QStringList lines = takeGitLines();
    // Four backslashes in the literal give two in the pattern, which match the one in the path.
    EXPECT_EQ(countMatching(lines, QStringLiteral("^migration: cannot carry over workspaces/a\\\\b/x\\.md$")), 1)
        << lines.join(QLatin1Char('\n')).toStdString();
    // One refused path is enough to keep the old repository and leave the flag unset, although A
    // has moved.
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral(".git"))));
    EXPECT_FALSE(migrated());
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("workspaces/a\\b/.git"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral(".migration-staging/a\\b"))));
    EXPECT_EQ(backend->revisions(QStringLiteral("workspaces/A/a.md")).size(), 1); // A itself moved
}

} // namespace
