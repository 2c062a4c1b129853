#include "MirelNotesCore/Notes/VaultOperations.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/StarredNotes.h"
#include "MirelNotesCore/Notes/TabGroups.h"
#include "MirelNotesCore/Notes/WelcomeNote.h"
#include "MirelNotesCore/Platform/Trash.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "Support/StoreTestFixture.h"
#include "Support/TestEnvironment.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using NotesTest::fileTree;

// A store over a vault holding one note, with two workspaces; the second is
// rooted at the vault's "work" folder when a test links it.
class VaultOperationsTest : public StoreTestFixture {
protected:
    VaultOperationsTest()
        : StoreTestFixture(QStringLiteral("vault.operations"))
    {
    }

    void SetUp() override
    {
        vault.folder(QStringLiteral("work"));
        NotesTest::writeFile(vault.path(QStringLiteral("a.md")), "a");
        prefs->setFileTrees({fileTree(vault.root()), fileTree(vault.path(QStringLiteral("work")))});
        prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1)});
    }

    // The operations start from a group without tabs: the ones the start-up
    // restored or opened (the home page, the newest note) are closed.
    void makeStore(int group = 0)
    {
        StoreTestFixture::makeStore(group);
        store->tabs().closeAllTabs();
    }

    QString disk(const QUrl& url) const { return QString::fromUtf8(NotesTest::readFile(url.toLocalFile())); }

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

    QList<QUrl> savedTabs(int group) const
    {
        return TabGroups::read(*defaults, TabGroups::groupKey(group), {QStringLiteral("/")}).tabs;
    }
};

TEST_F(VaultOperationsTest, NewNotesCountUpAndOpenWithTheHeadingSelected)
{
    makeStore();
    const QUrl first = store->operations().addNote();
    const QUrl second = store->operations().addNote();

    EXPECT_EQ(first, vault.url(QStringLiteral("Untitled.md")));
    EXPECT_EQ(second, vault.url(QStringLiteral("Untitled 2.md")));
    EXPECT_EQ(disk(second), QStringLiteral("# Untitled\n\n"));
    EXPECT_TRUE(treeHolds(second)); // rescanned before the tab opened
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{first, second}));
    EXPECT_EQ(store->selectedURL(), second);
    EXPECT_EQ(store->editingContent(), QStringLiteral("# Untitled\n\n"));
    EXPECT_TRUE(store->selectHeadingOnNextLoad());
    EXPECT_EQ(savedTabs(0), (QList<QUrl>{first, second}));
}

TEST_F(VaultOperationsTest, NewNoteFolderIsTheGivenOneElseTheGroupRootElseTheVault)
{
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
        QFile::remove(vault.path(QStringLiteral("Untitled.md")));
        QFile::remove(vault.path(QStringLiteral("work/Untitled.md")));
        makeStore(test.group);
        const QUrl note = test.givesVault ? store->operations().addNote(fileUrl(vault.root())) : store->operations().addNote();
        EXPECT_EQ(note, vault.url(test.expected)) << test.label;
        EXPECT_TRUE(QFileInfo::exists(note.toLocalFile())) << test.label;
    }
}

TEST_F(VaultOperationsTest, NoteForAStickyNoteOpensNoTab)
{
    prefs->setRootPath(vault.path(QStringLiteral("work")), 1);
    makeStore();
    const QList<QUrl> tabsBefore = store->openTabs();

    const QUrl inRoot = store->operations().createNoteForTearOff(1);
    const QUrl inVault = store->operations().createNoteForTearOff(0);

    EXPECT_EQ(inRoot, vault.url(QStringLiteral("work/Untitled.md")));
    EXPECT_EQ(inVault, vault.url(QStringLiteral("Untitled.md")));
    EXPECT_EQ(disk(inVault), QStringLiteral("# Untitled\n\n"));
    EXPECT_TRUE(treeHolds(inVault));
    EXPECT_EQ(store->openTabs(), tabsBefore);
    EXPECT_FALSE(store->selectHeadingOnNextLoad());
}

TEST_F(VaultOperationsTest, NewNotesFollowTheStoredNamingScheme)
{
    defaults->set(QStringLiteral("newNoteNaming"), QStringLiteral("randomSuffix"));
    makeStore();
    const QString name = store->operations().createNoteForTearOff(0).fileName();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Untitled-[0-9a-f]{8}\\.md$")).match(name).hasMatch()) << name.toStdString();
}

TEST_F(VaultOperationsTest, FailedNoteWriteIsShownAndTheNoteStillOpens)
{
    makeStore();
    const QUrl missing = vault.url(QStringLiteral("gone"));

    const QUrl note = store->operations().addNote(missing);

    EXPECT_EQ(note, vault.url(QStringLiteral("gone/Untitled.md")));
    EXPECT_FALSE(QFileInfo::exists(note.toLocalFile()));
    ASSERT_TRUE(store->fileErrorNotice().has_value());
    EXPECT_TRUE(store->fileErrorNotice()->contains(note.toLocalFile()));
    EXPECT_EQ(store->selectedURL(), note);
}

TEST_F(VaultOperationsTest, NewFoldersCountUpPastFilesAndFoldersAndAreExpanded)
{
    NotesTest::writeFile(vault.path(QStringLiteral("New Folder")), "a file takes the name");
    makeStore();

    const QUrl first = store->operations().addFolder();
    const QUrl second = store->operations().addFolder();
    const QUrl nested = store->operations().addFolder(vault.url(QStringLiteral("work/deeper")));

    EXPECT_EQ(first, vault.url(QStringLiteral("New Folder 2")));
    EXPECT_EQ(second, vault.url(QStringLiteral("New Folder 3")));
    EXPECT_EQ(nested, vault.url(QStringLiteral("work/deeper/New Folder")));
    EXPECT_TRUE(QFileInfo(nested.toLocalFile()).isDir());
    EXPECT_TRUE(treeHolds(second));
    EXPECT_EQ(store->expandedFolders(), (QSet<QUrl>{first, second, nested}));
    EXPECT_FALSE(store->fileErrorNotice().has_value());
}

TEST_F(VaultOperationsTest, NamedFoldersAreCleanedCountedAndExpanded)
{
    vault.folder(QStringLiteral("Plans"));
    makeStore();

    const std::optional<QUrl> plain = store->operations().addFolder(vault.url(QStringLiteral("Plans")), QStringLiteral("  2024 "));
    const std::optional<QUrl> counted = store->operations().addFolder(store->vaultURL(), QStringLiteral("Plans"));
    const std::optional<QUrl> separators = store->operations().addFolder(store->vaultURL(), QStringLiteral("a/b"));

    EXPECT_EQ(plain, vault.url(QStringLiteral("Plans/2024")));
    EXPECT_EQ(counted, vault.url(QStringLiteral("Plans 2")));
    EXPECT_EQ(separators, vault.url(QStringLiteral("a-b"))); // one folder, not two
    for (const std::optional<QUrl>& made : {plain, counted, separators}) {
        ASSERT_TRUE(made);
        EXPECT_TRUE(QFileInfo(made->toLocalFile()).isDir());
        EXPECT_TRUE(treeHolds(*made));
        EXPECT_TRUE(store->expandedFolders().contains(*made));
    }
    EXPECT_FALSE(store->fileErrorNotice().has_value());
}

