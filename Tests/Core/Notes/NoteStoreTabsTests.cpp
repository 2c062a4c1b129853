/*
 * Exercises the tab side of a NoteStore: restoring and saving tab groups, opening, closing, moving
 * and stepping through tabs, and switching or reordering groups. Most tests store a group or build
 * one with openTabs(), edit the selected note without saving, run one operation and compare four
 * places: the store's tabs and selection, the editor text, the note on disk and the stored group.
 * The unsaved edit is the probe, since its arrival on disk tells whether an operation flushed.
 * Helpers that write storage leave a live store alone, so they have to run before the store is
 * made or before it switches to that group.
 */
#include "MirelNotesCore/Notes/NoteStore.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Notes/TabGroups.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "Support/StoreTestFixture.h"
#include "Support/TestEnvironment.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>

namespace {

using NotesTest::fileTree;

// The address the first slot takes as its home page when its workspace names none. Expected tab
// lists for group 0 therefore begin with it.
const QString recentPage = QStringLiteral("mirelplugin://builtin.recent?name=Recent%20Notes");
// Differs from the text of every prepared note, so finding it in a file proves that the edit was
// flushed.
const QString editedText = QStringLiteral("edited, not yet saved");

// A store over a vault of five notes a.md … e.md (each holding its own name)
// and a plug-in page, with the tabs of group 1, which has no home page, unless
// a test sets workspaces.
class NoteStoreTabsTest : public StoreTestFixture {
protected:
    const QUrl board = TabAddress::pluginURL(QStringLiteral("board"), QStringLiteral("Board"));

    NoteStoreTabsTest()
        : StoreTestFixture(QStringLiteral("notestore.tabs"))
    {
    }

    void SetUp() override
    {
        prefs->setFileTrees({fileTree(vault.root())});
        setHomePages({std::nullopt, std::nullopt});
        writeNotes();
    }

    // Each note holds its own name, a.md the text "a", so the editor text alone tells which note
    // is loaded and whether its file is still unedited.
    void writeNotes() const
    {
        for (const char* name : {"a", "b", "c", "d", "e"})
            write(QString::fromLatin1(name) + QStringLiteral(".md"), QString::fromLatin1(name));
    }

    void write(const QString& name, const QString& text) const
    {
        NotesTest::writeFile(vault.path(name), text.toUtf8());
    }

    QString disk(const QUrl& note) const { return QString::fromUtf8(NotesTest::readFile(note.toLocalFile())); }

    // Replaces the whole workspace list, one workspace for each entry. A null entry sets no page,
    // which leaves slots after the first without a home page while slot 0 still shows recentPage.
    void setHomePages(const QList<std::optional<QString>>& pages) const
    {
        QList<WorkspaceConfig> workspaces;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            WorkspaceConfig workspace = WorkspaceConfig::makeDefault(i);
            workspace.homePage = pages.at(i);
            workspaces.append(workspace);
        }
        prefs->setWorkspaces(workspaces);
    }

    QUrl note(const char* name) const { return vault.url(QString::fromLatin1(name) + QStringLiteral(".md")); }

    // "board" names the plug-in tab, any other name a note.
    QList<QUrl> tabs(const QStringList& names) const
    {
        QList<QUrl> urls;
        // The bytes from toLatin1() live until the end of the full expression, so the pointer
        // passed to note() is valid for as long as the call needs it.
        for (const QString& name : names)
            urls.append(name == QStringLiteral("board") ? board : note(name.toLatin1().constData()));
        return urls;
    }

    // Changes storage alone. The group the live store is showing is not read again from here, so
    // tests store other groups, or store theirs before a store is made.
    void saveGroup(int group, const QList<QUrl>& urls, const std::optional<QUrl>& selected) const
    {
        TabGroups::write(*defaults, TabGroups::groupKey(group), {urls, selected});
    }

    // Start-up already brings the stored tabs back, and restoreTabs() then does it once more. The
    // expectations built on this helper thus also hold for a repeated restore.
    void restoreStore(int group = 1)
    {
        makeStore(group);
        store->tabs().restoreTabs();
    }

    // A fresh store, over fresh notes, whose group 1 shows the tabs with
    // `selected` open and loaded.
    void openTabs(const QStringList& names, const QString& selected)
    {
        // The order matters: the old store goes first so that it cannot save over the rewritten
        // notes, and the stored group is removed so that the new store begins without the previous
        // round's tabs.
        store.reset();
        writeNotes();
        defaults->remove(TabGroups::groupKey(1));
        restoreStore();
        closeStartUpTab();
        for (const QUrl& tab : tabs(names))
            store->tabs().openTab(tab);
        store->tabs().switchToTab(tabs({selected}).first());
        if (store->selectedURL() != tabs({selected}).first())
            store->tabs().switchToTab(tabs({selected}).first());
    }

    // A group restored without tabs gets the newest note opened by the
    // start-up; the tests that build their own tab list close it first.
    void closeStartUpTab()
    {
        // Works on its own copy of the list, because each closeTab() changes the store's.
        const QList<QUrl> opened = store->openTabs();
        for (const QUrl& tab : opened)
            store->tabs().closeTab(tab); // never the home page
    }

