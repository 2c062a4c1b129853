/*
 * Drives a note store's create and rename operations on real files in a temporary vault, then
 * checks that the returned URL, the disk, the in-memory tree and the tabs agree. The fixture lays
 * out the files and preferences. Each test adds its own files or settings, and only then calls
 * makeStore, so that the store starts from a finished vault. Tests with many cases build a new
 * store for each row, and restore or remove files between rows because a leftover name would
 * change the next number given out.
 */
#include "MirelNotesCore/Notes/NoteStore.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/TabGroups.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "StoreTestFixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

namespace {

using NotesTest::fileTree;

// The first group's home page, which the start-up puts in front of its tabs.
const QUrl recentPage(QStringLiteral("mirelplugin://builtin.recent?name=Recent%20Notes"));

// A store over a vault holding one note, with two workspaces; the second is
// rooted at the vault's "work" folder when a test links it.
class NoteStoreOperationsTest : public StoreTestFixture {
protected:
    NoteStoreOperationsTest()
        : StoreTestFixture(QStringLiteral("notestore.operations"))
    {
    }

    void SetUp() override
    {
        // Made before the preferences name it as a file tree, so both roots exist when a store
        // starts.
        vault.folder(QStringLiteral("work"));
        NotesTest::writeFile(vault.path(QStringLiteral("a.md")), "a");
        prefs->setFileTrees({fileTree(vault.root()), fileTree(vault.path(QStringLiteral("work")))});
        prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1)});
    }

    // Reads the file itself and not the store's text, so a match shows that the write has landed.
    QString disk(const QUrl& url) const { return QString::fromUtf8(NotesTest::readFile(url.toLocalFile())); }

    // Searches the tree the store holds in memory, at any depth, so it is true only once the store
    // has taken the file in. The walk is a std::function because a plain lambda has no name by
    // which to call itself.
    bool treeHolds(const QUrl& url) const
    {
        bool found = false;
        std::function<void(const QList<FileNode>&)> walk = [&](const QList<FileNode>& nodes) {
            for (const FileNode& node : nodes) {
                found = found || node.url == url;
                walk(node.children);
            }
        };
        walk(store->tree());
        return found;
    }

    // Reads the tabs back from the stored defaults, which shows that a change was saved and not
    // merely held by the store.
    QList<QUrl> savedTabs(int group) const { return TabGroups::read(*defaults, TabGroups::groupKey(group)).tabs; }
};

TEST_F(NoteStoreOperationsTest, NewNotesCountUpAndOpenWithTheHeadingSelected)
{
    makeStore();
    const QUrl first = store->addNote();
    const QUrl second = store->addNote();

    EXPECT_EQ(first, vault.url(QStringLiteral("Untitled.md")));
    EXPECT_EQ(second, vault.url(QStringLiteral("Untitled 2.md")));
    // The number goes into the file name only: "Untitled 2.md" still starts with the plain
    // heading.
    EXPECT_EQ(disk(second), QStringLiteral("# Untitled\n\n"));
    EXPECT_TRUE(treeHolds(second)); // rescanned before the tab opened
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{recentPage, first, second}));
    EXPECT_EQ(store->selectedURL(), second);
    EXPECT_EQ(store->editingContent(), QStringLiteral("# Untitled\n\n"));
    EXPECT_TRUE(store->selectHeadingOnNextLoad());
    EXPECT_EQ(savedTabs(0), (QList<QUrl>{recentPage, first, second}));
}

TEST_F(NoteStoreOperationsTest, NewNoteFolderIsTheGivenOneElseTheGroupRootElseTheVault)
{
    // Only group 1 gets a root. Group 0 stays without one, so its notes fall back to the vault.
    prefs->setRootPath(vault.path(QStringLiteral("work")), 1);
    struct Case {
        const char* label;
        int group;
        bool givesVault;
        QString expected;
    };
    const QList<Case> cases = {
        {"group without a root", 0, false, QStringLiteral("Untitled.md")},
        {"group with a root", 1, false, QStringLiteral("work/Untitled.md")},
        {"given folder wins", 1, true, QStringLiteral("Untitled.md")},
    };
    for (const Case& test : cases) {
        // The first and third rows both expect "Untitled.md" in the vault. If the first row's file
        // stayed, the third would get "Untitled 2.md".
        QFile::remove(vault.path(QStringLiteral("Untitled.md")));
        QFile::remove(vault.path(QStringLiteral("work/Untitled.md")));
        makeStore(test.group);
        const QUrl note = test.givesVault ? store->addNote(fileUrl(vault.root())) : store->addNote();
        EXPECT_EQ(note, vault.url(test.expected)) << test.label;
        EXPECT_TRUE(QFileInfo::exists(note.toLocalFile())) << test.label;
    }
}