TEST_F(VaultOperationsTest, ANamedFolderThatCannotBeMadeIsReportedAndGivesNothing)
{
    vault.folder(QStringLiteral("Locked"));
    makeStore();
    const QSet<QUrl> expanded = store->expandedFolders();

    EXPECT_FALSE(store->operations().addFolder(vault.url(QStringLiteral("missing/deeper")), QStringLiteral("New")));
    ASSERT_TRUE(store->fileErrorNotice().has_value());
    EXPECT_TRUE(store->fileErrorNotice()->contains(vault.path(QStringLiteral("missing/deeper"))));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("missing"))));

    store->setFileErrorNotice(std::nullopt);
    EXPECT_FALSE(store->operations().addFolder(store->vaultURL(), QStringLiteral(".hidden")));
    EXPECT_TRUE(store->fileErrorNotice().has_value());
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral(".hidden"))));

    SaveTest::ReadOnlyFolder locked(vault.path(QStringLiteral("Locked")));
    if (!locked.applied())
        GTEST_SKIP() << "no way to make a folder refuse changes here";
    store->setFileErrorNotice(std::nullopt);
    EXPECT_FALSE(store->operations().addFolder(vault.url(QStringLiteral("Locked")), QStringLiteral("Inside")));
    ASSERT_TRUE(store->fileErrorNotice().has_value());
    EXPECT_TRUE(store->fileErrorNotice()->contains(vault.path(QStringLiteral("Locked/Inside"))));
    EXPECT_EQ(store->expandedFolders(), expanded);
}

TEST_F(VaultOperationsTest, VaultDirectoryIsTheVault)
{
    makeStore();
    EXPECT_EQ(store->vaultDirectoryURL(), store->vaultURL());
    EXPECT_EQ(store->vaultDirectoryURL(), fileUrl(vault.root()));
}


TEST_F(VaultOperationsTest, RenamingANoteCleansAndCountsTheName)
{
    struct Case {
        QString typed;
        std::optional<QString> expected; // none: nothing renamed
    };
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
        NotesTest::writeFile(vault.path(QStringLiteral("a.md")), "a");
        NotesTest::writeFile(vault.path(QStringLiteral("Idea.md")), "idea");
        NotesTest::writeFile(vault.path(QStringLiteral("Idea 2.md")), "idea 2");
        vault.folder(QStringLiteral("Folder.md"));
        makeStore();
        const std::optional<QUrl> renamed = store->operations().renameFile(vault.url(QStringLiteral("a.md")), test.typed);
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

TEST_F(VaultOperationsTest, RenamedNoteKeepsItsTabSelectionStarAndSharedDocument)
{
    NotesTest::writeFile(vault.path(QStringLiteral("b.md")), "b");
    makeStore();
    const QUrl oldURL = vault.url(QStringLiteral("a.md"));
    store->tabs().openTab(oldURL);
    store->tabs().openTab(vault.url(QStringLiteral("b.md")));
    store->tabs().switchToTab(oldURL);
    store->updateContent(QStringLiteral("typed before the rename"));
    const std::shared_ptr<SharedDocument> holder = documents.document(oldURL);
    ASSERT_TRUE(holder);
    const std::shared_ptr<UndoHandle> undo = holder->undoHandle();

    const std::optional<QUrl> renamed = store->operations().renameFile(oldURL, QStringLiteral("Plan"));

    const QUrl newURL = vault.url(QStringLiteral("Plan.md"));
    ASSERT_EQ(renamed, newURL);
    EXPECT_EQ(disk(newURL), QStringLiteral("typed before the rename")); // the pending save went first
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{newURL, vault.url(QStringLiteral("b.md"))}));
    EXPECT_EQ(store->selectedURL(), newURL);
    EXPECT_EQ(savedTabs(0), store->openTabs());
    EXPECT_TRUE(treeHolds(newURL));
    EXPECT_FALSE(treeHolds(oldURL));

    // The other holder of the document (a sticky note) writes to the new path only.
    EXPECT_EQ(holder->url(), newURL);
    EXPECT_EQ(documents.document(newURL), holder);
    EXPECT_EQ(holder->undoHandle(), undo);
    holder->setText(QStringLiteral("from the sticky note"));
    EXPECT_EQ(store->editingContent(), QStringLiteral("from the sticky note"));
    EXPECT_EQ(store->flushSave(), FlushResult::clean);
    EXPECT_EQ(disk(newURL), QStringLiteral("from the sticky note"));
    EXPECT_FALSE(QFileInfo::exists(oldURL.toLocalFile()));
}

TEST_F(VaultOperationsTest, AnAutoNamedNoteTakesItsHeadingsName)
{
    struct Case {
        const char* note;
        QString text;
        std::optional<QString> expected; // none: nothing renamed
    };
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
        NotesTest::writeFile(note.toLocalFile(), "text");
        NotesTest::writeFile(vault.path(QStringLiteral("Shopping list.md")), "taken");
        vault.folder(QStringLiteral("Box.md"));
        makeStore();
        store->tabs().openTab(note);

        const std::optional<QString> renamed = store->operations().renameFromHeading(test.text);

        EXPECT_EQ(renamed, test.expected) << label.toStdString();
        const QUrl now = test.expected ? vault.url(*test.expected + QStringLiteral(".md")) : note;
        EXPECT_EQ(store->selectedURL(), now) << label.toStdString();
        EXPECT_EQ(store->openTabs().last(), now) << label.toStdString();
        EXPECT_TRUE(QFileInfo::exists(now.toLocalFile())) << label.toStdString();
        QFile::remove(now.toLocalFile());
    }
}

TEST_F(VaultOperationsTest, TitleCollisionsCountFilesAndFoldersButNotTheNoteItself)
{
    NotesTest::writeFile(vault.path(QStringLiteral("Idea.md")), "idea");
    vault.folder(QStringLiteral("Box.md"));
    makeStore();
    EXPECT_FALSE(store->operations().titleCollidesWithSibling(QStringLiteral("Idea"))); // nothing selected
    store->tabs().openTab(vault.url(QStringLiteral("a.md")));

    EXPECT_TRUE(store->operations().titleCollidesWithSibling(QStringLiteral(" Idea ")));
    EXPECT_TRUE(store->operations().titleCollidesWithSibling(QStringLiteral("Box")));
    EXPECT_FALSE(store->operations().titleCollidesWithSibling(QStringLiteral("a")));
    EXPECT_FALSE(store->operations().titleCollidesWithSibling(QStringLiteral("Fresh")));
    EXPECT_FALSE(store->operations().titleCollidesWithSibling(QStringLiteral("  ")));
}

// ---- The effects of each operation on the store's state

// The vault of the effects table, its notes read as previews and three of them
// with snapshot histories:
//   a.md  b.md  Folder/inner.md  Folder/closed.md  Folder/Sub/deep.md  Target/t.md
// Tabs a, Folder/inner, Folder/Sub/deep and b, with Folder/inner selected;
// Folder and Folder/Sub expanded; a, Folder, Folder/inner and Folder/Sub/deep
// starred, and Folder/inner among the first workspace's own stars. Group 1 has
// saved tabs of its own.
const QStringList effectNotes = {"a.md", "b.md", "Folder/inner.md", "Folder/closed.md", "Folder/Sub/deep.md",
                                 "Target/t.md"};
const QStringList effectTabs = {"a.md", "Folder/inner.md", "Folder/Sub/deep.md", "b.md"};
const QStringList effectStarred = {"a.md", "Folder", "Folder/inner.md", "Folder/Sub/deep.md"};
const QStringList effectExpanded = {"Folder", "Folder/Sub"};
const QStringList effectHistories = {"a.md", "Folder/inner.md", "Folder/closed.md"};

struct Effects {
    const char* operation;
    std::function<void(NoteStore&, const TempVault&)> run;
    QStringList tabs;
    QString selected;
    QStringList starred;
    bool starsSaved;
    QStringList expanded;
    QStringList histories;       // notes with a snapshot history under this path afterwards
    QStringList previewsDropped; // notes whose cached preview is read anew
    bool tabsSaved;
    QStringList treeHas;
    QStringList treeLacks;
};

std::ostream& operator<<(std::ostream& out, const Effects& effects)
{
    return out << effects.operation;
}

QStringList with(QStringList list, const QStringList& more)
{
    return list + more;
}

QStringList replaced(QStringList list, const QString& from, const QString& to)
{
    for (QString& entry : list) {
        if (entry == from || entry.startsWith(from + u'/'))
            entry = to + entry.mid(from.size());
    }
    return list;
}

