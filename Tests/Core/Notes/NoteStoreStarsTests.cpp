/*
 * Checks the two kinds of starred notes a NoteStore keeps: a global set, saved as a list of paths
 * under one key of the defaults, and a set per workspace, held in the preferences. The fixture
 * lays out files, trees and workspaces but makes no store, so a test can first change what is
 * saved; it then makes the store, restores the stars, and toggles, renames or lists through
 * stars(). Results are compared both in the store and in what was saved. Two tests hold the thread
 * pool to look at the store before its tree walks land.
 */
#include "MirelNotesCore/Notes/NoteStore.h"

#include "HeldPool.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "Support/StoreTestFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using NotesTest::fileNames;
using NotesTest::fileTree;

const QString starredKey = QStringLiteral("starredURLs");

// For lists whose order is not under test: a tree runs newest first, and files written in quick
// succession have no order a test could rely on.
QStringList sortedNames(const QList<FileNode>& nodes)
{
    QStringList names = fileNames(nodes);
    names.sort();
    return names;
}

// A store over a vault with a few notes and a second file tree outside it;
// there are two workspaces.
class NoteStoreStarsTest : public StoreTestFixture {
protected:
    NoteStoreStarsTest()
        : StoreTestFixture(QStringLiteral("notestore.stars"))
    {
    }

    void SetUp() override
    {
        for (const char* note : {"a.md", "b.md", "work/c.md"})
            NotesTest::writeFile(vault.path(QString::fromUtf8(note)), "text");
        NotesTest::writeFile(outside.path(QStringLiteral("x.md")), "text");
        prefs->setFileTrees({fileTree(vault.root()), fileTree(outside.root())});
        // The valid workspace indexes are therefore 0 and 1; a test that needs a workspace that
        // does not exist uses 2.
        prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1)});
    }

    // A file tree but not the vault: its notes can appear in a workspace's starred list, not in
    // the vault's.
    TempVault outside;

    // The stored paths, in any order.
    QSet<QString> storedPaths() const
    {
        QSet<QString> paths;
        // A missing key and a value that is not a list both become an empty list here, so an empty
        // result does not prove that the key was written. Tests that need the difference read the
        // raw value from the defaults.
        for (const QVariant& entry : defaults->object(starredKey).toList())
            paths.insert(entry.toString());
        return paths;
    }

    // Writes to the defaults behind the store's back, as an earlier run would have left them. A
    // store already made shows the change only after restoreStarred().
    void storeStarred(const QStringList& relatives)
    {
        QVariantList paths;
        for (const QString& relative : relatives)
            paths.append(vault.path(relative));
        defaults->set(starredKey, paths);
    }
};

TEST_F(NoteStoreStarsTest, RestoreReadsAListOfPathsAndIgnoresAnythingElse)
{
    // What the store holds before each case. A case that expects this set again says that the
    // stored value was ignored; one that expects an empty set says that it was read and replaced
    // the stars.
    const QSet<QUrl> earlier = {vault.url(QStringLiteral("a.md"))};
    struct Case {
        const char* label;
        QVariant stored; // invalid: the key is absent
        QSet<QUrl> expected;
    };
    const QList<Case> cases = {
        {"absent", QVariant(), earlier},
        {"empty list", QVariantList(), {}},
        {"text, not a list", QStringLiteral("/notes/a.md"), earlier},
        {"dictionary, not a list", QVariantMap{{QStringLiteral("a"), vault.path(QStringLiteral("b.md"))}}, earlier},
        {"list of paths",
         QVariantList{vault.path(QStringLiteral("b.md")), vault.path(QStringLiteral("work/../work/c.md"))},
         {vault.url(QStringLiteral("b.md")), vault.url(QStringLiteral("work/c.md"))}},
        {"entries that are not absolute paths skipped",
         QVariantList{qint64(3), QString(), QStringLiteral("b.md"), vault.path(QStringLiteral("b.md"))},
         {vault.url(QStringLiteral("b.md"))}},
    };
    makeStore();
    for (const Case& test : cases) {
        // Each case starts from the same set again, since an ignored value leaves whatever the
        // case before it restored. The assertion below stops the test if that reset did not work.
        storeStarred({QStringLiteral("a.md")});
        store->stars().restoreStarred();
        ASSERT_EQ(store->starredURLs(), earlier) << test.label;
        if (test.stored.isValid())
            defaults->set(starredKey, test.stored);
        else
            defaults->remove(starredKey);
        store->stars().restoreStarred();
        EXPECT_EQ(store->starredURLs(), test.expected) << test.label;
    }
}