    // Reads the stored selection and not the store's, so a test can tell what a restart would
    // find. The root "/" keeps the read from dropping a path for its location.
    std::optional<QUrl> savedSelection(int group) const
    {
        return TabGroups::read(*defaults, TabGroups::groupKey(group), {QStringLiteral("/")}).selected;
    }

    QList<QUrl> savedTabs(int group) const
    {
        return TabGroups::read(*defaults, TabGroups::groupKey(group), {QStringLiteral("/")}).tabs;
    }

    // Counts the snapshots of a note that match both the trigger and the text. Captures are
    // queued, so without the wait a snapshot could be missing from the count simply because it is
    // not finished.
    qsizetype snapshotsHolding(const QUrl& url, const QString& trigger, const QString& text)
    {
        store->revisionStore().waitForQueuedCaptures();
        qsizetype count = 0;
        for (const Snapshot& snapshot : store->revisionStore().snapshots(url.toLocalFile(), vault.root())) {
            if (snapshot.trigger == trigger
                && store->revisionStore().content(snapshot, url.toLocalFile(), vault.root()) == text)
                ++count;
        }
        return count;
    }
};

// ---- Restoring

TEST_F(NoteStoreTabsTest, RestoresEverySlotWithItsHomePageAndWritesNothing)
{
    write(QStringLiteral("home.md"), QStringLiteral("home"));
    // Four slots, four kinds of home page: none in slot 0, which takes the default; an address
    // with a space in its host, which does not parse; none in slot 2; and a file path in slot 3.
    setHomePages({std::nullopt, QStringLiteral("mirelplugin://bad host"), std::nullopt, vault.path("home.md")});
    saveGroup(0, tabs({"a"}), note("a"));
    saveGroup(3, {note("a"), vault.url("gone.md")}, vault.url("gone.md"));
    saveGroup(19, tabs({"board", "b"}), note("b"));
    // Of the four entries a relative path, a number and an unparsable address are dropped, which
    // leaves c.md. No selection is stored, so that first remaining tab becomes the selection.
    defaults->set(QStringLiteral("openTabURLs.7"), QVariantList{QStringLiteral("relative.md"), 42,
                                                               QStringLiteral("mirelplugin://x y"), vault.path("c.md")});
    defaults->set(QStringLiteral("openTabURLs.8"), QStringLiteral("not a list"));
    // Taken before the store exists, so a key added by restoring would show up in the later
    // comparison.
    const QStringList keysBefore = defaults->keys();

    restoreStore(3);
    EXPECT_EQ(store->openTabs(), QList<QUrl>({vault.url("home.md"), note("a")}));
    EXPECT_EQ(store->selectedURL(), note("a")); // gone.md fell back to the first restored tab
    EXPECT_EQ(store->editingContent(), QStringLiteral("a")); // the start-up loads the selection
    EXPECT_EQ(defaults->keys(), keysBefore);
    // The home page is put in front of the restored tabs in memory, and restoring alone does not
    // add it to the stored group.
    EXPECT_FALSE(
        TabGroups::read(*defaults, TabGroups::groupKey(3), {QStringLiteral("/")}).tabs.contains(vault.url("home.md")));

    struct Case {
        int group;
        QList<QUrl> tabs;
        std::optional<QUrl> selected;
    };
    // Slot 19 is the last of the twenty. The groups with no usable tab and no home page come out
    // empty, without a selection.
    const QList<Case> cases{
        {0, {QUrl(recentPage), note("a")}, note("a")}, // the first slot's default home page
        {1, {}, std::nullopt},                         // a home page that does not parse
        {7, {note("c")}, note("c")},
        {8, {}, std::nullopt},
        {19, tabs({"board", "b"}), note("b")},
    };
    for (const Case& test : cases) {
        store->tabs().switchToGroup(test.group);
        EXPECT_EQ(store->openTabs(), test.tabs) << test.group;
        EXPECT_EQ(store->selectedURL(), test.selected) << test.group;
    }
}

TEST_F(NoteStoreTabsTest, LegacyTabsFillOnlyAnEmptyFirstSlot)
{
    // The older list sits under the key without a slot number. It stands in for slot 0, behind
    // that slot's home page, as long as the slot has no tabs of its own.
    defaults->set(QStringLiteral("openTabURLs"), QVariantList{vault.path("b.md"), vault.path("c.md")});
    defaults->set(QStringLiteral("openTabURLs.selected"), vault.path("c.md"));
    restoreStore(0);
    EXPECT_EQ(store->openTabs(), QList<QUrl>({QUrl(recentPage), note("b"), note("c")}));
    EXPECT_EQ(store->selectedURL(), note("c"));

    // Now the slot has its own list and the older keys no longer count. With no stored selection
    // the first restored tab is chosen, a.md, and not the home page in front of it.
    saveGroup(0, tabs({"a"}), std::nullopt);
    restoreStore(0);
    EXPECT_EQ(store->openTabs(), QList<QUrl>({QUrl(recentPage), note("a")}));
    EXPECT_EQ(store->selectedURL(), note("a"));
}