const QList<Effects> effectRows = {
    {"new note", [](NoteStore& store, const TempVault&) { store.operations().addNote(); },
     with(effectTabs, {"Untitled.md"}), "Untitled.md", effectStarred, false, effectExpanded, effectHistories, {}, true,
     {"Untitled.md"}, {}},
    {"note for a sticky note", [](NoteStore& store, const TempVault&) { store.operations().createNoteForTearOff(0); },
     effectTabs, "Folder/inner.md", effectStarred, false, effectExpanded, effectHistories, {}, false,
     {"Untitled.md"}, {}},
    {"rename note",
     [](NoteStore& store, const TempVault& vault) {
         store.operations().renameFile(vault.url("Folder/inner.md"), QStringLiteral("Renamed"));
     },
     replaced(effectTabs, "Folder/inner.md", "Folder/Renamed.md"), "Folder/Renamed.md",
     replaced(effectStarred, "Folder/inner.md", "Folder/Renamed.md"), true, effectExpanded,
     replaced(effectHistories, "Folder/inner.md", "Folder/Renamed.md"), {"Folder/inner.md"}, true,
     {"Folder/Renamed.md"}, {"Folder/inner.md"}},
    // The folder's own star stays; the history of a note beneath that is not
    // open stays under its old path.
    {"rename folder",
     [](NoteStore& store, const TempVault& vault) { store.operations().renameFolder(vault.url("Folder"), QStringLiteral("Moved")); },
     replaced(effectTabs, "Folder", "Moved"), "Moved/inner.md", {"a.md", "Folder", "Moved/inner.md", "Moved/Sub/deep.md"},
     true, replaced(effectExpanded, "Folder", "Moved"), {"a.md", "Moved/inner.md", "Folder/closed.md"},
     {"Folder/inner.md", "Folder/closed.md", "Folder/Sub/deep.md"}, true, {"Moved/inner.md", "Moved/Sub/deep.md"},
     {"Folder"}},
    // Moves leave the snapshot histories where they are.
    {"move",
     [](NoteStore& store, const TempVault& vault) {
         store.operations().moveItems({vault.url("Folder"), vault.url("b.md")}, vault.url("Target"), false);
     },
     replaced(replaced(effectTabs, "Folder", "Target/Folder"), "b.md", "Target/b.md"), "Target/Folder/inner.md",
     replaced(effectStarred, "Folder", "Target/Folder"), true,
     with(replaced(effectExpanded, "Folder", "Target/Folder"), {"Target"}), effectHistories,
     {"b.md", "Folder/inner.md", "Folder/closed.md", "Folder/Sub/deep.md"}, true,
     {"Target/Folder/Sub/deep.md", "Target/b.md"}, {"Folder", "b.md"}},
    {"copy",
     [](NoteStore& store, const TempVault& vault) {
         store.operations().moveItems({vault.url("Folder"), vault.url("b.md")}, vault.url("Target"), true);
     },
     effectTabs, "Folder/inner.md", effectStarred, false, with(effectExpanded, {"Target"}), effectHistories, {}, true,
     {"Target/Folder/Sub/deep.md", "Target/b.md", "Folder/Sub/deep.md", "b.md"}, {}},
    // The tab and star of a note inside a deleted folder stay; the tab is the first one left.
    {"delete",
     [](NoteStore& store, const TempVault& vault) {
         (void)store.operations().deleteFiles({vault.url("a.md"), vault.url("Folder/inner.md"), vault.url("Folder/Sub")});
     },
     {"Folder/Sub/deep.md", "b.md"}, "Folder/Sub/deep.md", {"Folder", "Folder/Sub/deep.md"}, true, effectExpanded,
     effectHistories, {"a.md", "Folder/inner.md", "Folder/Sub/deep.md"}, true, {"Folder/closed.md"},
     {"a.md", "Folder/inner.md", "Folder/Sub"}},
    {"delete every note", [](NoteStore& store, const TempVault&) { (void)store.operations().deleteAllNotes(); }, {"New Note.md"},
     "New Note.md", {"Folder"}, true, effectExpanded, effectHistories, effectNotes, true,
     {"New Note.md", "Folder/Sub", "Target"}, effectNotes},
    {"new folder", [](NoteStore& store, const TempVault&) { store.operations().addFolder(); }, effectTabs, "Folder/inner.md",
     effectStarred, false, with(effectExpanded, {"New Folder"}), effectHistories, {}, false, {"New Folder"}, {}},
    {"sample note", [](NoteStore& store, const TempVault&) { store.operations().createFromSample(); },
     with(effectTabs, {"Mirel Notes.md"}), "Mirel Notes.md", effectStarred, false, effectExpanded, effectHistories, {},
     true, {"Mirel Notes.md"}, {}},
};

class OperationEffectsTest : public VaultOperationsTest, public ::testing::WithParamInterface<Effects> {
protected:
    void SetUp() override
    {
        VaultOperationsTest::SetUp();
        // Only the snapshots taken here: tab switches take none.
        UserDefaults::suite(MirelTest::settings(), AppPreferences::defaultSuiteName())
            .defaults->set(QStringLiteral("revisionHistoryEnabled"), false);
        for (const QString& note : effectNotes)
            NotesTest::writeFile(vault.path(note), "# Title\nwords of " + note.toUtf8());
        makeStore();
        for (const QString& tab : effectTabs)
            store->tabs().openTab(vault.url(tab));
        store->tabs().switchToTab(vault.url(QStringLiteral("Folder/inner.md")));
        store->setExpandedFolders(urls(effectExpanded));
        for (const QString& starred : effectStarred)
            store->stars().toggleStar(vault.url(starred));
        defaults->remove(StarredNotes::defaultsKey());
        prefs->toggleStar(vault.path(QStringLiteral("Folder/inner.md")), 0);
        for (const QString& note : effectHistories)
            store->revisionStore().captureSnapshot(vault.path(note), QStringLiteral("text"), vault.root(),
                                                   QStringLiteral("save"));
        store->revisionStore().waitForQueuedCaptures();
        for (const QString& note : effectNotes)
            store->preview(vault.url(note));
        defaults->remove(TabGroups::groupKey(0));
        defaults->remove(TabGroups::groupKey(0) + QStringLiteral(".selected"));
        const QUrl otherTab = vault.url(QStringLiteral("Folder/inner.md"));
        TabGroups::write(*defaults, TabGroups::groupKey(1), {{otherTab}, otherTab});
        otherGroupSaved = stored(1);
    }

    // A group's two keys as stored, whether or not its tabs still exist.
    QVariantList stored(int group) const
    {
        const QString key = TabGroups::groupKey(group);
        return {defaults->object(key), defaults->object(key + QStringLiteral(".selected"))};
    }

    QVariantList storedForm(const TabGroup& group) const
    {
        TabGroups::write(*defaults, TabGroups::groupKey(2), group);
        return stored(2);
    }

    QSet<QUrl> urls(const QStringList& relatives) const
    {
        QSet<QUrl> result;
        for (const QString& relative : relatives)
            result.insert(vault.url(relative));
        return result;
    }

    QList<QUrl> urlList(const QStringList& relatives) const
    {
        QList<QUrl> result;
        for (const QString& relative : relatives)
            result.append(vault.url(relative));
        return result;
    }


    bool hasHistory(const QString& relative) const
    {
        return !store->revisionStore().snapshots(vault.path(relative), vault.root()).isEmpty();
    }

    // Whether the note's cached preview is gone: the file gets new words, which
    // only a fresh read shows.
    bool previewDropped(const QString& relative) const
    {
        NotesTest::writeFile(vault.path(relative), "# Title\nfresh words");
        return store->preview(vault.url(relative)) == QStringLiteral("fresh words");
    }

    QVariantList otherGroupSaved;
};