TEST_F(NoteStoreStarsTest, NothingIsStarredWhenTheKeyWasNeverWritten)
{
    makeStore();
    store->stars().restoreStarred();
    EXPECT_TRUE(store->starredURLs().isEmpty());
    // Restoring only reads: it must not create the key.
    EXPECT_FALSE(defaults->object(starredKey).isValid());
}

TEST_F(NoteStoreStarsTest, TogglingStarsAndUnstarsAndSavesEveryTime)
{
    makeStore();
    store->stars().restoreStarred();
    // Created after the restore, so that only the two toggles are counted.
    QSignalSpy announced(store.get(), &NoteStore::starredURLsChanged);
    const QUrl note = vault.url(QStringLiteral("a.md"));

    store->stars().toggleStar(note);
    EXPECT_TRUE(store->stars().isStarred(note));
    EXPECT_FALSE(store->stars().isStarred(vault.url(QStringLiteral("b.md"))));
    EXPECT_EQ(storedPaths(), QSet<QString>{note.toLocalFile()});

    // With the key gone, the second toggle has to write it anew; a save that skipped an empty set
    // would leave it absent. The difference matters at the next start: a stored empty list clears
    // the stars, while an absent key leaves them as they were.
    defaults->remove(starredKey);
    store->stars().toggleStar(note);
    EXPECT_FALSE(store->stars().isStarred(note));
    EXPECT_EQ(defaults->object(starredKey), QVariant(QVariantList())); // written again, now empty
    EXPECT_EQ(announced.count(), 2);
}

TEST_F(NoteStoreStarsTest, ARenamedStarredNoteKeepsItsSavedStar)
{
    storeStarred({QStringLiteral("a.md"), QStringLiteral("b.md")});
    makeStore();
    store->stars().restoreStarred();
    QSignalSpy announced(store.get(), &NoteStore::starredURLsChanged);
    const QUrl other = vault.url(QStringLiteral("b.md"));
    // Names are case-sensitive here, so a change of case alone is a new name.
    QUrl current = vault.url(QStringLiteral("a.md"));
    // The name is typed without its extension and the file keeps it: a.md becomes Plan.md, then
    // plan.md. The star of b.md must come through both renames untouched.
    for (const QString& typed : {QStringLiteral("Plan"), QStringLiteral("plan")}) {
        const std::optional<QUrl> renamed = store->operations().renameFile(current, typed);
        // An empty optional never equals a URL, so a failed rename ends the test here, before the
        // result is dereferenced.
        ASSERT_EQ(renamed, vault.url(typed + QStringLiteral(".md"))) << typed.toStdString();
        current = *renamed;
        EXPECT_EQ(store->starredURLs(), (QSet<QUrl>{current, other})) << typed.toStdString();
        EXPECT_EQ(storedPaths(), (QSet<QString>{current.toLocalFile(), other.toLocalFile()})) << typed.toStdString();
    }
    EXPECT_EQ(announced.count(), 2);

    // A second store reads the saved set as the next start would.
    makeStore();
    store->stars().restoreStarred();
    EXPECT_EQ(store->starredURLs(), (QSet<QUrl>{current, other}));
}