// One store makes both notes, so the folder follows the group number passed in and not the group
// the store shows. The note is still written and scanned into the tree; only the tab and the
// heading selection are left out.
TEST_F(NoteStoreOperationsTest, NoteForAStickyNoteOpensNoTab)
{
    prefs->setRootPath(vault.path(QStringLiteral("work")), 1);
    makeStore();
    const QList<QUrl> tabsBefore = store->openTabs();

    const QUrl inRoot = store->createNoteForTearOff(1);
    const QUrl inVault = store->createNoteForTearOff(0);

    EXPECT_EQ(inRoot, vault.url(QStringLiteral("work/Untitled.md")));
    EXPECT_EQ(inVault, vault.url(QStringLiteral("Untitled.md")));
    EXPECT_EQ(disk(inVault), QStringLiteral("# Untitled\n\n"));
    EXPECT_TRUE(treeHolds(inVault));
    EXPECT_EQ(store->openTabs(), tabsBefore);
    EXPECT_FALSE(store->selectHeadingOnNextLoad());
}

TEST_F(NoteStoreOperationsTest, NewNotesFollowTheStoredNamingScheme)
{
    defaults->set(QStringLiteral("newNoteNaming"), QStringLiteral("randomSuffix"));
    makeStore();
    const QString name = store->createNoteForTearOff(0).fileName();
    // The pattern is anchored at both ends and wants exactly eight lowercase hex digits:
    // "Untitled-0a1b2c3d.md" passes, while the counting form "Untitled 2.md" does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Untitled-[0-9a-f]{8}\\.md$")).match(name).hasMatch()) << name.toStdString();
}

TEST_F(NoteStoreOperationsTest, FailedNoteWriteIsShownAndTheNoteStillOpens)
{
    makeStore();
    // This folder is never made, and addNote does not make it either, so the write has nowhere to
    // go. The URL is returned and selected all the same, and the notice is what tells the user.
    const QUrl missing = vault.url(QStringLiteral("gone"));

    const QUrl note = store->addNote(missing);

    EXPECT_EQ(note, vault.url(QStringLiteral("gone/Untitled.md")));
    EXPECT_FALSE(QFileInfo::exists(note.toLocalFile()));
    // An assertion that stops the test, because the next line dereferences the optional.
    ASSERT_TRUE(store->fileErrorNotice().has_value());
    EXPECT_TRUE(store->fileErrorNotice()->contains(note.toLocalFile()));
    EXPECT_EQ(store->selectedURL(), note);
}

TEST_F(NoteStoreOperationsTest, NewFoldersCountUpPastFilesAndFoldersAndAreExpanded)
{
    // A plain file blocks a folder of the same name, so the first free name is "New Folder 2" and
    // the next "New Folder 3".
    NotesTest::writeFile(vault.path(QStringLiteral("New Folder")), "a file takes the name");
    makeStore();

    const QUrl first = store->addFolder();
    const QUrl second = store->addFolder();
    // "work/deeper" does not exist yet, and addFolder makes it on the way, unlike addNote with a
    // missing folder. Counting is per parent, so the name here has no number.
    const QUrl nested = store->addFolder(vault.url(QStringLiteral("work/deeper")));

    EXPECT_EQ(first, vault.url(QStringLiteral("New Folder 2")));
    EXPECT_EQ(second, vault.url(QStringLiteral("New Folder 3")));
    EXPECT_EQ(nested, vault.url(QStringLiteral("work/deeper/New Folder")));
    EXPECT_TRUE(QFileInfo(nested.toLocalFile()).isDir());
    EXPECT_TRUE(treeHolds(second));
    // Only the returned folders are expanded; "work/deeper", made along the way, is not in the
    // set.
    EXPECT_EQ(store->expandedFolders(), (QSet<QUrl>{first, second, nested}));
    EXPECT_FALSE(store->fileErrorNotice().has_value());
}

TEST_F(NoteStoreOperationsTest, VaultDirectoryIsTheVault)
{
    makeStore();
    EXPECT_EQ(store->vaultDirectoryURL(), store->vaultURL());
    EXPECT_EQ(store->vaultDirectoryURL(), fileUrl(vault.root()));
}