TEST_P(OperationEffectsTest, BringsTheStoreInLine)
{
    const Effects& row = GetParam();
    row.run(*store, vault);

    EXPECT_EQ(store->openTabs(), urlList(row.tabs));
    EXPECT_EQ(store->selectedURL(), vault.url(row.selected));
    EXPECT_EQ(store->starredURLs(), urls(row.starred));
    EXPECT_EQ(StarredNotes::restored(defaults->object(StarredNotes::defaultsKey())),
              row.starsSaved ? std::optional(urls(row.starred)) : std::nullopt);
    EXPECT_EQ(prefs->starredPaths(0), QSet<QString>{vault.path(QStringLiteral("Folder/inner.md"))});
    EXPECT_EQ(store->expandedFolders(), urls(row.expanded));
    EXPECT_EQ(stored(0), row.tabsSaved ? storedForm({store->openTabs(), store->selectedURL()}) : QVariantList(2));
    EXPECT_EQ(stored(1), otherGroupSaved);
    for (const QString& note : row.treeHas)
        EXPECT_TRUE(treeHolds(vault.url(note))) << note.toStdString();
    for (const QString& note : row.treeLacks)
        EXPECT_FALSE(treeHolds(vault.url(note))) << note.toStdString();
    QSet<QString> historyPaths(effectHistories.cbegin(), effectHistories.cend());
    historyPaths.unite(QSet<QString>(row.histories.cbegin(), row.histories.cend()));
    for (const QString& note : std::as_const(historyPaths))
        EXPECT_EQ(hasHistory(note), row.histories.contains(note)) << note.toStdString();
    EXPECT_FALSE(store->fileErrorNotice().has_value());
    for (const QString& note : effectNotes)
        EXPECT_EQ(previewDropped(note), row.previewsDropped.contains(note)) << note.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachOperation, OperationEffectsTest, ::testing::ValuesIn(effectRows),
                         [](const ::testing::TestParamInfo<Effects>& row) {
                             QString name = QString::fromUtf8(row.param.operation);
                             name.remove(u' ');
                             return name.toStdString();
                         });

// ---- Folder renames

TEST_F(VaultOperationsTest, RenamingAFolderCleansAndCountsTheName)
{
    struct Case {
        QString typed;
        std::optional<QString> expected; // none: nothing renamed
    };
    const QList<Case> cases = {
        {QStringLiteral("a/b: c"), QStringLiteral("a-b- c")},
        {QStringLiteral("\u2002Taken\t"), QStringLiteral("Taken 3")}, // a folder Taken and a file "Taken 2"
        {QStringLiteral("Plan.md"), QStringLiteral("Plan.md")},       // no extension of its own to count before
        {QStringLiteral(" \t "), std::nullopt},
        {QStringLiteral("."), std::nullopt},
        {QStringLiteral(".."), std::nullopt},
        {QStringLiteral("two\nlines"), std::nullopt},
        {QStringLiteral("Folder"), std::nullopt}, // its current name
    };
    vault.folder(QStringLiteral("Taken"));
    NotesTest::writeFile(vault.path(QStringLiteral("Taken 2")), "a file takes the name");
    for (const Case& test : cases) {
        NotesTest::writeFile(vault.path(QStringLiteral("Folder/x.md")), "x");
        makeStore();
        const std::optional<QUrl> renamed = store->operations().renameFolder(vault.url(QStringLiteral("Folder")), test.typed);
        const std::string label = test.typed.toStdString();
        if (test.expected) {
            ASSERT_EQ(renamed, vault.url(*test.expected)) << label;
            EXPECT_EQ(disk(vault.url(*test.expected + QStringLiteral("/x.md"))), QStringLiteral("x")) << label;
            EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Folder")))) << label;
            EXPECT_TRUE(treeHolds(*renamed)) << label;
            ASSERT_TRUE(QDir(renamed->toLocalFile()).removeRecursively());
        } else {
            EXPECT_FALSE(renamed.has_value()) << label;
            EXPECT_EQ(disk(vault.url(QStringLiteral("Folder/x.md"))), QStringLiteral("x")) << label;
        }
        EXPECT_FALSE(store->fileErrorNotice().has_value()) << label;
    }
}

TEST_F(VaultOperationsTest, AFolderRenameTheFileSystemRefusesChangesNothingAndSaysSo)
{
    NotesTest::writeFile(vault.path(QStringLiteral("Folder/x.md")), "x");
    makeStore();
    store->tabs().openTab(vault.url(QStringLiteral("Folder/x.md")));
    const QUrl folder = vault.url(QStringLiteral("Folder"));
    store->setExpandedFolders({folder});

    EXPECT_FALSE(store->operations().renameFolder(folder, QString(300, u'n')).has_value()); // longer than a name may be
    EXPECT_FALSE(store->operations().renameFolder(vault.url(QStringLiteral("Gone")), QStringLiteral("Back")).has_value());

    EXPECT_EQ(store->openTabs(), (QList<QUrl>{vault.url(QStringLiteral("Folder/x.md"))}));
    EXPECT_EQ(store->expandedFolders(), (QSet<QUrl>{folder}));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Back"))));
    ASSERT_TRUE(store->fileErrorNotice().has_value());
    EXPECT_TRUE(store->fileErrorNotice()->contains(vault.path(QStringLiteral("Gone"))));
}

// "Folder 2" and "Folder.md" begin with the folder's name but are not inside it.
TEST_F(VaultOperationsTest, AFolderRenameRemapsOnlyWhatLiesBeneathAndReloadsNothing)
{
    for (const char* note : {"Folder/Sub/x.md", "Folder 2/y.md", "Folder.md"})
        NotesTest::writeFile(vault.path(QString::fromUtf8(note)), "text\n");
    makeStore();
    const QList<QUrl> tabs = {vault.url(QStringLiteral("Folder 2/y.md")), vault.url(QStringLiteral("Folder.md")),
                              vault.url(QStringLiteral("Folder/Sub/x.md"))};
    for (const QUrl& tab : tabs)
        store->tabs().openTab(tab);
    store->setExpandedFolders({vault.url(QStringLiteral("Folder")), vault.url(QStringLiteral("Folder/Sub")),
                               vault.url(QStringLiteral("Folder 2"))});
    const qsizetype loads = NotesTest::logLines(QStringLiteral("Loaded: ")).size();

    const std::optional<QUrl> renamed = store->operations().renameFolder(vault.url(QStringLiteral("Folder")), QStringLiteral("Plans"));

    ASSERT_EQ(renamed, vault.url(QStringLiteral("Plans")));
    const QUrl moved = vault.url(QStringLiteral("Plans/Sub/x.md"));
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{tabs[0], tabs[1], moved}));
    EXPECT_EQ(store->selectedURL(), moved);
    EXPECT_EQ(store->expandedFolders(),
              (QSet<QUrl>{*renamed, vault.url(QStringLiteral("Plans/Sub")), vault.url(QStringLiteral("Folder 2"))}));
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("Loaded: ")).size(), loads);
    EXPECT_EQ(store->editingContent(), QStringLiteral("text\n"));

    // The open note is watched at its new path: another program's change there arrives.
    SaveTest::writeAsOtherProgram(moved.toLocalFile(), "changed elsewhere\n");
    EXPECT_TRUE(QTest::qWaitFor([this] { return store->editingContent() == QStringLiteral("changed elsewhere\n"); }));
}

// ---- Moves and copies

TEST_F(VaultOperationsTest, MovedAndCopiedItemsAreCountedBeforeTheExtension)
{
    struct Case {
        QString item;
        bool copy;
        QString expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("Plan.md"), false, QStringLiteral("Into/Plan 3.md")}, // Plan.md and Plan 2.md are there
        {QStringLiteral("Archive"), false, QStringLiteral("Into/Archive 2")},  // a folder
        {QStringLiteral("README"), true, QStringLiteral("Into/README 2")},     // a file without an extension
        {QStringLiteral(".hidden"), true, QStringLiteral("Into/.hidden 2")},   // a leading dot starts no extension
        {QStringLiteral("x.tar.gz"), true, QStringLiteral("Into/x.tar 2.gz")},
    };
    for (const char* taken : {"Into/Plan.md", "Into/Plan 2.md", "Into/Archive/kept.md", "Into/README",
                              "Into/.hidden", "Into/x.tar.gz"})
        NotesTest::writeFile(vault.path(QString::fromUtf8(taken)), "taken");
    for (const Case& test : cases) {
        NotesTest::writeFile(vault.path(test.item + (test.item == u"Archive" ? QStringLiteral("/in.md") : QString())),
                             "moving");
        makeStore();
        store->operations().moveItems({vault.url(test.item)}, vault.url(QStringLiteral("Into")), test.copy);
        const std::string label = test.item.toStdString();
        EXPECT_TRUE(QFileInfo::exists(vault.path(test.expected))) << label;
        EXPECT_EQ(QFileInfo::exists(vault.path(test.item)), test.copy) << label;
        EXPECT_TRUE(treeHolds(vault.url(test.expected)) || !test.expected.endsWith(u".md")) << label;
        EXPECT_FALSE(store->fileErrorNotice().has_value()) << label;
    }
    EXPECT_EQ(disk(vault.url(QStringLiteral("Into/Archive/kept.md"))), QStringLiteral("taken"));
    EXPECT_EQ(disk(vault.url(QStringLiteral("Into/Archive 2/in.md"))), QStringLiteral("moving"));
}