TEST_F(NoteStoreStarsTest, AWorkspaceStarStaysOnThePathARenameLeaves)
{
    makeStore();
    const QUrl note = vault.url(QStringLiteral("a.md"));
    store->stars().toggleStar(note);
    // The same note now has two independent stars, one global and one in workspace 0. The rename
    // moves the first to Plan.md and leaves the second on a.md.
    store->stars().toggleStar(note, 0);
    ASSERT_TRUE(store->stars().isStarred(note, 0));

    const std::optional<QUrl> renamed = store->operations().renameFile(note, QStringLiteral("Plan"));

    ASSERT_TRUE(renamed);
    EXPECT_TRUE(store->stars().isStarred(*renamed));
    EXPECT_FALSE(store->stars().isStarred(*renamed, 0));
    EXPECT_EQ(prefs->starredPaths(0), QSet<QString>{note.toLocalFile()});
}

TEST_F(NoteStoreStarsTest, WorkspaceStarsAreTheWorkspacesOwn)
{
    makeStore();
    QSignalSpy announced(store.get(), &NoteStore::workspaceStarsChanged);
    const QUrl note = vault.url(QStringLiteral("a.md"));

    store->stars().toggleStar(note, 1);
    EXPECT_TRUE(store->stars().isStarred(note, 1));
    EXPECT_FALSE(store->stars().isStarred(note, 0));
    EXPECT_FALSE(store->stars().isStarred(note)); // the global set is another thing
    EXPECT_EQ(prefs->starredPaths(1), QSet<QString>{note.toLocalFile()});

    store->stars().toggleStar(note, 1);
    EXPECT_FALSE(store->stars().isStarred(note, 1));
    EXPECT_TRUE(prefs->starredPaths(1).isEmpty());
    EXPECT_EQ(announced.count(), 2);
    // The signal's first argument is the index of the workspace whose stars changed.
    EXPECT_EQ(announced.at(0).at(0).toInt(), 1);
}

TEST_F(NoteStoreStarsTest, WithoutAWorkspaceNothingIsStarredButTogglesAreAnnounced)
{
    struct Case {
        const char* label;
        bool preferencesGone;
        int group;
    };
    // Preferences once gone stay gone, so the case that needs them comes first.
    const QList<Case> cases = {
        {"no such workspace", false, 2},
        {"preferences gone", true, 0},
    };
    const QUrl note = vault.url(QStringLiteral("a.md"));
    for (const Case& test : cases) {
        makeStore();
        // The preferences go after the store is made, so it is a living store that has to cope
        // without them.
        if (test.preferencesGone)
            prefs.reset();
        ASSERT_EQ(prefs == nullptr, test.preferencesGone) << test.label;
        QSignalSpy announced(store.get(), &NoteStore::workspaceStarsChanged);

        store->stars().toggleStar(note, test.group);

        EXPECT_EQ(announced.count(), 1) << test.label;
        EXPECT_FALSE(store->stars().isStarred(note, test.group)) << test.label;
        EXPECT_TRUE(store->stars().starredNodes(test.group).isEmpty()) << test.label;
        // In the second case there are no preferences left to look at. In the first, the toggle
        // for index 2 must neither add a workspace nor star the note in one of the two that exist.
        if (prefs) {
            EXPECT_EQ(prefs->workspaces().size(), 2) << test.label;
            EXPECT_TRUE(prefs->starredPaths(0).isEmpty() && prefs->starredPaths(1).isEmpty()) << test.label;
        }
    }
}

