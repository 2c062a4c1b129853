/*
 * Drives a NoteStore from construction through start() and checks the vault folder, the stored
 * settings, the open tabs, the notices and the log lines it leaves behind. The tests put their
 * state in place first, as files in a temporary vault, preferences and stored tab groups, because
 * a running store takes up later preference changes only through the event loop. Taken together
 * they show an order: settings are loaded, a missing vault folder is made, older notes are
 * imported, the tree is scanned, a welcome note is written if no file was found, and tabs are
 * restored or the newest note is opened. Tests about damaged settings write the JSON file by hand
 * under a unique suite name before any registry opens it.
 */
#include "MirelNotesCore/Notes/NoteStore.h"

#include "MirelNotesCore/Notes/DirectoryScanner.h"
#include "MirelNotesCore/Notes/LegacyNoteImport.h"
#include "MirelNotesCore/Notes/NavigatorTrackingStorage.h"
#include "MirelNotesCore/Notes/Note.h"
#include "MirelNotesCore/Notes/StarredNotes.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Notes/TabGroups.h"
#include "MirelNotesCore/Notes/WelcomeNote.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "Support/StoreTestFixture.h"
#include "Support/TestEnvironment.h"

#include "MirelNotesCore/Platform/UserDefaultsRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using NotesTest::fileTree;

// A plug-in tab needs no file, so it can fill a tab list while the vault itself stays empty.
const QUrl board = TabAddress::pluginURL(QStringLiteral("board"), QStringLiteral("Board"));

// A store whose vault is the first file tree, in group 1, which has no home page.
class NoteStoreStartUpTest : public StoreTestFixture {
protected:
    NoteStoreStartUpTest()
        : StoreTestFixture(QStringLiteral("notestore.startup"))
    {
    }