TEST_F(VaultOperationsTest, AnItemMovedOrCopiedIntoItsOwnFolderStaysAsItIs)
{
    makeStore();
    const QUrl note = vault.url(QStringLiteral("a.md"));
    store->tabs().openTab(note);
    for (const bool copy : {false, true}) {
        store->operations().moveItems({note}, fileUrl(vault.root()), copy);
        EXPECT_EQ(disk(note), QStringLiteral("a"));
        EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("a 2.md"))));
        EXPECT_EQ(store->openTabs(), (QList<QUrl>{note}));
        EXPECT_EQ(store->selectedURL(), note);
        EXPECT_TRUE(store->expandedFolders().contains(fileUrl(vault.root())));
        EXPECT_FALSE(store->fileErrorNotice().has_value());
    }
}

// A folder copied into itself would be copied again and again until the disk is full.
TEST_F(VaultOperationsTest, AFolderIsNeverPutInsideItselfAndTheOtherItemsGoOn)
{
    for (const bool copy : {false, true}) {
        NotesTest::writeFile(vault.path(QStringLiteral("Folder/Sub/x.md")), "x");
        makeStore();
        for (const char* into : {"Folder", "Folder/Sub"}) {
            NotesTest::writeFile(vault.path(QStringLiteral("b.md")), "b");
            store->operations().moveItems({vault.url(QStringLiteral("Folder")), vault.url(QStringLiteral("b.md"))},
                             vault.url(QString::fromUtf8(into)), copy);
            ASSERT_TRUE(store->fileErrorNotice().has_value()) << into;
            EXPECT_TRUE(store->fileErrorNotice()->contains(vault.path(QStringLiteral("Folder")))) << into;
            EXPECT_TRUE(store->expandedFolders().contains(vault.url(QString::fromUtf8(into)))) << into;
            store->setFileErrorNotice(std::nullopt);
        }
        EXPECT_EQ(disk(vault.url(QStringLiteral("Folder/Sub/x.md"))), QStringLiteral("x"));
        EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Folder/Folder"))));
        EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Folder/Sub/Folder"))));
        EXPECT_EQ(disk(vault.url(QStringLiteral("Folder/b.md"))), QStringLiteral("b"));
        EXPECT_EQ(disk(vault.url(QStringLiteral("Folder/Sub/b.md"))), QStringLiteral("b"));
        EXPECT_EQ(QFileInfo::exists(vault.path(QStringLiteral("b.md"))), copy);
        ASSERT_TRUE(QDir(vault.path(QStringLiteral("Folder"))).removeRecursively());
    }
}

// A folder and a note inside it, both dragged: the note moves with its folder.
TEST_F(VaultOperationsTest, ANoteMovedWithItsFolderIsNoFailure)
{
    NotesTest::writeFile(vault.path(QStringLiteral("Folder/x.md")), "x");
    vault.folder(QStringLiteral("Into"));
    makeStore();
    const QUrl note = vault.url(QStringLiteral("Folder/x.md"));
    store->tabs().openTab(note);

    store->operations().moveItems({vault.url(QStringLiteral("Folder")), note}, vault.url(QStringLiteral("Into")), false);

    const QUrl moved = vault.url(QStringLiteral("Into/Folder/x.md"));
    EXPECT_EQ(disk(moved), QStringLiteral("x"));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Into/x.md"))));
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{moved}));
    EXPECT_EQ(store->selectedURL(), moved);
    EXPECT_FALSE(store->fileErrorNotice().has_value());
}

TEST_F(VaultOperationsTest, EachItemIsMovedOnItsOwn)
{
    NotesTest::writeFile(vault.path(QStringLiteral("b.md")), "b");
    NotesTest::writeFile(vault.path(QStringLiteral("Locked/c.md")), "c");
    vault.folder(QStringLiteral("Into"));
    makeStore();
    SaveTest::ReadOnlyFolder locked(vault.path(QStringLiteral("Locked")));
    if (!locked.applied())
        GTEST_SKIP() << "no way to make a folder refuse changes here";

    store->operations().moveItems({vault.url(QStringLiteral("gone.md")), vault.url(QStringLiteral("Locked/c.md")),
                      vault.url(QStringLiteral("b.md"))},
                     vault.url(QStringLiteral("Into")), false);
    locked.release();

    EXPECT_EQ(disk(vault.url(QStringLiteral("Into/b.md"))), QStringLiteral("b"));
    EXPECT_EQ(disk(vault.url(QStringLiteral("Locked/c.md"))), QStringLiteral("c"));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Into/c.md"))));
    ASSERT_TRUE(store->fileErrorNotice().has_value());
    EXPECT_TRUE(store->fileErrorNotice()->contains(vault.path(QStringLiteral("gone.md"))));
    EXPECT_TRUE(store->fileErrorNotice()->contains(vault.path(QStringLiteral("Locked/c.md"))));
    EXPECT_FALSE(NotesTest::logLines(QStringLiteral("Could not move")).isEmpty());
}

// ---- Deletions

class VaultDeletionTest : public VaultOperationsTest {
protected:
    QString trashed(const QString& name) const { return Trash::homeTrashPath() + QStringLiteral("/files/") + name; }

    void TearDown() override
    {
        if (QFileInfo(Trash::homeTrashPath()).isFile())
            QFile::remove(Trash::homeTrashPath());
    }

    // A file where the trash folder belongs: the trash refuses everything.
    static void blockTrash()
    {
        ASSERT_TRUE(QDir(Trash::homeTrashPath()).removeRecursively());
        NotesTest::writeFile(Trash::homeTrashPath(), "a file where the trash folder belongs");
    }
};

TEST_F(VaultDeletionTest, DeletedItemsGoToTheTrash)
{
    NotesTest::writeFile(vault.path(QStringLiteral("Folder/x.md")), "x");
    makeStore();
    ASSERT_TRUE(vault.root().startsWith(QDir::homePath()));

    EXPECT_TRUE(store->operations().deleteFiles({vault.url(QStringLiteral("a.md")), vault.url(QStringLiteral("Folder"))}).isEmpty());

    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("a.md"))));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Folder"))));
    EXPECT_EQ(NotesTest::readFile(trashed(QStringLiteral("a.md"))), "a");
    EXPECT_EQ(NotesTest::readFile(trashed(QStringLiteral("Folder/x.md"))), "x");
    EXPECT_FALSE(store->fileErrorNotice().has_value());
}