TEST_F(NoteStoreStarsTest, StarredNodesOfTheVaultAndOfAWorkspace)
{
    // Newest first in the vault's folder: b, A, a.
    vault.file(QStringLiteral("a.md"), 0);
    // A larger number is a newer file. A.md is thus met before a.md in the tree, and since the two
    // names are equal when case is ignored, that order decides between them.
    vault.file(QStringLiteral("A.md"), 10);
    vault.file(QStringLiteral("b.md"), 20);
    storeStarred({QStringLiteral("a.md"), QStringLiteral("A.md"), QStringLiteral("b.md")});
    // storeStarred() takes only paths inside the vault, so the outside note is appended to the
    // saved list by hand.
    defaults->set(starredKey, defaults->object(starredKey).toList() << outside.path(QStringLiteral("x.md")));
    makeStore();
    waitForTreeWalks();
    store->stars().restoreStarred();
    for (const QString& path : {vault.path(QStringLiteral("b.md")), outside.path(QStringLiteral("x.md")),
                                vault.path(QStringLiteral("work/c.md"))})
        store->stars().toggleStar(QUrl::fromLocalFile(path), 1);

    // Case is ignored, equal names keep tree order; the outside tree is no part of the vault.
    EXPECT_EQ(fileNames(store->stars().starredNodes()), (QStringList{"A.md", "a.md", "b.md"}));
    // The vault is a file tree too: its notes are met twice but listed once.
    EXPECT_EQ(fileNames(store->stars().starredNodes(1)), (QStringList{"b.md", "c.md", "x.md"}));
    EXPECT_TRUE(store->stars().starredNodes(0).isEmpty());
    EXPECT_TRUE(store->stars().missingStarredURLs().isEmpty()); // x.md is in a scanned tree
}

// A tree of a million files held the first window for seconds: the start
// leaves the trees outside the vault to the pool. Until the walk lands their
// sections are empty, and a note starred there is neither dropped nor missing.
TEST_F(NoteStoreStarsTest, AnOutsideTreeIsWalkedOffTheStartAndKeepsItsStarredNotes)
{
    const QUrl starred = outside.url(QStringLiteral("x.md"));
    defaults->set(starredKey, QVariantList{starred.toLocalFile()});
    // Holding every thread keeps the walk from starting, which makes the state before it lands
    // certain rather than a matter of timing. It has to come before startStore().
    HeldPool pool;
    ASSERT_TRUE(pool.isHeld()) << "every thread of the pool is held";
    startStore();

    ASSERT_EQ(store->treeSections().size(), 2);
    EXPECT_TRUE(store->treeSections().at(1).nodes.isEmpty()) << "not walked on the starting thread";
    EXPECT_TRUE(store->isWalkingTrees());
    EXPECT_TRUE(store->stars().isStarred(starred));
    EXPECT_TRUE(store->stars().missingStarredURLs().isEmpty()) << "its tree is not walked yet";

    // Listening starts before the pool is let go, so the landing walk cannot be announced unheard.
    QSignalSpy sections(store.get(), &NoteStore::treeSectionsChanged);
    pool.release();
    waitForTreeWalks();
    EXPECT_GE(sections.size(), 1) << "the walk that lands is announced";
    EXPECT_EQ(fileNames(store->treeSections().at(1).nodes), QStringList{"x.md"});
    EXPECT_TRUE(store->stars().isStarred(starred));
    EXPECT_TRUE(store->stars().missingStarredURLs().isEmpty());
}