TEST_F(NoteStoreOperationsTest, RenamingANoteCleansAndCountsTheName)
{
    struct Case {
        QString typed;
        std::optional<QString> expected; // none: nothing renamed
    };
    // A slash and a colon each become a hyphen, so "a/b: c" gives "a-b- c". Outer white space is
    // trimmed, the em space included, before the name is compared with its siblings. A name that
    // is blank, "..", or holds a line break is refused, and typing the current name gives nothing
    // rather than "a 2.md".
    const QList<Case> cases = {
        {QStringLiteral("a/b: c"), QStringLiteral("a-b- c.md")},
        {QStringLiteral("  \tIdea\u2003"), QStringLiteral("Idea 3.md")}, // Idea.md and Idea 2.md are taken
        {QStringLiteral("Folder"), QStringLiteral("Folder 2.md")},       // a folder "Folder.md" counts
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral(".."), std::nullopt},
        {QStringLiteral("two\nlines"), std::nullopt},
        {QStringLiteral("a"), std::nullopt}, // its current name
    };
    for (const Case& test : cases) {
        // A successful row renames this note away, so it is written again for each row.
        NotesTest::writeFile(vault.path(QStringLiteral("a.md")), "a");
        NotesTest::writeFile(vault.path(QStringLiteral("Idea.md")), "idea");
        NotesTest::writeFile(vault.path(QStringLiteral("Idea 2.md")), "idea 2");
        vault.folder(QStringLiteral("Folder.md"));
        makeStore();
        const std::optional<QUrl> renamed = store->renameFile(vault.url(QStringLiteral("a.md")), test.typed);
        if (test.expected) {
            EXPECT_EQ(renamed, vault.url(*test.expected)) << test.typed.toStdString();
            EXPECT_EQ(disk(*renamed), QStringLiteral("a")) << test.typed.toStdString();
            EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("a.md")))) << test.typed.toStdString();
            QFile::remove(renamed->toLocalFile());
        } else {
            EXPECT_FALSE(renamed.has_value()) << test.typed.toStdString();
            EXPECT_EQ(disk(vault.url(QStringLiteral("a.md"))), QStringLiteral("a")) << test.typed.toStdString();
        }
    }
}

TEST_F(NoteStoreOperationsTest, RenamedNoteKeepsItsTabSelectionStarAndSharedDocument)
{
    NotesTest::writeFile(vault.path(QStringLiteral("b.md")), "b");
    makeStore();
    const QUrl oldURL = vault.url(QStringLiteral("a.md"));
    store->openTab(oldURL);
    store->openTab(vault.url(QStringLiteral("b.md")));
    store->switchToTab(oldURL);
    // Leaves an edit not yet saved, so the rename has to deal with text that exists only in
    // memory.
    store->updateContent(QStringLiteral("typed before the rename"));
    // Stands in for a second view of the note. Holding the pointer across the rename lets the test
    // check below that the same object moves to the new URL, and that no second document is made
    // for it.
    const std::shared_ptr<SharedDocument> holder = DocumentRegistry::shared().document(oldURL);
    ASSERT_TRUE(holder);
    // Kept to compare by identity: the same handle afterwards means the rename did not replace the
    // undo state.
    const std::shared_ptr<UndoHandle> undo = holder->undoHandle();

    const std::optional<QUrl> renamed = store->renameFile(oldURL, QStringLiteral("Plan"));

    const QUrl newURL = vault.url(QStringLiteral("Plan.md"));
    ASSERT_EQ(renamed, newURL);
    EXPECT_EQ(disk(newURL), QStringLiteral("typed before the rename")); // the pending save went first
    // The new URL takes the old one's place between its neighbours and is not added at the end.
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{recentPage, newURL, vault.url(QStringLiteral("b.md"))}));
    EXPECT_EQ(store->selectedURL(), newURL);
    EXPECT_EQ(savedTabs(0), store->openTabs());
    EXPECT_TRUE(treeHolds(newURL));
    EXPECT_FALSE(treeHolds(oldURL));

    // The other holder of the document (a sticky note) writes to the new path only.
    EXPECT_EQ(holder->url(), newURL);
    EXPECT_EQ(DocumentRegistry::shared().document(newURL), holder);
    EXPECT_EQ(holder->undoHandle(), undo);
    holder->setText(QStringLiteral("from the sticky note"));
    EXPECT_EQ(store->editingContent(), QStringLiteral("from the sticky note"));
    EXPECT_EQ(store->flushSave(), FlushResult::clean);
    EXPECT_EQ(disk(newURL), QStringLiteral("from the sticky note"));
    // Checked after the later edit and save, since a save still aimed at the old path would bring
    // the old file back.
    EXPECT_FALSE(QFileInfo::exists(oldURL.toLocalFile()));
}