// Nothing is removed for good behind the user's back: what the trash refuses
// stays, with its tab, selection and star, until the user confirms removing it.
TEST_F(VaultDeletionTest, WhatTheTrashRefusesStaysUntilRemovedPermanently)
{
    ASSERT_NO_FATAL_FAILURE(blockTrash());
    NotesTest::writeFile(vault.path(QStringLiteral("b.md")), "b");
    makeStore();
    const QUrl note = vault.url(QStringLiteral("a.md"));
    store->tabs().openTab(note);
    store->stars().toggleStar(note);

    const QList<QUrl> refused = store->operations().deleteFiles({note});

    EXPECT_EQ(refused, QList<QUrl>{note});
    EXPECT_EQ(disk(note), QStringLiteral("a"));
    EXPECT_TRUE(store->openTabs().contains(note));
    EXPECT_EQ(store->selectedURL(), note);
    EXPECT_TRUE(store->stars().isStarred(note));
    EXPECT_FALSE(store->fileErrorNotice().has_value()); // a refusal is a question, not a failure

    store->operations().removeFilesPermanently(refused);

    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("a.md"))));
    EXPECT_FALSE(store->openTabs().contains(note));
    EXPECT_FALSE(store->stars().isStarred(note));
    EXPECT_FALSE(treeHolds(note));
    EXPECT_EQ(disk(vault.url(QStringLiteral("b.md"))), QStringLiteral("b"));
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("Removed permanently: ")).size(), 1);
    EXPECT_FALSE(store->fileErrorNotice().has_value());
}

TEST_F(VaultDeletionTest, RemovingPermanentlyWhatIsGoneIsReported)
{
    makeStore();
    store->operations().removeFilesPermanently({vault.url(QStringLiteral("gone.md"))});
    ASSERT_TRUE(store->fileErrorNotice().has_value());
    EXPECT_TRUE(store->fileErrorNotice()->contains(vault.path(QStringLiteral("gone.md"))));
    EXPECT_EQ(disk(vault.url(QStringLiteral("a.md"))), QStringLiteral("a"));
}

TEST_F(VaultDeletionTest, DeletingEveryNoteReturnsWhatTheTrashRefused)
{
    ASSERT_NO_FATAL_FAILURE(blockTrash());
    NotesTest::writeFile(vault.path(QStringLiteral("Folder/n.md")), "n");
    NotesTest::writeFile(vault.path(QStringLiteral("img.png")), "png");
    makeStore();
    store->tabs().openTab(vault.url(QStringLiteral("a.md")));

    QList<QUrl> refused = store->operations().deleteAllNotes();
    std::sort(refused.begin(), refused.end());

    EXPECT_EQ(refused, (QList<QUrl>{vault.url(QStringLiteral("Folder/n.md")), vault.url(QStringLiteral("a.md"))}));
    EXPECT_EQ(disk(vault.url(QStringLiteral("a.md"))), QStringLiteral("a"));
    EXPECT_EQ(disk(vault.url(QStringLiteral("Folder/n.md"))), QStringLiteral("n"));
    const QUrl fresh = vault.url(QStringLiteral("New Note.md"));
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{vault.url(QStringLiteral("a.md")), fresh}));
    EXPECT_EQ(store->selectedURL(), fresh);
    EXPECT_FALSE(store->fileErrorNotice().has_value());

    store->operations().removeFilesPermanently(refused);
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("a.md"))));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Folder/n.md"))));
    EXPECT_TRUE(QFileInfo::exists(vault.path(QStringLiteral("img.png"))));
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{fresh}));
}

TEST_F(VaultDeletionTest, EachItemIsDeletedOnItsOwnAndOnlyWhatWasAsked)
{
    NotesTest::writeFile(vault.path(QStringLiteral("b.md")), "b");
    NotesTest::writeFile(vault.path(QStringLiteral("Locked/c.md")), "c");
    makeStore();
    SaveTest::ReadOnlyFolder locked(vault.path(QStringLiteral("Locked")));
    if (!locked.applied())
        GTEST_SKIP() << "no way to make a folder refuse changes here";
    const QUrl refused = vault.url(QStringLiteral("Locked/c.md"));
    const QUrl deleted = vault.url(QStringLiteral("b.md"));
    for (const QUrl& url : {refused, deleted}) {
        store->tabs().openTab(url);
        store->stars().toggleStar(url);
    }

    (void)store->operations().deleteFiles({vault.url(QStringLiteral("gone.md")), refused, deleted});
    locked.release();

    // What the trash refused keeps its tab, selection and star.
    EXPECT_TRUE(store->openTabs().contains(refused));
    EXPECT_FALSE(store->openTabs().contains(deleted));
    EXPECT_TRUE(store->stars().isStarred(refused));
    EXPECT_FALSE(store->stars().isStarred(deleted));

    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("b.md"))));
    EXPECT_EQ(disk(vault.url(QStringLiteral("Locked/c.md"))), QStringLiteral("c"));
    EXPECT_EQ(disk(vault.url(QStringLiteral("a.md"))), QStringLiteral("a"));
    EXPECT_TRUE(treeHolds(vault.url(QStringLiteral("Locked/c.md")))); // shown again by the rescan
    ASSERT_TRUE(store->fileErrorNotice().has_value());
    EXPECT_TRUE(store->fileErrorNotice()->contains(vault.path(QStringLiteral("gone.md"))));
    // A refused note is named by its file name, not its whole path.
    EXPECT_TRUE(store->fileErrorNotice()->contains(QStringLiteral("Could not delete c.md")));
}

// A sidebar selection may hold a folder and notes inside it: they go to the
// trash with the folder, and that is no failure.
TEST_F(VaultDeletionTest, ItemsInsideADeletedFolderGoWithIt)
{
    NotesTest::writeFile(vault.path(QStringLiteral("Folder/x.md")), "x");
    NotesTest::writeFile(vault.path(QStringLiteral("Folder/Sub/y.md")), "y");
    makeStore();
    store->tabs().openTab(vault.url(QStringLiteral("Folder/x.md")));

    (void)store->operations().deleteFiles({vault.url(QStringLiteral("Folder/Sub/y.md")), vault.url(QStringLiteral("Folder")),
                        vault.url(QStringLiteral("Folder/x.md"))});

    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Folder"))));
    EXPECT_EQ(NotesTest::readFile(trashed(QStringLiteral("Folder/Sub/y.md"))), "y");
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{vault.url(QStringLiteral("a.md"))}));
    EXPECT_FALSE(store->fileErrorNotice().has_value());
}

TEST_F(VaultDeletionTest, ADeletedSelectionGivesWayToTheFirstRemainingTab)
{
    NotesTest::writeFile(vault.path(QStringLiteral("b.md")), "b");
    NotesTest::writeFile(vault.path(QStringLiteral("c.md")), "c");
    makeStore();
    const QList<QUrl> tabs = {vault.url(QStringLiteral("a.md")), vault.url(QStringLiteral("b.md")),
                              vault.url(QStringLiteral("c.md"))};
    for (const QUrl& tab : tabs)
        store->tabs().openTab(tab);

    (void)store->operations().deleteFiles({tabs[2]});
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{tabs[0], tabs[1]}));
    EXPECT_EQ(store->selectedURL(), tabs[0]); // not the neighbour
    EXPECT_EQ(store->editingContent(), QStringLiteral("a"));

    (void)store->operations().deleteFiles({tabs[1]}); // not the selection: it stays
    EXPECT_EQ(store->selectedURL(), tabs[0]);
    EXPECT_EQ(store->editingContent(), QStringLiteral("a"));
}

TEST_F(VaultDeletionTest, WithNothingOpenTheNewestRemainingFileOpens)
{
    vault.file(QStringLiteral("old.md"), 10);
    vault.file(QStringLiteral("Folder/first.md"), 50);
    vault.file(QStringLiteral("second.md"), 50); // as new, later in tree order
    makeStore();
    ASSERT_TRUE(store->openTabs().isEmpty());

    (void)store->operations().deleteFiles({vault.url(QStringLiteral("a.md"))});

    EXPECT_EQ(store->selectedURL(), vault.url(QStringLiteral("Folder/first.md")));
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{vault.url(QStringLiteral("Folder/first.md"))}));
    EXPECT_EQ(savedTabs(0), store->openTabs());
}