// A home page written with a doubled or final separator is still found among
// the restored tabs, so it is not put in front again on every start.
TEST_F(NoteStoreTabsTest, AnUntidyHomePagePathIsPutInFrontOnce)
{
    vault.folder(QStringLiteral("home"));
    // The doubled separator must come out as a.md, and the final one as the folder "home" without
    // its slash.
    const QList<std::pair<QString, QUrl>> pages{{vault.root() + QStringLiteral("//a.md"), note("a")},
                                                {vault.path("home/"), vault.url("home")}};
    for (const auto& [page, url] : pages) {
        setHomePages({std::nullopt, page});
        defaults->remove(TabGroups::groupKey(1));
        restoreStore();
        store->tabs().openTab(note("b"));
        // Two more restarts, because a home page that is not recognised among the stored tabs
        // would be put in front again each time and lengthen the list.
        for (int start = 0; start < 2; ++start)
            restoreStore();
        EXPECT_EQ(store->openTabs(), QList<QUrl>({url, note("b")})) << page.toStdString();
        EXPECT_TRUE(store->tabs().isHomePage(url)) << page.toStdString();
    }
}

TEST_F(NoteStoreTabsTest, AStoredGroupOutsideTheTwentyRestoresTheFirst)
{
    saveGroup(0, tabs({"a"}), note("a"));
    // Valid groups run from 0 to 19, so -1 and 20 lie just outside and 1000 far beyond. All three
    // fall back to group 0 with its own tabs.
    for (const int group : {-1, 20, 1000}) {
        restoreStore(group);
        EXPECT_EQ(store->activeGroup(), 0) << group;
        EXPECT_EQ(store->openTabs(), QList<QUrl>({QUrl(recentPage), note("a")})) << group;
        EXPECT_EQ(store->selectedURL(), note("a")) << group;
    }
}

TEST_F(NoteStoreTabsTest, WithoutPreferencesNoHomePageIsAdded)
{
    // Without preferences the vault is the default folder: a plug-in tab is
    // the one kind of tab that any vault restores.
    saveGroup(0, tabs({"board"}), std::nullopt);
    store = std::make_unique<NoteStore>(MirelTest::settings(), *defaults, 0, nullptr, documents);
    store->start();
    store->tabs().restoreTabs();
    EXPECT_EQ(store->openTabs(), tabs({"board"}));
    EXPECT_FALSE(store->tabs().isHomePage(QUrl(recentPage)));
}

// A stored tab is only a path in a settings file: one outside the vault and
// the file trees is never opened, shown or written.
TEST_F(NoteStoreTabsTest, StoredTabsOutsideTheVaultAndTheTreesAreDropped)
{
    // The second tree is listed in the settings, so its note may be restored. The folder below is
    // a real one with a real file, but no tree names it, and that alone gets its tab dropped.
    TempVault tree;
    tree.file(QStringLiteral("kept.md"));
    TempVault elsewhere;
    elsewhere.file(QStringLiteral("secret.md"));
    prefs->setFileTrees({NotesTest::fileTree(vault.root()), NotesTest::fileTree(tree.root())});
    const QUrl secret = elsewhere.url("secret.md");
    const QUrl environ = QUrl::fromLocalFile(QStringLiteral("/proc/self/environ"));
    // The stored selection is one of the refused tabs, so the selection has to fall back to the
    // first tab that was kept.
    saveGroup(1, {note("a"), secret, environ, tree.url("kept.md")}, secret);
    restoreStore();
    EXPECT_EQ(store->openTabs(), QList<QUrl>({note("a"), tree.url("kept.md")}));
    EXPECT_EQ(store->selectedURL(), note("a"));
    const QStringList dropped = NotesTest::logLines(QStringLiteral("Dropped a stored tab outside"));
    EXPECT_FALSE(dropped.filter(secret.toLocalFile()).isEmpty());
    EXPECT_FALSE(dropped.filter(environ.toLocalFile()).isEmpty());
    EXPECT_EQ(dropped.filter(QStringLiteral("kept.md")).size(), 0);
}