    void SetUp() override
    {
        // Both lists are set before a store exists, so its start-up finds them in place. Group 1
        // belongs to the second workspace, so two are needed.
        prefs->setFileTrees({fileTree(vault.root())});
        prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1)});
    }

    // Writes the stored form of group 1 directly and leaves a live store untouched, so it has to
    // run before makeStore(1).
    void saveGroup(const QList<QUrl>& tabs, const std::optional<QUrl>& selected) const
    {
        TabGroups::write(*defaults, TabGroups::groupKey(1), {tabs, selected});
    }

    // Lists the top level of the vault alone, files and folders sorted by name. A note inside
    // "sub" shows up merely as "sub", and hidden entries are left out because QDir::Hidden is not
    // asked for.
    QStringList vaultEntries() const
    {
        return QDir(vault.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// ---- The first start's file tree

// Only settings that never held trees get the default vault as their first
// tree (and the first workspace rooted there, unless it has a root); stored
// trees, an empty list included, and a chosen root are kept.
TEST(NoteStoreFirstTreeTest, OnlyAFreshSettingsStoreGetsTheDefaultVaultAsItsFirstTree)
{
    const QString vault = NoteStore::defaultVaultURL().toLocalFile();
    TempVault elsewhere;
    const FileTreeConfig chosen = fileTree(elsewhere.root());
    // `before` puts the settings into their earlier state, `roots` is the tree list expected
    // afterwards, and a null firstWorkspaceRoot means the first workspace must stay without a
    // root.
    struct Row {
        const char* name;
        std::function<void(AppPreferences&)> before;
        QStringList roots;
        std::optional<QString> firstWorkspaceRoot;
    };
    // The last row tells a stored empty list from a list that was never stored: both read as no
    // trees, yet the default vault is added just for the second kind.
    const QList<Row> rows{
        {"fresh", [](AppPreferences&) {}, {vault}, vault},
        {"trees stored", [&](AppPreferences& prefs) { prefs.setFileTrees({chosen}); }, {elsewhere.root()}, std::nullopt},
        {"an empty list stored", [](AppPreferences& prefs) { prefs.setFileTrees({}); }, {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh suite name for each row keeps one row's stored trees from making the next one
        // look like a used settings store.
        const QString suite = QStringLiteral("notestore.firsttree.") + QUuid::createUuid().toString(QUuid::Id128);
        AppPreferences prefs(MirelTest::settings(), suite);
        prefs.setWorkspaces({WorkspaceConfig::makeDefault(0), WorkspaceConfig::makeDefault(1)});
        row.before(prefs);
        // The expected result is worked out from the row: true for "fresh", whose first root is
        // the default vault, and false for "trees stored", whose root is elsewhere. For the empty
        // list isEmpty() ends the test before first() is called, which must not happen on an empty
        // QList.
        EXPECT_EQ(NoteStore::storeDefaultVaultAsFirstTree(prefs), !row.roots.isEmpty() && row.roots.first() == vault);
        EXPECT_FALSE(NoteStore::storeDefaultVaultAsFirstTree(prefs)) << "a second start adds nothing";
        QStringList roots;
        for (const FileTreeConfig& tree : prefs.fileTrees())
            roots.append(tree.rootPath);
        EXPECT_EQ(roots, row.roots);
        EXPECT_EQ(prefs.rootPath(0), row.firstWorkspaceRoot);
        EXPECT_EQ(prefs.rootPath(1), std::nullopt);
        // The second AppPreferences object shares just the registry and the suite name with the
        // first, so equal trees must have travelled through the stored value.
        EXPECT_EQ(AppPreferences(MirelTest::settings(), suite).fileTrees(), prefs.fileTrees()) << "stored, not only held";
    }
}

// ---- Construction, start() and the start-up notices

TEST_F(NoteStoreStartUpTest, ConstructionTouchesNothingUntilStart)
{
    TempVault empty;
    // The vault is a subfolder that does not exist yet, so its appearance on disk marks the moment
    // the store first touches the file system.
    prefs->setFileTrees({fileTree(empty.root() + QStringLiteral("/notes"))});
    NoteStore made(MirelTest::settings(), *defaults, 1, prefs.get(), documents);
    EXPECT_FALSE(QFileInfo::exists(empty.path("notes")));
    EXPECT_TRUE(made.tree().isEmpty());
    EXPECT_TRUE(made.openTabs().isEmpty());
    made.start();
    MirelTest::waitForTreeWalks(made);
    EXPECT_TRUE(QFileInfo::exists(empty.path("notes/Mirel Notes.md")));
    // Finding the welcome note here covers three steps of start(): the folder was made, the note
    // was written into it, and it was opened as a tab.
    EXPECT_EQ(made.openTabs(), QList<QUrl>({empty.url("notes/Mirel Notes.md")}));
    made.start(); // a second call does nothing
    EXPECT_EQ(made.openTabs().size(), 1);
    EXPECT_TRUE(made.startUpNotices().isEmpty());
}

// The first view is not there yet when the store starts: what went wrong is
// held for it, and a listener connected before start() hears each notice.
TEST_F(NoteStoreStartUpTest, StartUpFailuresAreHeldAsNoticesAndLogged)
{
    // No folder can be made beneath a regular file, so "blocker/notes" fails whatever rights the
    // user running the test has.
    TempVault place;
    place.file(QStringLiteral("blocker"));
    place.file(QStringLiteral("history-file"));
    struct Case {
        const char* label;
        QString vault;
        std::optional<QString> historyFolder;
        QStringList notices; // how each begins
    };
    // One cause can give several notices: without its folder the first vault cannot take the
    // welcome note either. Notices are compared by position, so the folder's failure has to come
    // before the note's.
    const QList<Case> cases{
        {"a vault that cannot be made", place.path("blocker/notes"), std::nullopt,
         {QStringLiteral("The notes folder %1 could not be created.").arg(place.path("blocker/notes")),
          QStringLiteral("The welcome note could not be written: ")}},
        {"a history folder that is a file", vault.root(), place.path("history-file"),
         {QStringLiteral("The note history folder \"%1\" cannot be used").arg(place.path("history-file"))}},
    };
    for (const Case& test : cases) {
        prefs->setFileTrees({fileTree(test.vault)});
        prefs->setNoteHistoryRepoPath(test.historyFolder);
        NoteStore made(MirelTest::settings(), *defaults, 1, prefs.get(), documents);
        // The signal carries the whole list, and the lambda overwrites `heard` each time. After
        // start() it therefore equals startUpNotices(), and after clearing it is empty only if
        // clearing emits the signal too.
        QStringList heard;
        QObject::connect(&made, &NoteStore::startUpNoticesChanged, &made,
                [&heard](const QStringList& notices) { heard = notices; });
        made.start();
        MirelTest::waitForTreeWalks(made);
        // The sizes must agree before the loop, which uses the same index in both lists.
        ASSERT_EQ(made.startUpNotices().size(), test.notices.size()) << test.label;
        for (qsizetype i = 0; i < test.notices.size(); ++i) {
            EXPECT_TRUE(made.startUpNotices().at(i).startsWith(test.notices.at(i))) << test.label;
            EXPECT_FALSE(NotesTest::logLines(test.notices.at(i)).isEmpty()) << test.label;
        }
        EXPECT_EQ(heard, made.startUpNotices()) << test.label;
        made.clearStartUpNotices();
        EXPECT_TRUE(made.startUpNotices().isEmpty()) << test.label;
        EXPECT_TRUE(heard.isEmpty()) << test.label;
    }
}

// A damaged settings file is set aside and the settings start empty; the vault
// it named is then unknown, and the user is told which folder is shown instead.
TEST_F(NoteStoreStartUpTest, ADamagedSettingsFileIsToldWithTheDefaultVaultShown)
{
    const QString suite = QStringLiteral("notestore.damaged.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The registry keeps a suite as "<suite>.json" in its standard folder. The broken file has to
    // lie there before AppPreferences opens the suite, and mkpath covers a folder that does not
    // exist yet.
    const QString file = UserDefaultsRegistry::standardFolder() + u'/' + suite + QStringLiteral(".json");
    QDir().mkpath(UserDefaultsRegistry::standardFolder());
    NotesTest::writeFile(file, "{ this is not a settings file");
    AppPreferences damaged(MirelTest::settings(), suite);
    // The store gets the damaged suite's own defaults instead of the fixture's, so that it and the
    // preferences work from the same file.
    NoteStore made(MirelTest::settings(), damaged.defaults(), 1, &damaged, documents);
    made.start();
    ASSERT_EQ(made.startUpNotices().size(), 2) << made.startUpNotices().join(u'\n').toStdString();
    EXPECT_TRUE(made.startUpNotices().at(0).startsWith(QStringLiteral("The settings file %1 is not readable").arg(file)));
    EXPECT_TRUE(made.startUpNotices().at(1).contains(made.vaultURL().toLocalFile()));
    // The part of the name after "unreadable-" is matched with a wildcard, and a count of one
    // shows that the damaged file was set aside a single time.
    EXPECT_EQ(QDir(UserDefaultsRegistry::standardFolder())
                  .entryList({suite + QStringLiteral(".json.unreadable-*")}, QDir::Files)
                  .size(),
              1);
}

// One damaged value costs only that setting: the vault and every other value
// are kept, and the start-up notice names the setting that was reset.
TEST_F(NoteStoreStartUpTest, ASettingsFileWithOneDamagedValueKeepsTheOthersAndSaysWhichWasReset)
{
    const QString suite = QStringLiteral("notestore.onedamaged.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString file = UserDefaultsRegistry::standardFolder() + u'/' + suite + QStringLiteral(".json");
    {
        // An earlier run, with settings of its own.
        UserDefaultsRegistry earlier;
        // This registry belongs to the block, and synchronize() puts its values on disk. It is
        // gone before the file is edited, so it cannot write its own good values over the damage.
        AppPreferences written(earlier, suite);
        written.setFileTrees({fileTree(vault.root())});
        written.setBodyFontSize(18);
        written.setEditorMargin(40);
        ASSERT_TRUE(written.defaults().synchronize());
    }
    QJsonObject entries = QJsonDocument::fromJson(NotesTest::readFile(file)).object();
    // Makes sure the margin really reached the file. It also guarantees that the object is not
    // empty, which the comma spliced in further down relies on.
    ASSERT_TRUE(entries.contains(QStringLiteral("editorMargin")));
    entries.remove(QStringLiteral("bodyFontSize"));
    // Builds 2000 opening and 2000 closing brackets: balanced JSON, but nested more deeply than
    // Qt's parser accepts, so it fails on depth and not on a stray character.
    QByteArray deep;
    for (int level = 0; level < 2000; ++level)
        deep += "[";
    deep += QByteArray(2000, ']');
    QByteArray damaged = QJsonDocument(entries).toJson();
    // The value goes in as text right after the first brace, since it could not pass through a
    // QJsonDocument. The good bodyFontSize entry was removed earlier, so the key occurs once, and
    // the comma joins the new entry to those that follow.
    damaged.insert(damaged.indexOf('{') + 1, "\"bodyFontSize\": " + deep + ",");
    NotesTest::writeFile(file, damaged);

    AppPreferences damagedPrefs(MirelTest::settings(), suite);
    NoteStore made(MirelTest::settings(), damagedPrefs.defaults(), 1, &damagedPrefs, documents);
    made.start();
    EXPECT_EQ(made.vaultURL().toLocalFile(), vault.root());
    EXPECT_EQ(damagedPrefs.editorMargin(), 40);
    // The earlier run stored 18, so getting the default back shows that the value was reset, while
    // the margin of 40 beside it survived.
    EXPECT_EQ(damagedPrefs.bodyFontSize(), AppPreferences::defaultBodyFontSize);
    ASSERT_EQ(made.startUpNotices().size(), 1) << made.startUpNotices().join(u'\n').toStdString();
    EXPECT_TRUE(made.startUpNotices().first().endsWith(QStringLiteral("Reset to their defaults: \"bodyFontSize\".")))
        << made.startUpNotices().first().toStdString();
}

// A tree list of which nothing can be read is held: the first start's default
// vault does not replace it, no workspace is re-rooted, every other entry of
// the file stays as it was, a copy goes under a side key, and the user is
// told, with the folder shown instead.
TEST_F(NoteStoreStartUpTest, AnUnreadableTreeListIsHeldSetAsideAndTold)
{
    // Wraps bytes the way the settings file holds binary values, as an object with one base64
    // string under "data". Damage can then be placed in the bytes while the wrapper stays well
    // formed.
    const auto data = [](const QByteArray& bytes) {
        return QJsonObject{{QStringLiteral("data"), QString::fromLatin1(bytes.toBase64())}};
    };
    const QByteArray list = QJsonDocument(QJsonArray{fileTree(vault.root()).toJson()}).toJson();
    // Each object ends in a comma, so a plain 1 closes the array and keeps it valid JSON. The list
    // parses, but none of its 10,001 entries has an id, so no tree can be made from it.
    QByteArray manyTrees = "[";
    for (int tree = 0; tree < 10'000; ++tree)
        manyTrees += R"({"rootPath":"/nowhere"},)";
    manyTrees += "1]";
    // Each form breaks at a different stage: decoding, parsing, building the trees, or the kind of
    // value. Base64 comes in groups of four characters, so 37 leaves nine whole groups and one
    // stray character.
    const QList<std::pair<const char*, QJsonValue>> damaged{
        {"not base64", QJsonObject{{QStringLiteral("data"), QStringLiteral("%%% not base64 %%%")}}},
        {"base64 cut short", QJsonObject{{QStringLiteral("data"), QString::fromLatin1(list.toBase64().left(37))}}},
        {"not JSON", data("[{\"id\":")},
        {"10 MB of text", data(QByteArray(10 << 20, 'x'))},
        {"10,000 trees without an identity", data(manyTrees)},
        {"text, not data", QJsonObject{{QStringLiteral("text"), QString::fromUtf8(list)}}},
    };
    const QString treesKey = QStringLiteral("fileTrees");
    for (const auto& [label, form] : damaged) {
        SCOPED_TRACE(label);
        const QString suite = QStringLiteral("notestore.trees.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString file = UserDefaultsRegistry::standardFolder() + u'/' + suite + QStringLiteral(".json");
        {
            UserDefaultsRegistry earlier;
            AppPreferences written(earlier, suite);
            const FileTreeConfig tree = fileTree(vault.root());
            written.setFileTrees({tree});
            // The first workspace is rooted at the tree on purpose. Once the list is unreadable
            // its fileTreeID points to nothing, and the start-up must leave it so instead of
            // rooting the workspace elsewhere.
            WorkspaceConfig rooted = WorkspaceConfig::makeDefault(0);
            rooted.fileTreeID = tree.id;
            written.setWorkspaces({rooted, WorkspaceConfig::makeDefault(1)});
            written.setBodyFontSize(18);
            // With this entry present as well, the checks also show that neither it nor the
            // default vault is used to fill the tree list.
            written.defaults().set(QStringLiteral("vaultPath"), QStringLiteral("/legacy/vault"));
            ASSERT_TRUE(written.defaults().synchronize());
        }
        // `before` is both the source of the damaged file and the state expected at the end, so
        // the damaged form is put into it before it is written.
        QJsonObject before = QJsonDocument::fromJson(NotesTest::readFile(file)).object();
        before.insert(treesKey, form);
        NotesTest::writeFile(file, QJsonDocument(before).toJson());

        {
            UserDefaultsRegistry settings;
            AppPreferences held(settings, suite);
            // fileTrees() reads as empty here, yet the call must refuse: a stored value that
            // cannot be read still counts as stored.
            EXPECT_FALSE(NoteStore::storeDefaultVaultAsFirstTree(held));
            // Group 0 is used because the rooted workspace is the first one.
            NoteStore made(settings, held.defaults(), 0, &held, documents);
            made.start();
            EXPECT_TRUE(held.fileTrees().isEmpty());
            EXPECT_EQ(held.rootPath(0), std::nullopt);
            ASSERT_EQ(made.startUpNotices().size(), 2) << made.startUpNotices().join(u'\n').toStdString();
            EXPECT_EQ(made.startUpNotices().at(0),
                      QStringLiteral("The list of folders in your settings could not be read; it is kept as it was, "
                                     "with a copy under \"fileTrees.unreadable\"."));
            EXPECT_TRUE(made.startUpNotices().at(1).contains(made.vaultURL().toLocalFile()));
            // Forces pending changes onto the disk, since the comparison that follows reads the
            // file and not the registry.
            ASSERT_TRUE(held.defaults().synchronize());
        }
        QJsonObject after = QJsonDocument::fromJson(NotesTest::readFile(file)).object();
        // take() removes the side copy from `after` as it reads it, so the remaining entries can
        // be compared with `before` in one step.
        EXPECT_EQ(after.take(QStringLiteral("fileTrees.unreadable")), form) << "set aside as it was";
        EXPECT_EQ(after, before) << "every other entry, the damaged one included, as it was";

        // A later start tells it again, and copies nothing twice.
        UserDefaultsRegistry later;
        AppPreferences again(later, suite);
        EXPECT_EQ(again.loadNotices().size(), 1);
        EXPECT_FALSE(again.defaults().object(QStringLiteral("fileTrees.unreadable.2")).isValid());
    }
}

TEST_F(NoteStoreStartUpTest, AVaultWithoutFilesGetsTheWelcomeNoteOpenedAsTheNewest)
{
    struct Case {
        const char* label;
        QStringList folders;
        QString expected;
    };
    // The last row occupies the name with a folder. A folder is not a file, so the vault still
    // counts as empty, but the note has to move to a free name, with the number placed before the
    // extension.
    const QList<Case> cases{
        {"empty vault", {}, QStringLiteral("Mirel Notes.md")},
        {"only folders", {QStringLiteral("a/b"), QStringLiteral("c")}, QStringLiteral("Mirel Notes.md")},
        {"a folder takes the name", {QStringLiteral("Mirel Notes.md")}, QStringLiteral("Mirel Notes 2.md")},
    };
    for (const Case& test : cases) {
        TempVault empty;
        for (const QString& folder : test.folders)
            empty.folder(folder);
        prefs->setFileTrees({fileTree(empty.root())});
        // The store of the previous round saved its welcome tab under this key. Left there, it
        // would be restored and change what the start-up opens.
        defaults->remove(TabGroups::groupKey(1));
        makeStore(1);

        const QUrl welcome = empty.url(test.expected);
        EXPECT_EQ(NotesTest::readFile(welcome.toLocalFile()), WelcomeNote::text().toUtf8()) << test.label;
        EXPECT_EQ(store->openTabs(), QList<QUrl>({welcome})) << test.label;
        EXPECT_EQ(store->selectedURL(), welcome) << test.label;
        EXPECT_EQ(store->editingContent(), WelcomeNote::text()) << test.label;
        const QList<FileNode> files = DirectoryScanner::allFiles(store->tree());
        ASSERT_EQ(files.size(), 1) << test.label; // rescanned after the write
        EXPECT_EQ(files.first().url, welcome) << test.label;
    }
}

TEST_F(NoteStoreStartUpTest, TheWelcomeNoteIsWrittenOnlyIntoAVaultWithoutFilesAndOpensOnlyWithoutTabs)
{
    vault.file(QStringLiteral("sub/pic.png"));
    makeStore(1);
    EXPECT_EQ(vaultEntries(), QStringList({"sub"})); // an image is a file too
    // The first store goes away before its folder is removed, so the empty vault is met by a new
    // start and not by a store that is already running.
    store.reset();

    QDir(vault.path(QStringLiteral("sub"))).removeRecursively();
    saveGroup({board}, board);
    makeStore(1);
    EXPECT_EQ(vaultEntries(), QStringList({"Mirel Notes.md"}));
    // The two decisions are separate: the empty vault gets its note on disk, while the restored
    // plug-in tab keeps that note from being opened.
    EXPECT_EQ(store->openTabs(), QList<QUrl>({board}));
    EXPECT_EQ(store->selectedURL(), board);
}

// Imported before the first scan: the vault then holds a file, so no welcome
// note is written, and the imported note opens as the newest.
TEST_F(NoteStoreStartUpTest, LegacyNotesAreImportedBeforeTheFirstScan)
{
    const std::optional<QString> legacyFolder = LegacyNoteImport::defaultLegacyFolder();
    ASSERT_TRUE(legacyFolder);
    Note legacy;
    legacy.id = QUuid::createUuid();
    // The heading supplies the file name, "# Old plans" becoming "Old plans.md", while the text is
    // kept whole, heading included.
    legacy.content = QStringLiteral("# Old plans\n\nfrom before");
    legacy.modifiedAt = 100;
    NotesTest::writeFile(*legacyFolder + QStringLiteral("/notes.json"), QJsonDocument(QJsonArray{legacy.toJson()}).toJson());

    makeStore(1);
    const QUrl imported = vault.url(QStringLiteral("Old plans.md"));
    EXPECT_EQ(vaultEntries(), QStringList({"Old plans.md"}));
    EXPECT_EQ(DirectoryScanner::allFiles(store->tree()).size(), 1);
    EXPECT_EQ(store->openTabs(), QList<QUrl>({imported}));
    EXPECT_EQ(store->editingContent(), legacy.content);
    EXPECT_TRUE(QFileInfo::exists(*legacyFolder + QStringLiteral("/notes.json.migrated")));
}

TEST_F(NoteStoreStartUpTest, TheFirstOpenNote)
{
    // `seconds` sets how new the file is, a larger number being newer: among 10, 30 and 20 the
    // note with 30 is opened.
    struct File {
        QString path;
        int seconds;
    };
    struct Case {
        const char* label;
        QList<File> files;
        std::optional<TabGroup> restored;
        QList<QUrl> tabs;
        std::optional<QString> loaded; // the note whose text the editor shows
    };
    const auto url = [this](const char* path) { return vault.url(QString::fromUtf8(path)); };
    const QList<File> files{{QStringLiteral("a.md"), 10}, {QStringLiteral("deep/b.md"), 30},
                            {QStringLiteral("c.md"), 20}};
    // In the tie both x/y.md and z.md have 30, and the folder x comes before z.md in the tree, so
    // its note wins. In the last row the restored page alone is enough to keep deep/b.md closed,
    // and the editor stays empty.
    const QList<Case> cases{
        {"the newest note, at any depth", files, std::nullopt, {url("deep/b.md")}, QStringLiteral("deep/b.md")},
        {"a tie goes to the first in tree order",
         {{QStringLiteral("z.md"), 30}, {QStringLiteral("x/y.md"), 30}, {QStringLiteral("a.md"), 10}},
         std::nullopt,
         {url("x/y.md")},
         QStringLiteral("x/y.md")},
        {"an image never opens, however new",
         {{QStringLiteral("a.md"), 10}, {QStringLiteral("pic.png"), 50}},
         std::nullopt,
         {url("a.md")},
         QStringLiteral("a.md")},
        {"the restored selection is loaded", files, TabGroup{{url("a.md"), url("c.md")}, url("c.md")},
         {url("a.md"), url("c.md")}, QStringLiteral("c.md")},
        {"restored tabs keep the newest note out", files, TabGroup{{board}, board}, {board}, std::nullopt},
    };
    for (const Case& test : cases) {
        // The old store is dropped before the vault and the stored group are cleared, so it can
        // neither react to the removal nor save its tabs again.
        store.reset();
        QDir(vault.root()).removeRecursively();
        for (const File& file : test.files)
            vault.file(file.path, file.seconds);
        defaults->remove(TabGroups::groupKey(1));
        if (test.restored)
            TabGroups::write(*defaults, TabGroups::groupKey(1), *test.restored);
        makeStore(1);

        EXPECT_EQ(store->openTabs(), test.tabs) << test.label;
        // The rows list the selected tab last, so the expected selection needs no field of its
        // own.
        EXPECT_EQ(store->selectedURL(), test.tabs.last()) << test.label;
        EXPECT_EQ(store->editingContent(), test.loaded ? QStringLiteral("text") : QString()) << test.label;
        // The root "/" contains every absolute path, so this read shows what was saved without
        // dropping a tab for its location.
        EXPECT_EQ(TabGroups::read(*defaults, TabGroups::groupKey(1), {QStringLiteral("/")}).tabs, test.tabs)
            << test.label;
    }
}

TEST_F(NoteStoreStartUpTest, RestoresStarsTrackingAndTabsBeforeLoadingTheSelection)
{
    vault.file(QStringLiteral("a.md"));
    vault.file(QStringLiteral("b.md"));
    const QUrl seen = vault.url(QStringLiteral("a.md"));
    // The two kinds of tracking share an encoding but not a place: previewed notes are kept in a
    // JSON file, auto-tracked ones under a defaults key. Both name a.md, while the star and the
    // selection name b.md, so a mix-up would show.
    NotesTest::writeFile(NavigatorTrackingStorage::defaultFolder() + QStringLiteral("/previewedURLs.json"),
                         NavigatorTrackingStorage::encodeURLList({NavigatorTrackingStorage::urlString(seen)}));
    defaults->set(NavigatorTrackingStorage::autoTrackedKey,
                  NavigatorTrackingStorage::encodeURLList({NavigatorTrackingStorage::urlString(seen)}));
    saveGroup({seen, vault.url(QStringLiteral("b.md"))}, vault.url(QStringLiteral("b.md")));
    defaults->set(StarredNotes::defaultsKey(), StarredNotes::stored({vault.url(QStringLiteral("b.md"))}));

    makeStore(1);
    EXPECT_EQ(store->starredURLs(), QSet<QUrl>({vault.url(QStringLiteral("b.md"))}));
    EXPECT_EQ(store->previewedURLs(), QSet<QUrl>({seen}));
    EXPECT_EQ(store->autoTrackedURLs(), QSet<QUrl>({seen}));
    EXPECT_EQ(store->openTabs(), QList<QUrl>({seen, vault.url(QStringLiteral("b.md"))}));
    EXPECT_EQ(store->selectedURL(), vault.url(QStringLiteral("b.md")));
    EXPECT_EQ(store->editingContent(), QStringLiteral("text"));
}

TEST_F(NoteStoreStartUpTest, FollowsLaterSettingsOnTheEventLoop)
{
    TempVault work;
    work.file(QStringLiteral("w.md"));
    const FileTreeConfig workTree = fileTree(work.root());
    makeStore(1);
    ASSERT_TRUE(store->historyStore().isEnabled());

    prefs->setNoteHistoryEnabled(false);
    prefs->setNoteHistoryInterval(5);
    prefs->setFileTrees({fileTree(vault.root()), workTree});
    // Delivered on the event loop, not while the setting changes.
    EXPECT_TRUE(store->historyStore().isEnabled());
    EXPECT_EQ(store->treeSections().size(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->historyStore().isEnabled());
    EXPECT_EQ(store->historyStore().minimumInterval(), 5);
    ASSERT_EQ(store->treeSections().size(), 2);
    EXPECT_EQ(NotesTest::fileNames(store->treeSections().at(1).nodes), QStringList({"w.md"}));

    // A workspace rooted at the work tree claims its notes in the recent list.
    const auto groupOfWorkNote = [this, &work] {
        for (const NoteStore::RecentItem& item : store->recentItems(std::nullopt)) {
            if (item.url == work.url(QStringLiteral("w.md")))
                return item.groupIndex;
        }
        return -1;
    };
    EXPECT_EQ(groupOfWorkNote(), 0);
    // Until a workspace names the work tree, its note falls to group 0. Setting fileTreeID on the
    // second workspace moves it to group 1.
    WorkspaceConfig claiming = WorkspaceConfig::makeDefault(1);
    claiming.fileTreeID = workTree.id;
    prefs->setWorkspaces({WorkspaceConfig::makeDefault(0), claiming});
    QCoreApplication::processEvents();
    EXPECT_EQ(groupOfWorkNote(), 1);
}

TEST_F(NoteStoreStartUpTest, WithoutPreferencesTheHistoryTakesItsFallbacksAndNothingIsFollowed)
{
    // Built by hand so that a null pointer can be passed for the preferences.
    store = std::make_unique<NoteStore>(MirelTest::settings(), *defaults, 0, nullptr, documents);
    store->start();
    EXPECT_TRUE(store->historyStore().isEnabled());
    EXPECT_EQ(store->historyStore().minimumInterval(), 60);
    EXPECT_TRUE(store->historyStore().backend());

    // These preferences still exist and change, but the store was never given them. The event loop
    // has to run before the checks, or a change still waiting for delivery would pass unnoticed.
    prefs->setNoteHistoryEnabled(false);
    prefs->setFileTrees({fileTree(vault.root())});
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->historyStore().isEnabled());
    EXPECT_TRUE(store->treeSections().isEmpty());
}

TEST_F(NoteStoreStartUpTest, LogsItsStartUpTimingLines)
{
    makeStore(1);
    const QString ready = QStringLiteral("] history cache ready");
    // Keeps the event loop running until the cache's line appears, because that line is written
    // some time after makeStore() returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !NotesTest::logLines(QStringLiteral("[startup +")).filter(ready).isEmpty(); }));
    QStringList lines = NotesTest::logLines(QStringLiteral("[startup +"));
    // Cuts everything up to the first "]" and the space after it, so "…] history cache ready"
    // becomes "history cache ready" and the varying time drops out.
    for (QString& line : lines)
        line = line.mid(line.indexOf(u']') + 2);
    // The cache loads in the background from the back end's creation on, so
    // its line may come before the creation's, or even before the init's.
    lines.sort();
    // Sorting is by character code, so the capital N comes before both lower-case lines. Comparing
    // the whole list also rules out repeated and extra lines.
    EXPECT_EQ(lines, QStringList({"NoteStore init", "history backend created (1 known slugs)", "history cache ready"}));
}

} // namespace