TEST_F(VaultDeletionTest, AVaultLeftWithoutFilesGetsANewNote)
{
    vault.folder(QStringLiteral("Empty"));
    makeStore();
    store->tabs().openTab(vault.url(QStringLiteral("a.md")));

    (void)store->operations().deleteFiles({vault.url(QStringLiteral("a.md"))});

    const QUrl note = vault.url(QStringLiteral("New Note.md"));
    EXPECT_EQ(disk(note), QStringLiteral("# New Note\n\n"));
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{note}));
    EXPECT_EQ(store->selectedURL(), note);
    EXPECT_EQ(store->editingContent(), QStringLiteral("# New Note\n\n"));
    EXPECT_TRUE(QFileInfo(vault.path(QStringLiteral("Empty"))).isDir());
}

// Plug-in definitions are Markdown files too, but not notes.
TEST_F(VaultDeletionTest, DeletingEveryNoteKeepsImagesPluginsAndFolders)
{
    for (const char* file : {"Folder/n.md", "Folder/pic.jpg", "img.png", "notes.txt", "plugins/p.md",
                             "plugins/deeper/q.md", "plugins.md"})
        NotesTest::writeFile(vault.path(QString::fromUtf8(file)), "kept?");
    makeStore();
    store->tabs().openTab(vault.url(QStringLiteral("Folder/n.md")));

    (void)store->operations().deleteAllNotes();

    for (const char* gone : {"a.md", "Folder/n.md", "plugins.md"})
        EXPECT_FALSE(QFileInfo::exists(vault.path(QString::fromUtf8(gone)))) << gone;
    for (const char* kept : {"Folder/pic.jpg", "img.png", "notes.txt", "plugins/p.md", "plugins/deeper/q.md"})
        EXPECT_TRUE(QFileInfo::exists(vault.path(QString::fromUtf8(kept)))) << kept;
    EXPECT_TRUE(QFileInfo::exists(trashed(QStringLiteral("n.md"))));
    const QUrl note = vault.url(QStringLiteral("New Note.md"));
    EXPECT_EQ(disk(note), QStringLiteral("# New Note\n\n"));
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{note}));
    EXPECT_EQ(store->selectedURL(), note);
}

// A linked folder shows notes that lie elsewhere, or a second way into the
// vault's own folders: deleting every note deletes neither. Nor does a tree
// entry that has become a folder since the last scan take that folder along.
TEST_F(VaultDeletionTest, DeletingEveryNoteLeavesWhatLinkedFoldersReach)
{
    const TempVault outside;
    outside.files({"elsewhere.md", "Deeper/more.md"});
    NotesTest::writeFile(vault.path(QStringLiteral("plugins/p.md")), "plugin");
    NotesTest::writeFile(vault.path(QStringLiteral("Folder/n.md")), "n");
    vault.link(QStringLiteral("Linked"), outside.root());
    vault.link(QStringLiteral("Extensions"), vault.path(QStringLiteral("plugins")));
    vault.link(QStringLiteral("Alias"), vault.path(QStringLiteral("Folder")));
    makeStore();
    ASSERT_TRUE(treeHolds(vault.url(QStringLiteral("Linked/elsewhere.md"))));
    ASSERT_TRUE(QFile::remove(vault.path(QStringLiteral("a.md"))));
    NotesTest::writeFile(vault.path(QStringLiteral("a.md/inside.md")), "inside");

    (void)store->operations().deleteAllNotes();

    for (const char* kept : {"elsewhere.md", "Deeper/more.md"})
        EXPECT_TRUE(QFileInfo::exists(outside.path(QString::fromUtf8(kept)))) << kept;
    EXPECT_EQ(disk(vault.url(QStringLiteral("plugins/p.md"))), QStringLiteral("plugin"));
    EXPECT_EQ(disk(vault.url(QStringLiteral("a.md/inside.md"))), QStringLiteral("inside"));
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Folder/n.md"))));
    EXPECT_FALSE(store->fileErrorNotice().has_value());
}

// The vault's own path may be a link: its notes are still its own.
TEST_F(VaultDeletionTest, DeletingEveryNoteOfAVaultReachedThroughALink)
{
    const TempVault real;
    real.files({"top.md", "Folder/inner.md"});
    vault.link(QStringLiteral("VaultLink"), real.root());
    prefs->setFileTrees({fileTree(vault.path(QStringLiteral("VaultLink")))});
    makeStore();

    (void)store->operations().deleteAllNotes();

    EXPECT_FALSE(QFileInfo::exists(real.path(QStringLiteral("top.md"))));
    EXPECT_FALSE(QFileInfo::exists(real.path(QStringLiteral("Folder/inner.md"))));
    EXPECT_TRUE(QFileInfo::exists(real.path(QStringLiteral("New Note.md"))));
    EXPECT_FALSE(store->fileErrorNotice().has_value());
}

TEST_F(VaultOperationsTest, EachSampleNoteGetsAFreeNameAndOpens)
{
    makeStore();
    store->operations().createFromSample();
    store->operations().createFromSample();

    const QUrl first = vault.url(QStringLiteral("Mirel Notes.md"));
    const QUrl second = vault.url(QStringLiteral("Mirel Notes 2.md"));
    EXPECT_EQ(NotesTest::readFile(second.toLocalFile()), WelcomeNote::text().toUtf8());
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{first, second}));
    EXPECT_EQ(store->selectedURL(), second);
    EXPECT_EQ(store->editingContent(), WelcomeNote::text());
}

// ---- The open note and other holders of its text through the operations

// Each operation on Folder, which holds the open note Folder/x.md; the text is
// afterwards at the note's new path, if any, and the folder's other notes move
// along when the folder itself moves.
struct MovingOperation {
    const char* label;
    std::function<void(NoteStore&, const TempVault&)> run;
    std::optional<QString> after;
    bool folderMoves = false;
};

const QList<MovingOperation> movingOperations = {
    {"rename note", [](NoteStore& store, const TempVault& vault) { store.operations().renameFile(vault.url("Folder/x.md"), "y"); },
     QStringLiteral("Folder/y.md")},
    {"rename folder", [](NoteStore& store, const TempVault& vault) { store.operations().renameFolder(vault.url("Folder"), "New"); },
     QStringLiteral("New/x.md"), true},
    {"move note",
     [](NoteStore& store, const TempVault& vault) { store.operations().moveItems({vault.url("Folder/x.md")}, vault.url("Into"), false); },
     QStringLiteral("Into/x.md")},
    {"move folder",
     [](NoteStore& store, const TempVault& vault) { store.operations().moveItems({vault.url("Folder")}, vault.url("Into"), false); },
     QStringLiteral("Into/Folder/x.md"), true},
    {"delete note", [](NoteStore& store, const TempVault& vault) { (void)store.operations().deleteFiles({vault.url("Folder/x.md")}); },
     std::nullopt},
    {"delete folder", [](NoteStore& store, const TempVault& vault) { (void)store.operations().deleteFiles({vault.url("Folder")}); },
     std::nullopt},
    {"delete every note", [](NoteStore& store, const TempVault&) { (void)store.operations().deleteAllNotes(); }, std::nullopt},
};

class OpenNoteThroughOperationsTest : public VaultOperationsTest {
protected:
    void SetUp() override
    {
        VaultOperationsTest::SetUp();
        vault.folder(QStringLiteral("Into"));
    }

    // A fresh Folder/x.md, open in a new store.
    QUrl openNote()
    {
        QDir(vault.path(QStringLiteral("Folder"))).removeRecursively();
        NotesTest::writeFile(vault.path(QStringLiteral("Folder/x.md")), "saved");
        makeStore();
        const QUrl note = vault.url(QStringLiteral("Folder/x.md"));
        store->tabs().openTab(note);
        return note;
    }
};

// The pending save is written before the file moves, and nothing is written
// at the old path afterwards.
TEST_F(OpenNoteThroughOperationsTest, APendingSaveNeverBringsBackTheOldFile)
{
    for (const MovingOperation& operation : movingOperations) {
        const QUrl note = openNote();
        store->updateContent(QStringLiteral("typed just before"));
        operation.run(*store, vault);
        QTest::qWait(int(NoteEditingSession::defaultSaveDelay.count()) + 200);
        EXPECT_FALSE(QFileInfo::exists(note.toLocalFile())) << operation.label;
        if (operation.after) {
            EXPECT_EQ(disk(vault.url(*operation.after)), QStringLiteral("typed just before")) << operation.label;
        }
        EXPECT_FALSE(store->fileErrorNotice().has_value()) << operation.label;
        QDir(vault.path(QStringLiteral("Into"))).removeRecursively();
        vault.folder(QStringLiteral("Into"));
    }
}