TEST_F(NoteStoreTabsTest, AHugeSavedListIsRestored)
{
    QVariantList texts;
    // Even positions hold a.md and odd ones a file that does not exist. The missing half is
    // dropped and repeated paths are kept, so 10,000 of the 20,000 entries remain.
    for (int i = 0; i < 20'000; ++i)
        texts.append(i % 2 ? vault.path("missing.md") : vault.path("a.md"));
    defaults->set(TabGroups::groupKey(1), texts);
    restoreStore();
    EXPECT_EQ(store->openTabs().size(), 10'000);
}

// ---- Saving

TEST_F(NoteStoreTabsTest, SavesPluginTabsWholeAndOtherURLsByPath)
{
    restoreStore();
    closeStartUpTab();
    store->tabs().openTab(board);
    store->tabs().openTab(note("a"));
    // QUrl lower-cases a host, so an identifier with capitals goes into the path, behind an empty
    // host. The "&" in the name must be written as %26, or it would end the name in the query.
    const QUrl capitals = TabAddress::pluginURL(QStringLiteral("Acme.Board"), QStringLiteral("To do & done"));
    store->tabs().openTab(capitals);
    EXPECT_EQ(defaults->object(TabGroups::groupKey(1)),
              QVariant(QVariantList{board.toString(QUrl::FullyEncoded), vault.path("a.md"),
                                    QStringLiteral("mirelplugin:///Acme.Board?name=To%20do%20%26%20done")}));
    EXPECT_EQ(defaults->object(TabGroups::groupKey(1) + QStringLiteral(".selected")),
              QVariant(QStringLiteral("mirelplugin:///Acme.Board?name=To%20do%20%26%20done")));
    store->tabs().closeAllTabs();
    // Closing everything removes the selection's key but stores an empty list, so the group still
    // differs from one that was never saved.
    EXPECT_FALSE(defaults->object(TabGroups::groupKey(1) + QStringLiteral(".selected")).isValid());
    EXPECT_EQ(defaults->object(TabGroups::groupKey(1)), QVariant(QVariantList()));
}

// ---- Opening and switching

TEST_F(NoteStoreTabsTest, OpeningTheSelectedTabLoadsAndFlushesNothing)
{
    openTabs({"a", "b"}, "b");
    // The edit exists in memory alone. If reopening the selected tab loaded the file again, the
    // edit would be lost; if it flushed, the file would no longer hold "b".
    store->updateContent(editedText);
    QSignalSpy selections(store.get(), &NoteStore::selectedURLChanged);
    store->tabs().openTab(note("b"));
    store->tabs().switchToTab(note("b"));
    EXPECT_EQ(selections.size(), 0);
    EXPECT_EQ(store->editingContent(), editedText);
    EXPECT_EQ(disk(note("b")), QStringLiteral("b"));
    EXPECT_EQ(store->openTabs(), tabs({"a", "b"}));
}

TEST_F(NoteStoreTabsTest, LeavingANoteTabSnapshotsAndFlushesItLeavingAPluginTabDoesNeither)
{
    openTabs({"a", "board", "b"}, "a");
    store->updateContent(editedText);
    store->tabs().switchToTab(board);
    EXPECT_EQ(disk(note("a")), editedText);
    EXPECT_EQ(snapshotsHolding(note("a"), QStringLiteral("tabSwitch"), editedText), 1);
    EXPECT_EQ(store->editingContent(), editedText); // a plug-in tab loads nothing

    store->tabs().switchToTab(note("b"));
    EXPECT_EQ(store->editingContent(), QStringLiteral("b"));
    // The editor still held the text of a.md while the plug-in tab was selected, so a second
    // snapshot would have been possible. The unchanged count shows that none was taken on leaving
    // the page.
    EXPECT_EQ(snapshotsHolding(note("a"), QStringLiteral("tabSwitch"), editedText), 1);
    EXPECT_EQ(savedSelection(1), note("b"));

    // A tab that is not open simply becomes the selection.
    store->tabs().switchToTab(note("e"));
    EXPECT_EQ(store->selectedURL(), note("e"));
    EXPECT_EQ(store->openTabs(), tabs({"a", "board", "b"}));
}

TEST_F(NoteStoreTabsTest, ATabSwitchSnapshotOfACrlfNoteHoldsTheFilesLineBreaks)
{
    openTabs({"a", "b"}, "a");
    // Written after openTabs(), which would otherwise put the plain text "c" back into the file.
    write(QStringLiteral("c.md"), QStringLiteral("one\r\ntwo\r\n"));
    store->tabs().openTab(note("c"));
    store->tabs().switchToTab(note("c"));
    ASSERT_EQ(store->editingContent(), QStringLiteral("one\ntwo\n"));
    store->updateContent(QStringLiteral("one\ntwo\nthree\n"));
    store->tabs().switchToTab(note("b"));
    // The editor works with "\n" alone, and the save turns the breaks back into the file's "\r\n",
    // also for the line that was added. The snapshot must hold this same form.
    const QString onDisk = QStringLiteral("one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(disk(note("c")), onDisk);
    EXPECT_EQ(snapshotsHolding(note("c"), QStringLiteral("tabSwitch"), onDisk), 1);
}

TEST_F(NoteStoreTabsTest, WithRevisionHistoryOffNoSnapshotIsTaken)
{
    // The switch lives in the default suite and is set before openTabs() makes the store. It turns
    // off the snapshot alone: the edit still has to reach the file.
    UserDefaults::suite(MirelTest::settings(),
                        AppPreferences::defaultSuiteName()).defaults->set(QStringLiteral("revisionHistoryEnabled"),
                                                                           false);
    openTabs({"a", "b"}, "a");
    store->updateContent(editedText);
    store->tabs().switchToTab(note("b"));
    EXPECT_EQ(disk(note("a")), editedText);
    EXPECT_EQ(snapshotsHolding(note("a"), QStringLiteral("tabSwitch"), editedText), 0);
}

// ---- Closing

TEST_F(NoteStoreTabsTest, CloseOperations)
{
    using Action = std::function<void(NoteStore&)>;
    struct Case {
        const char* label;
        QStringList open;
        QString selected;
        Action action;
        QStringList expectedTabs;
        std::optional<QString> expectedSelection;
        bool flushed; // the edit of the selected note reached its file at once
    };
    // The returned lambda keeps the pointer itself, which works because the names passed in are
    // string literals and outlive every case.
    const auto close = [this](const char* name) {
        return [this, name](NoteStore& s) { s.tabs().closeTab(tabs({name}).first()); };
    };
    // When the selected tab closes, the first remaining tab takes over and not a neighbour:
    // closing "c" of five selects "a". Closing a note flushes the edited one even if the closed
    // note was not open, while a plug-in tab, or a close to the right that spares the selection,
    // leaves the edit unsaved. A tab named as the one to keep becomes the selection without being
    // added to the list.
    const QList<Case> cases{
        {"selected third of five", {"a", "b", "c", "d", "e"}, "c", close("c"), {"a", "b", "d", "e"}, "a", true},
        {"another note tab flushes the selected note", {"a", "b", "c"}, "b", close("c"), {"a", "b"}, "b", true},
        {"a plug-in tab flushes nothing", {"a", "board"}, "a", close("board"), {"a"}, "a", false},
        {"a tab that is not open", {"a", "b"}, "a", close("e"), {"a", "b"}, "a", true},
        {"all", {"a", "board", "b"}, "b", [](NoteStore& s) { s.tabs().closeAllTabs(); }, {}, std::nullopt, true},
        {"others", {"a", "b", "c"}, "c", [this](NoteStore& s) { s.tabs().closeOtherTabs(note("a")); }, {"a"}, "a", true},
        {"others, keeping one that is not open", {"a", "b"}, "a",
         [this](NoteStore& s) { s.tabs().closeOtherTabs(note("e")); }, {}, "e", true},
        {"right of the second, selection among them", {"a", "b", "c", "d"}, "d",
         [this](NoteStore& s) { s.tabs().closeTabsToRight(note("b")); }, {"a", "b"}, "b", true},
        {"right of the second, selection kept", {"a", "b", "c", "d"}, "a",
         [this](NoteStore& s) { s.tabs().closeTabsToRight(note("b")); }, {"a", "b"}, "a", false},
        {"right of a tab that is not open", {"a", "b"}, "b",
         [this](NoteStore& s) { s.tabs().closeTabsToRight(note("e")); }, {"a", "b"}, "b", false},
    };
    for (const Case& test : cases) {
        openTabs(test.open, test.selected);
        const QUrl edited = tabs({test.selected}).first();
        store->updateContent(editedText);
        test.action(*store);
        EXPECT_EQ(store->openTabs(), tabs(test.expectedTabs)) << test.label;
        EXPECT_EQ(savedTabs(1), tabs(test.expectedTabs)) << test.label;
        const std::optional<QUrl> selection =
            test.expectedSelection ? std::optional(tabs({*test.expectedSelection}).first()) : std::nullopt;
        EXPECT_EQ(store->selectedURL(), selection) << test.label;
        // Compares two truths, so a flush that should not happen fails the case just as a missing
        // one does.
        EXPECT_EQ(disk(edited) == editedText, test.flushed) << test.label;
        // Only a changed selection brings another file's text into the editor. If the edited note
        // stays selected, its text may still be ahead of the disk.
        if (selection && *selection != edited) {
            EXPECT_EQ(store->editingContent(), disk(*selection)) << test.label;
        }
        store.reset();
    }
}

TEST_F(NoteStoreTabsTest, ClosingTheLastTabClearsTheOpenNote)
{
    openTabs({"a"}, "a");
    // Holding the document here keeps it alive after the store lets go, so isManaged() can still
    // be asked.
    const std::shared_ptr<SharedDocument> document = documents.document(note("a"));
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->isManaged());
    // The result is false here, where no tab is left, and true in the tests where one remains.
    EXPECT_FALSE(store->tabs().closeTab(note("a")));
    EXPECT_FALSE(store->selectedURL());
    EXPECT_TRUE(store->editingContent().isEmpty());
    EXPECT_FALSE(document->isManaged());
    EXPECT_FALSE(savedSelection(1));
    // Nothing is saved any more: the released note is not written again.
    store->updateContent(QStringLiteral("typed into nothing"));
    EXPECT_EQ(disk(note("a")), QStringLiteral("a"));
}

// A note torn off while a page is the only other tab: no tab shows the note
// any more, so the store lets its document go (a sticky note on the file then
// saves, watches and merges it) and writes nothing of it afterwards.
TEST_F(NoteStoreTabsTest, ClosingTheSelectedNoteIntoAPageReleasesItsDocument)
{
    // Differs from merely switching to the page: there the note's tab stays open and the editor
    // keeps its text, while here the tab is gone, so the document is released and the editor
    // emptied.
    openTabs({"board", "a"}, "a");
    const std::shared_ptr<SharedDocument> document = documents.document(note("a"));
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->isManaged());
    EXPECT_TRUE(store->tabs().closeTab(note("a")));
    EXPECT_EQ(store->selectedURL(), board);
    EXPECT_FALSE(document->isManaged()) << "the closed note's document is still the store's";
    EXPECT_TRUE(store->editingContent().isEmpty());
    // Changes the shared document from outside the store. A store still tied to it would write
    // this text in the flush that follows.
    document->setText(QStringLiteral("typed in a sticky note"));
    store->flushSave();
    EXPECT_EQ(disk(note("a")), QStringLiteral("a")) << "the store wrote a note it no longer shows";
}

TEST_F(NoteStoreTabsTest, TheHomePageTabStaysOpen)
{
    setHomePages({std::nullopt, QStringLiteral("mirelplugin://board?name=Board")});
    openTabs({"a"}, "a");
    EXPECT_EQ(store->openTabs(), tabs({"board", "a"}));
    EXPECT_TRUE(store->tabs().isHomePage(board));
    // True although nothing closed, since the tab is still there.
    EXPECT_TRUE(store->tabs().closeTab(board));
    EXPECT_EQ(store->openTabs(), tabs({"board", "a"}));
    // It can be moved, and closing the others or all of them takes it too.
    store->tabs().moveTab(board, QUrl());
    EXPECT_EQ(store->openTabs(), tabs({"a", "board"}));
    store->tabs().closeOtherTabs(note("a"));
    EXPECT_EQ(store->openTabs(), tabs({"a"}));
}

TEST_F(NoteStoreTabsTest, AFailingFlushStopsClosesAndSwitches)
{
    vault.folder(QStringLiteral("locked"));
    write(QStringLiteral("locked/n.md"), QStringLiteral("n"));
    const QUrl locked = vault.url(QStringLiteral("locked/n.md"));
    openTabs({"a", "b"}, "a");
    // Opening the note also selects it, so every operation below has to flush this note first.
    store->tabs().openTab(locked);
    SaveTest::ReadOnlyFolder readOnly(vault.path(QStringLiteral("locked")));
    // Folder permissions may not bind the user running the test, as with root. The save would then
    // succeed and there would be no failure to observe.
    if (!readOnly.applied())
        GTEST_SKIP() << "this system cannot make a folder read-only";
    store->updateContent(editedText);

    // Closing a.md is included because closing a different note also flushes the selected one, so
    // that failure must stop it too.
    const QList<std::pair<const char*, std::function<void()>>> operations{
        {"close", [&] { store->tabs().closeTab(locked); }},
        {"close other note", [&] { store->tabs().closeTab(note("a")); }},
        {"close all", [&] { store->tabs().closeAllTabs(); }},
        {"close others", [&] { store->tabs().closeOtherTabs(note("a")); }},
        {"close to the right", [&] { store->tabs().closeTabsToRight(note("a")); }},
        {"switch", [&] { store->tabs().switchToTab(note("b")); }},
        {"next", [&] { store->tabs().switchToNextTab(); }},
        {"group", [&] { store->tabs().switchToGroup(2); }},
    };
    // The operations run one after another on the same store. Each refusal has to leave tabs,
    // selection, group and text untouched, or the next one would start from a different state.
    for (const auto& [label, operation] : operations) {
        operation();
        EXPECT_EQ(store->openTabs(), QList<QUrl>({note("a"), note("b"), locked})) << label;
        EXPECT_EQ(store->selectedURL(), locked) << label;
        EXPECT_EQ(store->activeGroup(), 1) << label;
        EXPECT_EQ(store->editingContent(), editedText) << label;
        EXPECT_TRUE(store->fileErrorNotice().has_value()) << label;
    }
    // With the folder writable again the same switch goes through, and the edit kept across all
    // the refusals reaches the file.
    readOnly.release();
    store->tabs().switchToTab(note("b"));
    EXPECT_EQ(disk(locked), editedText);
    EXPECT_EQ(store->selectedURL(), note("b"));
}

// ---- Moving and stepping

TEST_F(NoteStoreTabsTest, MovingTabs)
{
    struct Case {
        const char* label;
        QString source;
        QString target;
        QStringList expected;
    };
    // The source is taken out and put in front of the target: moving "a" before "c" leaves b, c
    // and then gives b, a, c. An unknown target means the end, and an unknown source changes
    // nothing.
    const QList<Case> cases{
        {"before an earlier tab", "c", "a", {"c", "a", "b"}},
        {"before a later tab", "a", "c", {"b", "a", "c"}},
        {"onto itself", "b", "b", {"a", "b", "c"}},
        {"before a tab that is not open", "a", "e", {"b", "c", "a"}},
        {"a tab that is not open", "e", "a", {"a", "b", "c"}},
    };
    for (const Case& test : cases) {
        openTabs({"a", "b", "c"}, "a");
        store->tabs().moveTab(tabs({test.source}).first(), tabs({test.target}).first());
        EXPECT_EQ(store->openTabs(), tabs(test.expected)) << test.label;
        EXPECT_EQ(savedTabs(1), tabs(test.expected)) << test.label;
        store.reset();
    }
}

TEST_F(NoteStoreTabsTest, NextPreviousAndByIndex)
{
    using Action = std::function<void(NoteStore&)>;
    const Action next = [](NoteStore& s) { s.tabs().switchToNextTab(); };
    const Action previous = [](NoteStore& s) { s.tabs().switchToPreviousTab(); };
    struct Case {
        const char* label;
        QStringList open;
        QString selected;
        Action action;
        QString expected;
    };
    // Stepping wraps at both ends but does not move from a selection that has no tab. Indexes
    // count from 0, so 2 is "c" of three, while 3 and -1 are ignored.
    const QList<Case> cases{
        {"next", {"a", "b", "c"}, "a", next, "b"},
        {"next wraps", {"a", "b", "c"}, "c", next, "a"},
        {"previous", {"a", "b", "c"}, "b", previous, "a"},
        {"previous wraps", {"a", "b", "c"}, "a", previous, "c"},
        {"next with one tab", {"a"}, "a", next, "a"},
        {"previous with one tab", {"a"}, "a", previous, "a"},
        {"next from a selection that is not open", {"a", "b"}, "e", next, "e"},
        {"by index", {"a", "b", "c"}, "a", [](NoteStore& s) { s.tabs().switchToTabByIndex(2); }, "c"},
        {"index at the count", {"a", "b", "c"}, "a", [](NoteStore& s) { s.tabs().switchToTabByIndex(3); }, "a"},
        {"negative index", {"a", "b", "c"}, "b", [](NoteStore& s) { s.tabs().switchToTabByIndex(-1); }, "b"},
    };
    for (const Case& test : cases) {
        openTabs(test.open, test.open.first());
        // Done apart from openTabs() because the selection may be a note without a tab, such as
        // "e", which switchToTab() selects without adding it.
        store->tabs().switchToTab(tabs({test.selected}).first());
        test.action(*store);
        EXPECT_EQ(store->selectedURL(), tabs({test.expected}).first()) << test.label;
        store.reset();
    }
}

// ---- Groups

TEST_F(NoteStoreTabsTest, SwitchingGroupsKeepsEachGroupsTabs)
{
    // The stored group 2 does not contain its home page, so the page can come from nowhere but the
    // switch.
    setHomePages({std::nullopt, std::nullopt, QStringLiteral("mirelplugin://board?name=Board")});
    saveGroup(2, tabs({"c"}), note("c"));
    openTabs({"a", "b"}, "b");
    store->updateContent(editedText);
    QSignalSpy groups(store.get(), &NoteStore::activeGroupChanged);

    store->tabs().switchToGroup(2);
    EXPECT_EQ(groups.size(), 1);
    EXPECT_EQ(store->activeGroup(), 2);
    EXPECT_EQ(disk(note("b")), editedText);
    EXPECT_EQ(snapshotsHolding(note("b"), QStringLiteral("groupSwitch"), editedText), 1);
    EXPECT_EQ(store->openTabs(), tabs({"board", "c"}));
    EXPECT_EQ(store->selectedURL(), note("c"));
    EXPECT_EQ(store->editingContent(), QStringLiteral("c"));
    EXPECT_EQ(savedTabs(1), tabs({"a", "b"}));
    // Unlike a restore, a switch stores the group with its home page in front.
    EXPECT_EQ(savedTabs(2), tabs({"board", "c"}));

    store->tabs().switchToGroup(1);
    EXPECT_EQ(store->openTabs(), tabs({"a", "b"}));
    EXPECT_EQ(store->selectedURL(), note("b"));
    // The text comes from the file this time, since the edit was flushed when the group was left.
    EXPECT_EQ(store->editingContent(), editedText);
    // The store leaves the preferences' active group to its callers.
    EXPECT_EQ(prefs->activeTabGroup(), 0);
}

TEST_F(NoteStoreTabsTest, TheSameOrAnInvalidGroupDoesNothing)
{
    openTabs({"a"}, "a");
    // With the key removed, even a save of unchanged tabs would bring it back, so its absence at
    // the end proves that nothing was written. Group 1 is in the loop because it is already the
    // active one.
    defaults->remove(TabGroups::groupKey(1));
    QSignalSpy tabsChanged(store.get(), &NoteStore::openTabsChanged);
    for (const int group : {1, -1, 20, 1000}) {
        store->tabs().switchToGroup(group);
        EXPECT_EQ(store->activeGroup(), 1) << group;
    }
    EXPECT_EQ(tabsChanged.size(), 0);
    EXPECT_FALSE(defaults->object(TabGroups::groupKey(1)).isValid()); // not even a save
}

TEST_F(NoteStoreTabsTest, AGroupShowingItsPluginHomePageLoadsAnEmptyText)
{
    setHomePages({std::nullopt, std::nullopt, QStringLiteral("mirelplugin://board?name=Board")});
    saveGroup(2, tabs({"board"}), board);
    openTabs({"a"}, "a");
    const std::shared_ptr<SharedDocument> document = documents.document(note("a"));
    ASSERT_TRUE(document);
    store->tabs().switchToGroup(2);
    EXPECT_EQ(store->selectedURL(), board);
    // A group switch to a page empties the editor and releases the old note's document, because no
    // tab of the new group shows that note.
    EXPECT_TRUE(store->editingContent().isEmpty());
    EXPECT_FALSE(document->isManaged());
}

TEST_F(NoteStoreTabsTest, AnEmptyGroupClearsTheOpenNote)
{
    openTabs({"a"}, "a");
    // Group 5 has neither stored tabs nor a workspace, so there is nothing to select and the
    // previous note must not stay in the editor.
    store->tabs().switchToGroup(5);
    EXPECT_TRUE(store->openTabs().isEmpty());
    EXPECT_FALSE(store->selectedURL());
    EXPECT_TRUE(store->editingContent().isEmpty());
}

} // namespace