TEST_F(NoteStoreOperationsTest, AnAutoNamedNoteTakesItsHeadingsName)
{
    struct Case {
        const char* note;
        QString text;
        std::optional<QString> expected; // none: nothing renamed
    };
    // Two things must hold. The file name must look automatic, as "Untitled 3" and "Note 2024
    // plans" do but "Meeting" and "new note" do not. The very first line must be a level-one
    // heading with a space after the "#" and some text, so front matter above the heading prevents
    // the rename. The heading is trimmed, its carriage return included, then cleaned and counted
    // as in a rename by hand: "# Box" beside a folder "Box.md" gives "Box 2".
    const QList<Case> cases = {
        {"Untitled 3", QStringLiteral("# Shopping list\nmilk"), QStringLiteral("Shopping list 2")}, // taken
        {"Untitled 3", QStringLiteral("#   Groceries  \r\nmilk"), QStringLiteral("Groceries")},
        {"Note 2024 plans", QStringLiteral("# a/b: c"), QStringLiteral("a-b- c")},
        {"Untitled 3", QStringLiteral("# Box"), QStringLiteral("Box 2")}, // a folder "Box.md" counts
        {"Meeting", QStringLiteral("# Shopping"), std::nullopt},
        {"new note", QStringLiteral("# Shopping"), std::nullopt},
        {"Untitled 3", QStringLiteral("## Shopping"), std::nullopt},
        {"Untitled 3", QStringLiteral("#Shopping"), std::nullopt},
        {"Untitled 3", QStringLiteral("---\ntitle: x\n---\n# Shopping"), std::nullopt},
        {"Untitled 3", QStringLiteral("#   "), std::nullopt},
        {"Untitled 3", QStringLiteral("# Untitled 3"), std::nullopt},
    };
    for (const Case& test : cases) {
        const QString label = QString::fromUtf8(test.note) + u'|' + test.text;
        const QUrl note = vault.url(QString::fromUtf8(test.note) + QStringLiteral(".md"));
        // The file's own text holds no heading, so the new name can come only from the text passed
        // to renameFromHeading.
        NotesTest::writeFile(note.toLocalFile(), "text");
        NotesTest::writeFile(vault.path(QStringLiteral("Shopping list.md")), "taken");
        vault.folder(QStringLiteral("Box.md"));
        makeStore();
        store->openTab(note);

        // Returns the title without ".md" but with any number added, such as "Shopping list 2".
        const std::optional<QString> renamed = store->renameFromHeading(test.text);

        EXPECT_EQ(renamed, test.expected) << label.toStdString();
        const QUrl now = test.expected ? vault.url(*test.expected + QStringLiteral(".md")) : note;
        EXPECT_EQ(store->selectedURL(), now) << label.toStdString();
        EXPECT_EQ(store->openTabs().last(), now) << label.toStdString();
        EXPECT_TRUE(QFileInfo::exists(now.toLocalFile())) << label.toStdString();
        QFile::remove(now.toLocalFile());
    }
}

TEST_F(NoteStoreOperationsTest, TitleCollisionsCountFilesAndFoldersButNotTheNoteItself)
{
    NotesTest::writeFile(vault.path(QStringLiteral("Idea.md")), "idea");
    vault.folder(QStringLiteral("Box.md"));
    makeStore();
    EXPECT_FALSE(store->titleCollidesWithSibling(QStringLiteral("Idea"))); // nothing selected
    // From here on, siblings are the entries in the folder of this selected note.
    store->openTab(vault.url(QStringLiteral("a.md")));

    // The title is trimmed before the comparison, so " Idea " meets "Idea.md".
    EXPECT_TRUE(store->titleCollidesWithSibling(QStringLiteral(" Idea ")));
    EXPECT_TRUE(store->titleCollidesWithSibling(QStringLiteral("Box")));
    // "a.md" does exist, but it is the selected note, and keeping its own name is no collision.
    EXPECT_FALSE(store->titleCollidesWithSibling(QStringLiteral("a")));
    EXPECT_FALSE(store->titleCollidesWithSibling(QStringLiteral("Fresh")));
    EXPECT_FALSE(store->titleCollidesWithSibling(QStringLiteral("  ")));
}

} // namespace