// A sticky note holding the open note's buffer, and one holding another note
// of the folder that the store does not have open: both follow their files,
// keep their undo history, and write only to the new paths.
TEST_F(OpenNoteThroughOperationsTest, OtherHoldersOfTheTextFollowTheFile)
{
    for (const MovingOperation& operation : movingOperations) {
        if (!operation.after)
            continue;
        const QUrl note = openNote();
        const QUrl closedNote = vault.url(QStringLiteral("Folder/closed.md"));
        NotesTest::writeFile(closedNote.toLocalFile(), "closed");
        const std::shared_ptr<SharedDocument> sticky = documents.document(note);
        ASSERT_TRUE(sticky) << operation.label;
        const auto closed = std::make_shared<SharedDocument>(closedNote, QStringLiteral("closed"));
        documents.registerDocument(closed);
        const std::shared_ptr<UndoHandle> undo = sticky->undoHandle();
        QSignalSpy moves(sticky.get(), &SharedDocument::urlChanged);

        operation.run(*store, vault);

        const QUrl now = vault.url(*operation.after);
        const std::string label = operation.label;
        EXPECT_EQ(sticky->url(), now) << label;
        ASSERT_EQ(moves.size(), 1) << label;
        EXPECT_EQ(moves.first().first().toUrl(), now) << label;
        EXPECT_EQ(sticky->undoHandle(), undo) << label;
        EXPECT_EQ(documents.document(now), sticky) << label;
        EXPECT_EQ(documents.document(note), nullptr) << label;
        EXPECT_EQ(closed->url() != closedNote, operation.folderMoves) << label;

        sticky->setText(QStringLiteral("from the sticky note"));
        EXPECT_EQ(store->editingContent(), QStringLiteral("from the sticky note")) << label;
        EXPECT_EQ(store->flushSave(), FlushResult::clean) << label;
        EXPECT_EQ(disk(now), QStringLiteral("from the sticky note")) << label;
        EXPECT_FALSE(QFileInfo::exists(note.toLocalFile())) << label;
        QDir(vault.path(QStringLiteral("Into"))).removeRecursively();
        QDir(vault.path(QStringLiteral("New"))).removeRecursively();
        vault.folder(QStringLiteral("Into"));
    }
}

// While the open note's text cannot be written (here, a conflict waits for the
// user), no operation that needs it written first does anything.
TEST_F(OpenNoteThroughOperationsTest, NothingHappensWhileThePendingTextCannotBeWritten)
{
    prefs->setConflictResolutionMode(ConflictResolutionMode::alwaysAsk);
    const QUrl note = openNote();
    SaveTest::writeAsOtherProgram(note.toLocalFile(), "base\n");
    store->rescan();
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->editingContent() == QStringLiteral("base\n"); }));
    store->updateContent(QStringLiteral("ours\n"));
    SaveTest::writeAsOtherProgram(note.toLocalFile(), "theirs\n");
    store->rescan();
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->mergeConflict().has_value(); }));
    const QList<QUrl> tabs = store->openTabs();

    for (const MovingOperation& operation : movingOperations) {
        operation.run(*store, vault);
        EXPECT_EQ(NotesTest::readFile(note.toLocalFile()), "theirs\n") << operation.label;
        EXPECT_EQ(store->openTabs(), tabs) << operation.label;
        EXPECT_EQ(store->selectedURL(), note) << operation.label;
    }
    store->operations().moveItems({vault.url(QStringLiteral("a.md"))}, vault.url(QStringLiteral("Into")), true);
    EXPECT_FALSE(QFileInfo::exists(vault.path(QStringLiteral("Into/a.md"))));
    EXPECT_TRUE(store->mergeConflict().has_value());
}

} // namespace

namespace {

// ---- Search results between searches

struct ResultsCase {
    const char* operation;
    std::function<void(NoteStore&, const TempVault&)> run;
    QStringList results; // the notes shown afterwards, relative to the vault
};

std::ostream& operator<<(std::ostream& out, const ResultsCase& row)
{
    return out << row.operation;
}

const QList<ResultsCase> resultsCases = {
    {"rename note",
     [](NoteStore& store, const TempVault& vault) { store.operations().renameFile(vault.url("Folder/inner.md"), "Renamed"); },
     {"Folder/Renamed.md", "Folder/Sub/deep.md", "a.md", "b.md"}},
    {"rename folder",
     [](NoteStore& store, const TempVault& vault) { store.operations().renameFolder(vault.url("Folder"), "Moved"); },
     {"Moved/Sub/deep.md", "Moved/inner.md", "a.md", "b.md"}},
    {"move", [](NoteStore& store, const TempVault& vault) {
         store.operations().moveItems({vault.url("Folder"), vault.url("b.md")}, vault.url("Target"), false);
     },
     {"Target/Folder/Sub/deep.md", "Target/Folder/inner.md", "Target/b.md", "a.md"}},
    {"copy", [](NoteStore& store, const TempVault& vault) {
         store.operations().moveItems({vault.url("b.md")}, vault.url("Target"), true);
     },
     {"Folder/Sub/deep.md", "Folder/inner.md", "a.md", "b.md"}},
    {"delete", [](NoteStore& store, const TempVault& vault) {
         (void)store.operations().deleteFiles({vault.url("a.md"), vault.url("Folder/Sub")});
     },
     {"Folder/inner.md", "b.md"}},
    {"delete every note", [](NoteStore& store, const TempVault&) { (void)store.operations().deleteAllNotes(); }, {}},
    {"deleted by another program", [](NoteStore& store, const TempVault& vault) {
         ASSERT_TRUE(QFile::remove(vault.path("b.md")));
         store.rescan();
     },
     {"Folder/Sub/deep.md", "Folder/inner.md", "a.md"}},
};

// The shown results stay true to the disk until the next search: they follow
// renames and moves (under the new name) and lose the notes that are gone.
class SearchResultsFollowTest : public VaultOperationsTest, public ::testing::WithParamInterface<ResultsCase> {
protected:
    void SetUp() override
    {
        VaultOperationsTest::SetUp();
        vault.folder(QStringLiteral("Target"));
        for (const char* note : {"a.md", "b.md", "Folder/inner.md", "Folder/Sub/deep.md"})
            NotesTest::writeFile(vault.path(QString::fromUtf8(note)), "some words");
        makeStore();
    }

    QStringList shown() const
    {
        QStringList relative;
        for (const FileNode& result : store->searchResults()) {
            EXPECT_EQ(result.name, QFileInfo(result.url.toLocalFile()).completeBaseName());
            relative.append(QDir(vault.root()).relativeFilePath(result.url.toLocalFile()));
        }
        relative.sort();
        return relative;
    }
};

TEST_P(SearchResultsFollowTest, ResultsStayTrueToTheDisk)
{
    store->search(QStringLiteral("words"), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !store->isSearching(); }, 10'000));
    const QStringList before = shown();
    ASSERT_EQ(before, (QStringList{"Folder/Sub/deep.md", "Folder/inner.md", "a.md", "b.md"}));
    QSignalSpy announced(store.get(), &NoteStore::searchResultsChanged);
    GetParam().run(*store, vault);
    EXPECT_EQ(shown(), GetParam().results);
    EXPECT_EQ(announced.isEmpty(), GetParam().results == before) << "announced when, and only when, they changed";
    EXPECT_FALSE(store->fileErrorNotice().has_value());
}

INSTANTIATE_TEST_SUITE_P(EachOperation, SearchResultsFollowTest, ::testing::ValuesIn(resultsCases),
                         [](const ::testing::TestParamInfo<ResultsCase>& row) {
                             QString name = QString::fromUtf8(row.param.operation);
                             name.remove(u' ');
                             return name.toStdString();
                         });

} // namespace