// ---- Reordering the groups

TEST_F(NoteStoreTabsTest, ReorderedGroupsKeepTheirTabsAndTheActiveWorkspace)
{
    setHomePages({std::nullopt, std::nullopt, std::nullopt});
    const QList<WorkspaceConfig> before = prefs->workspaces();
    // Set by hand to match the store, which does not tell the preferences its group. The
    // reordering follows the preferences' active workspace, so the two have to agree beforehand.
    prefs->setActiveTabGroup(1);
    saveGroup(0, tabs({"a"}), note("a"));
    saveGroup(2, tabs({"c", "d"}), note("d"));
    openTabs({"b", "e"}, "e");
    ASSERT_EQ(store->activeGroup(), 1);
    const QString text = store->editingContent();
    QSignalSpy tabsSpy(store.get(), &NoteStore::openTabsChanged);
    QSignalSpy selectionSpy(store.get(), &NoteStore::selectedURLChanged);
    QSignalSpy activeSpy(store.get(), &NoteStore::activeGroupChanged);
    QSignalSpy reordered(prefs.get(), &AppPreferences::tabGroupsReordered);

    // Each entry names the old position that moves to that place: old 2 goes to 0, old 0 to 1 and
    // old 1 to 2. The active workspace was at 1, so both the preferences and the store must report
    // 2 afterwards.
    prefs->setTabGroupOrder({2, 0, 1});
    ASSERT_EQ(reordered.count(), 1);
    EXPECT_EQ(reordered.first().first().value<QList<qint64>>(), (QList<qint64>{2, 0, 1}));
    EXPECT_EQ(prefs->workspaces().at(0).id, before.at(2).id);
    EXPECT_EQ(prefs->workspaces().at(2).id, before.at(1).id);
    EXPECT_EQ(prefs->activeTabGroup(), 2) << "the active workspace is now the third";
    EXPECT_EQ(store->activeGroup(), 2);
    ASSERT_EQ(activeSpy.count(), 1);
    EXPECT_EQ(activeSpy.first().first().toInt(), 2);
    EXPECT_EQ(store->openTabs(), tabs({"b", "e"})) << "the open tabs stay";
    EXPECT_EQ(store->selectedURL(), note("e"));
    EXPECT_EQ(store->editingContent(), text);
    EXPECT_EQ(tabsSpy.count(), 0) << "nothing republished or reloaded";
    EXPECT_EQ(selectionSpy.count(), 0);
    EXPECT_EQ(savedTabs(0), tabs({"c", "d"})) << "each workspace's tabs moved with it on disk";
    EXPECT_EQ(savedSelection(0), note("d"));
    // The first position's default home page had joined its tabs; it moves with them.
    const QList<QUrl> firstTabs{QUrl(recentPage), note("a")};
    EXPECT_EQ(savedTabs(1), firstTabs);
    EXPECT_EQ(savedTabs(2), tabs({"b", "e"}));
    EXPECT_EQ(savedSelection(2), note("e"));

    // The default home page belongs to the position and not to the workspace: it appears in front
    // of c and d, which came from a slot without one.
    store->tabs().switchToGroup(0);
    EXPECT_EQ(store->openTabs(), (QList<QUrl>{QUrl(recentPage), note("c"), note("d")}))
        << "the first position's default home page joins the workspace now there";
    store->tabs().switchToGroup(2);
    EXPECT_EQ(store->openTabs(), tabs({"b", "e"}));

    // Starts from the group the preferences now hold, as a restart would, to show that the stored
    // tabs and the active group still fit together.
    restoreStore(int(prefs->activeTabGroup()));
    EXPECT_EQ(store->openTabs(), tabs({"b", "e"})) << "a fresh store restores them";
    store->tabs().switchToGroup(1);
    EXPECT_EQ(store->openTabs(), firstTabs);
}

TEST_F(NoteStoreTabsTest, ARefusedOrderMovesNoTabs)
{
    setHomePages({std::nullopt, std::nullopt, std::nullopt});
    saveGroup(0, tabs({"a"}), note("a"));
    openTabs({"b"}, "b");
    const QList<WorkspaceConfig> before = prefs->workspaces();
    QSignalSpy reordered(prefs.get(), &AppPreferences::tabGroupsReordered);
    QSignalSpy activeSpy(store.get(), &NoteStore::activeGroupChanged);
    // With three workspaces an order must name each position once. The first repeats 0 and omits
    // 2, the second is too short and the last is empty, so all are refused before any stored tabs
    // move.
    for (const QList<qint64>& order : {QList<qint64>{0, 0, 1}, QList<qint64>{0, 1}, QList<qint64>{}}) {
        prefs->setTabGroupOrder(order);
        EXPECT_EQ(prefs->workspaces(), before);
    }
    EXPECT_EQ(reordered.count(), 0);
    EXPECT_EQ(activeSpy.count(), 0);
    EXPECT_EQ(store->activeGroup(), 1);
    EXPECT_EQ(savedTabs(0), tabs({"a"}));
    EXPECT_EQ(savedTabs(1), tabs({"b"}));
}