// Over tens of thousands of notes the walk of the vault held the first window
// for most of a second: the start leaves it to the pool too. Until it lands the
// vault shows empty, a note starred there is neither dropped nor missing, a
// workspace rooted inside it lists nothing (no walk on the starting thread),
// and no note is opened; then the newest opens.
TEST_F(NoteStoreStarsTest, TheVaultIsWalkedOffTheStartAndKeepsItsStarredNotes)
{
    const QUrl starred = vault.url(QStringLiteral("work/c.md"));
    defaults->set(starredKey, QVariantList{starred.toLocalFile()});
    // The third tree lies inside the vault, so work/c.md belongs to two sections; the starred list
    // below must still hold it once.
    prefs->setFileTrees({fileTree(vault.root()), fileTree(outside.root()), fileTree(vault.path(QStringLiteral("work")))});
    prefs->setRootPath(vault.path(QStringLiteral("work")), 1);
    HeldPool pool;
    ASSERT_TRUE(pool.isHeld()) << "every thread of the pool is held";
    startStore(1);

    EXPECT_TRUE(store->tree().isEmpty()) << "not walked on the starting thread";
    ASSERT_EQ(store->treeSections().size(), 3);
    EXPECT_TRUE(store->treeSections().at(0).nodes.isEmpty());
    EXPECT_TRUE(store->treeSections().at(2).nodes.isEmpty());
    EXPECT_TRUE(store->isWalkingTrees());
    EXPECT_TRUE(store->stars().isStarred(starred));
    EXPECT_TRUE(store->stars().missingStarredURLs().isEmpty()) << "the vault is not walked yet";
    // An empty list, not an empty optional: the workspace has a folder, whose notes are not known
    // yet.
    EXPECT_EQ(store->hookNodes(1), std::optional(QList<FileNode>())) << "its folder is not listed yet";
    EXPECT_EQ(store->selectedURL(), std::nullopt) << "no tabs were restored, and no note is known yet";

    QSignalSpy sections(store.get(), &NoteStore::treeSectionsChanged);
    pool.release();
    waitForTreeWalks();
    EXPECT_GE(sections.size(), 1) << "the walk that lands is announced";
    EXPECT_EQ(sortedNames(store->tree()), (QStringList{"a.md", "b.md", "work"}));
    EXPECT_EQ(sortedNames(store->treeSections().at(0).nodes), (QStringList{"a.md", "b.md", "work"}));
    EXPECT_EQ(fileNames(store->treeSections().at(2).nodes), QStringList{"c.md"});
    EXPECT_TRUE(store->stars().missingStarredURLs().isEmpty());
    EXPECT_EQ(store->stars().starredNodes().size(), 1);
    const std::optional<QList<FileNode>> hook = store->hookNodes(1);
    ASSERT_TRUE(hook.has_value());
    EXPECT_EQ(fileNames(*hook), QStringList{"c.md"});
    EXPECT_EQ(store->selectedURL(), vault.url(QStringLiteral("work/c.md"))) << "the newest note opens once walked";
}

TEST_F(NoteStoreStarsTest, StarredNotesWhoseFilesAreGoneAreMissing)
{
    storeStarred({QStringLiteral("a.md"), QStringLiteral("work/c.md"), QStringLiteral("gone.md"),
                  QStringLiteral("Zeta.md")});
    // Removed before the store is made, so that its scan no longer finds work/c.md. Of the four
    // starred notes only a.md then exists; gone.md and Zeta.md were never written.
    ASSERT_TRUE(QDir(vault.path(QStringLiteral("work"))).removeRecursively());
    makeStore();
    store->stars().restoreStarred();
    // Ordered by file name, not by path, with capitals first: Zeta.md, c.md, gone.md. By path,
    // gone.md would come before work/c.md.
    const QList<QUrl> expected = {vault.url(QStringLiteral("Zeta.md")), vault.url(QStringLiteral("work/c.md")),
                                  vault.url(QStringLiteral("gone.md"))};

    EXPECT_EQ(store->stars().missingStarredURLs(), expected);
    const QList<NoteStore::RecentItem> items = store->stars().missingStarredItems();
    ASSERT_EQ(items.size(), 3);
    for (qsizetype index = 0; index < items.size(); ++index) {
        EXPECT_EQ(items.at(index).url, expected.at(index));
        EXPECT_EQ(items.at(index).name, expected.at(index).fileName());
        // There is no file to take a date from, so a missing item carries the first day of year 1.
        EXPECT_EQ(items.at(index).modDate.date(), QDate(1, 1, 1));
    }
    // Workspace stars are never missing.
    store->stars().toggleStar(vault.url(QStringLiteral("other.md")), 0);
    EXPECT_EQ(store->stars().missingStarredURLs(), expected);
}

} // namespace
