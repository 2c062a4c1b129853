/*
 * Runs a NoteStore over a temporary vault and checks what reaches its two histories, a Git
 * repository for each workspace and the revision snapshots, and what quitting writes. The fixture
 * fills the preferences first, and each test then builds the store, which reads them at start-up;
 * later changes reach the running store through the same preferences. Saves, commits and snapshots
 * happen in the background, so the tests wait for the store's queues or poll before they look. At
 * quit flushPendingWrites comes before flushRevisionSnapshot, because the snapshot takes the file
 * as it is on disk.
 */
#include "MirelNotesCore/Notes/NoteStore.h"

#include "Core/History/GitTestSupport.h"
#include "MirelNotesCore/History/GitNoteHistoryBackend.h"
#include "MirelNotesCore/Notes/LegacySnapshotImport.h"
#include "MirelNotesCore/Notes/NavigatorTrackingStorage.h"
#include "MirelNotesCore/Notes/TabAddress.h"
#include "MirelNotesCore/Notes/TabGroups.h"
#include "MirelNotesCore/Platform/AppPaths.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "SaveTestSupport.h"
#include "Support/StoreTestFixture.h"
#include "Support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <climits>

namespace {

const QString revisionHistoryKey = QStringLiteral("revisionHistoryEnabled");
const QString typed = QStringLiteral("typed just before quitting");

// The slug names the repository's folder, so the tests set it themselves.
FileTreeConfig tree(const QString& rootPath, const QString& slug)
{
    FileTreeConfig config = NotesTest::fileTree(rootPath);
    config.slug = slug;
    return config;
}

// A store in group 1 (no home page) over a vault holding "a.md", which the
// start-up opens as the newest note; its history lives in a folder of its own.
class NoteStoreHistoryTest : public StoreTestFixture {
protected:
    QTemporaryDir history;

    NoteStoreHistoryTest()
        : StoreTestFixture(QStringLiteral("notestore.history"))
    {
    }

    // Prepares files and settings but builds no store, so that a test can still change them before
    // calling makeStore.
    void SetUp() override
    {
        // A value that setRevisionHistory left behind in an earlier test would otherwise carry
        // over, so each test starts from the default.
        UserDefaults::suite(MirelTest::settings(),
                            AppPreferences::defaultSuiteName()).defaults->remove(revisionHistoryKey);
        NotesTest::writeFile(vault.path(QStringLiteral("a.md")), "old");
        prefs->setNoteHistoryRepoPath(history.path());
        prefs->setFileTrees({tree(vault.root(), QStringLiteral("notes"))});
    }

    static void setRevisionHistory(bool on)
    {
        UserDefaults::suite(MirelTest::settings(),
                            AppPreferences::defaultSuiteName()).defaults->set(revisionHistoryKey, on);
    }

    // Null if the back end is of another type. It is asked for anew each time, because a test may
    // replace the store.
    std::shared_ptr<GitNoteHistoryBackend> backend() const
    {
        return std::dynamic_pointer_cast<GitNoteHistoryBackend>(store->historyStore().backend());
    }

    QString repo(const QString& slug) const { return history.path() + QStringLiteral("/workspaces/") + slug; }
    // Tests of a deletion look at repo() itself where the whole folder must be gone: this would
    // also be false for a folder left behind without its ".git".
    bool hasRepo(const QString& slug) const { return QFileInfo::exists(repo(slug) + QStringLiteral("/.git")); }

    // Waits until the repositories have followed the change. A failed ASSERT returns only from
    // this helper, so after a timeout the test is marked as failed but runs on.
    void changeTrees(const QList<FileTreeConfig>& trees)
    {
        prefs->setFileTrees(trees);
        ASSERT_TRUE(store->waitForBackgroundWork(QDeadlineTimer(60'000)));
    }

    QString note() const { return vault.path(QStringLiteral("a.md")); }
    QString disk() const { return QString::fromUtf8(NotesTest::readFile(note())); }

    // Trigger and text of each snapshot of the note, once the queue is idle.
    QStringList snapshots(const QString& path)
    {
        store->revisionStore().waitForQueuedCaptures();
        QStringList found;
        for (const Snapshot& snapshot : store->revisionStore().snapshots(path, vault.root())) {
            // A snapshot whose content cannot be read still counts, as its trigger with an empty
            // text.
            found.append(snapshot.trigger + QStringLiteral(": ")
                         + store->revisionStore().content(snapshot, path, vault.root()).value_or(QString()));
        }
        return found;
    }
};

// ---- Set-up from the settings

TEST_F(NoteStoreHistoryTest, TheBackEndTakesItsValuesFromThePreferences)
{
    const QString fallback = AppPaths::applicationDataFolder() + QStringLiteral("/NoteHistory");
    NotesTest::writeFile(history.filePath(QStringLiteral("plain-file")), "x");
    struct Case {
        const char* label;
        std::optional<QString> repoPath;
        // The back end needs at least one load at a time, so 0 and -4 both expect a width of 1.
        qint64 loads;
        QString folder;
        int width;
        bool logged; // the refused folder is logged
    };
    // No path and an empty one mean that nothing was chosen and fall back without a word. A
    // relative path, a "~", which is not expanded, and a plain file are refused: they fall back
    // too, but with a line in the log. A folder need not exist yet, and its path is cleaned, so
    // "new/../later" becomes "later".
    const QList<Case> cases{
        {"a chosen folder", history.path(), 3, history.path(), 3, false},
        {"a folder still to make", history.filePath(QStringLiteral("new/../later")), 8,
         history.filePath(QStringLiteral("later")), 8, false},
        {"none", std::nullopt, 1, fallback, 1, false},
        {"empty", QString(), 0, fallback, 1, false},
        {"relative", QStringLiteral("relative/history"), -4, fallback, 1, true},
        {"home shorthand", QStringLiteral("~/History"), 2, fallback, 2, true},
        {"a file", history.filePath(QStringLiteral("plain-file")), 8, fallback, 8, true},
    };
    for (const Case& test : cases) {
        // Emptied for each case, so that the count of refusals below belongs to this store alone.
        LogStore::shared().clear();
        prefs->setNoteHistoryRepoPath(test.repoPath);
        prefs->setNoteHistoryMaxConcurrentLoads(test.loads);
        // Disabled and 5 both differ from the defaults checked at the end, enabled and 60, so the
        // checks in the loop cannot pass on defaults.
        prefs->setNoteHistoryEnabled(false);
        prefs->setNoteHistoryInterval(5);
        makeStore(1);
        ASSERT_TRUE(backend()) << test.label;
        EXPECT_EQ(backend()->storageURL(), test.folder) << test.label;
        EXPECT_EQ(backend()->maxConcurrentCacheLoads(), test.width) << test.label;
        EXPECT_FALSE(store->historyStore().isEnabled()) << test.label;
        EXPECT_EQ(store->historyStore().minimumInterval(), 5) << test.label;
        const qsizetype refusals = NotesTest::logLines(QStringLiteral("history folder \"")).size();
        EXPECT_EQ(refusals, test.logged ? 1 : 0) << test.label;
    }

    // The loop left the preferences disabled with an interval of 5. This store, built with nullptr
    // for one argument, shows enabled and 60 instead, so it runs on the defaults.
    store = std::make_unique<NoteStore>(MirelTest::settings(), *defaults, 0, nullptr, documents);
    store->start();
    EXPECT_EQ(backend()->storageURL(), fallback);
    EXPECT_EQ(backend()->maxConcurrentCacheLoads(), 8);
    EXPECT_TRUE(store->historyStore().isEnabled());
    EXPECT_EQ(store->historyStore().minimumInterval(), 60);
}

TEST_F(NoteStoreHistoryTest, LaterCacheLoadWidthsApplyAtOnce)
{
    makeStore(1);
    // The width is held between 1 and INT_MAX. The last value, 2 to the power of 40, has only
    // zeros in its low 32 bits, so a plain cast to int would give 0. The check follows the setting
    // at once, without a wait.
    for (const auto& [loads, width] : {std::pair<qint64, int>{4, 4}, {0, 1}, {-1, 1}, {qint64(1) << 40, INT_MAX}}) {
        prefs->setNoteHistoryMaxConcurrentLoads(loads);
        EXPECT_EQ(backend()->maxConcurrentCacheLoads(), width) << loads;
    }
}

TEST_F(NoteStoreHistoryTest, HostileSlugsNeverNameARepository)
{
    TempVault other;
    // Joined to the workspaces folder, "../escape" would lead to "escape" beside it, ".." to the
    // history folder itself and the empty slug to the workspaces folder, so creating or deleting
    // by these names would touch the wrong place.
    const QStringList hostile{QStringLiteral("../escape"), QStringLiteral("a/b"), QString(), QStringLiteral(".."),
                              QStringLiteral("line\nbreak")};
    QList<FileTreeConfig> trees{tree(vault.root(), QStringLiteral("notes"))};
    for (const QString& slug : hostile)
        trees.append(tree(other.root(), slug));
    prefs->setFileTrees(trees);
    makeStore(1);
    // The line holds the elapsed time between its two fixed parts, so it is found by both of them.
    const QStringList created =
        NotesTest::logLines(QStringLiteral("[startup +")).filter(QStringLiteral("] history backend created ("));
    ASSERT_EQ(created.size(), 1);
    // Six trees were set, but only "notes" is known; the other five are refused with one line
    // each.
    EXPECT_TRUE(created.first().endsWith(QStringLiteral("(1 known slugs)")));
    EXPECT_EQ(NotesTest::logLines(QStringLiteral("history: refused the slug")).size(), hostile.size());

    // The refused slugs stay in the list and must not keep a good one beside them from getting its
    // repository.
    changeTrees(trees + QList<FileTreeConfig>{tree(other.root(), QStringLiteral("more"))});
    EXPECT_TRUE(hasRepo(QStringLiteral("more")));
    // Removing a tree deletes its repository, so this is where a refused slug could do harm. Only
    // "more" may go.
    changeTrees({tree(vault.root(), QStringLiteral("notes"))}); // the hostile ones leave again
    EXPECT_FALSE(QFileInfo::exists(repo(QStringLiteral("more"))));
    EXPECT_FALSE(QFileInfo::exists(history.filePath(QStringLiteral("escape"))));
    // Lists hidden entries as well, so that anything made outside the two expected folders shows
    // up.
    EXPECT_EQ(QDir(history.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              QStringList({"orphans", "workspaces"}));
    EXPECT_EQ(QDir(history.filePath(QStringLiteral("workspaces"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"notes"}));
}

TEST_F(NoteStoreHistoryTest, FileTreeEditsCreateAndDeleteRepositoriesInOrder)
{
    TempVault work;
    const FileTreeConfig notes = tree(vault.root(), QStringLiteral("notes"));
    const FileTreeConfig workTree = tree(work.root(), QStringLiteral("work"));
    makeStore(1);
    EXPECT_FALSE(hasRepo(QStringLiteral("work")));

    changeTrees({notes, workTree});
    EXPECT_TRUE(hasRepo(QStringLiteral("work")));
    // A repository deleted and created again would lose this file, so finding it later shows that
    // the same one was kept.
    NotesTest::writeFile(repo(QStringLiteral("work")) + QStringLiteral("/kept"), "marker");

    // Only the slug counts: a new label and root folder keep the repository.
    TempVault elsewhere;
    FileTreeConfig moved = tree(elsewhere.root(), QStringLiteral("work"));
    moved.label = QStringLiteral("Renamed");
    changeTrees({notes, moved});
    EXPECT_TRUE(QFileInfo::exists(repo(QStringLiteral("work")) + QStringLiteral("/kept")));

    changeTrees({notes});
    EXPECT_FALSE(QFileInfo::exists(repo(QStringLiteral("work"))));

    // Changes close together run one after the other: the last one wins.
    for (int round = 0; round < 5; ++round) {
        // Without a wait between the calls, deletions and creations of "work" follow closely. Were
        // a deletion to run after the creation that came later, the repository would be missing at
        // the end. Several rounds give a wrong order more chances to show.
        prefs->setFileTrees({notes});
        prefs->setFileTrees({notes, workTree});
    }
    ASSERT_TRUE(store->waitForBackgroundWork(QDeadlineTimer(60'000)));
    EXPECT_TRUE(hasRepo(QStringLiteral("work")));
    // The opposite order: "brief" is added and taken away at once, so a creation that ran late
    // would leave its folder behind.
    prefs->setFileTrees({notes, workTree, tree(work.root(), QStringLiteral("brief"))});
    prefs->setFileTrees({notes, workTree});
    ASSERT_TRUE(store->waitForBackgroundWork(QDeadlineTimer(60'000)));
    EXPECT_FALSE(QFileInfo::exists(repo(QStringLiteral("brief"))));
    EXPECT_TRUE(hasRepo(QStringLiteral("work")));
}

// ---- Saves and seeds

TEST_F(NoteStoreHistoryTest, ASaveIsCommittedToItsWorkspaceAndSnapshotted)
{
    makeStore(1);
    // updateContent changes the selected note, so the rest makes sense only if start-up opened
    // this one.
    ASSERT_EQ(store->selectedURL(), QUrl::fromLocalFile(note()));
    store->updateContent(QStringLiteral("saved text"));
    // The save is debounced, so the file is awaited first and the commit that follows it second.
    ASSERT_TRUE(QTest::qWaitFor([this] { return disk() == QStringLiteral("saved text"); }));
    ASSERT_TRUE(store->waitForBackgroundWork(QDeadlineTimer(60'000)));

    // The format prints one line for each commit that touched the note, so counting line breaks
    // counts commits.
    const QString log = GitTest::runGit(repo(QStringLiteral("notes")), {QStringLiteral("log"),
                                                                        QStringLiteral("--format=%s"), QStringLiteral("--"),
                                                                        QStringLiteral("a.md")});
    EXPECT_EQ(log.count(u'\n'), 1) << log.toStdString();
    EXPECT_EQ(GitTest::runGit(repo(QStringLiteral("notes")), {QStringLiteral("show"), QStringLiteral("HEAD:a.md")}),
              QStringLiteral("saved text"));
    // SetUp cleared the setting, so this also shows that revision history is on by default. The
    // text from before the save gets no snapshot.
    EXPECT_EQ(snapshots(note()), QStringList({"save: saved text"}));
}

// Holds the save thread between a note's write and its hand-off to the
// histories, the window in which a wait for their queues used to find them
// idle and return before the commit. The hold is bounded: a wait that rightly
// waits for the save lets it go on after a moment.
class SaveHandOffGate {
public:
    explicit SaveHandOffGate(QString savedLine)
        : line(std::move(savedLine))
    {
        // Set before the handler is installed, so the handler finds the gate from its first
        // message on.
        current = this;
        previous = qInstallMessageHandler(&SaveHandOffGate::handle);
    }
    ~SaveHandOffGate()
    {
        // The former handler comes back before the pointer is cleared, the reverse of the
        // constructor.
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    // Takes the permit it finds, so it is true once for each hold and false when asked again.
    bool isHolding() { return held.tryAcquire(); }
    void release() { released.release(); }

private:
    // Qt takes a plain function without an object, so the handler reaches the gate through the
    // static pointer.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        SaveHandOffGate* gate = current;
        // Messages can come from any thread. The main thread is left out because it is the one
        // that calls release(), so holding it here would only run out the time.
        if (gate && message == gate->line && QThread::currentThread() != QCoreApplication::instance()->thread()) {
            gate->held.release();
            // The result does not matter: the save goes on after the release or after 300
            // milliseconds, whichever comes first.
            gate->released.tryAcquire(1, 300);
        }
        // The line is passed on after the hold, so the log stays complete.
        if (gate && gate->previous)
            gate->previous(type, context, message);
    }

    // Atomic, because the save thread reads it while the main thread sets and clears it.
    static inline std::atomic<SaveHandOffGate*> current = nullptr;
    const QString line;
    QtMessageHandler previous = nullptr;
    QSemaphore held;
    QSemaphore released;
};

TEST_F(NoteStoreHistoryTest, TheWaitForBackgroundWorkCoversASaveInFlight)
{
    makeStore(1);
    // The gate compares the whole message, so this must be the exact line logged for the note's
    // save.
    SaveHandOffGate gate(QStringLiteral("Saved: a.md"));
    store->updateContent(QStringLiteral("saved text"));
    // The debounced save runs on its own thread; the gate holds it after the write.
    ASSERT_TRUE(QTest::qWaitFor([&gate] { return gate.isHolding(); }, 60'000));
    // Begins while the save is held, before the commit exists, so returning early would leave the
    // log below empty.
    ASSERT_TRUE(store->waitForBackgroundWork(QDeadlineTimer(60'000)));
    // Read before the release, so the commit must have been there when the wait returned. A
    // release after the hold has timed out only leaves an unused permit.
    const QString log = GitTest::runGit(repo(QStringLiteral("notes")), {QStringLiteral("log"),
                                                                        QStringLiteral("--format=%s"), QStringLiteral("--"),
                                                                        QStringLiteral("a.md")});
    gate.release();
    EXPECT_EQ(log.count(u'\n'), 1) << log.toStdString();
    EXPECT_EQ(snapshots(note()), QStringList({"save: saved text"}));
}

TEST_F(NoteStoreHistoryTest, ASeededRecordMarksItsFileChanged)
{
    // Both trees have the same root folder, so the note belongs to both workspaces and only the
    // slugs keep their repositories apart.
    const FileTreeConfig first = tree(vault.root(), FileTreeConfig::makeStableSlug(vault.root(), QStringLiteral("first")));
    const FileTreeConfig second =
        tree(vault.root(), FileTreeConfig::makeStableSlug(vault.root(), QStringLiteral("second")));
    prefs->setFileTrees({first, second});
    makeStore(1);
    const QUrl url = QUrl::fromLocalFile(note());

    // The note's history in the second workspace becomes the first one's start.
    store->historyStore().record(note(), {second}, QStringLiteral("kept in the second"), true);
    ASSERT_TRUE(store->historyStore().waitForQueuedRecords(QDeadlineTimer(60'000)));
    // Lets a notice of a change queued for this thread arrive, so that the check below would see
    // it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->changedPreviewURLs().contains(url));

    // The first workspace has no history of this note yet, so it is seeded from the second before
    // the new text is recorded.
    store->historyStore().record(note(), {first, second}, QStringLiteral("new in the first"), true);
    ASSERT_TRUE(store->historyStore().waitForQueuedRecords(QDeadlineTimer(60'000)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->changedPreviewURLs().contains(url); }));
    // The two are the seeded text and the new one.
    EXPECT_EQ(store->historyStore().revisions(note(), {first, second}).size(), 2);
}

TEST_F(NoteStoreHistoryTest, TheFormerNavigatorsCopiesReachTheHistoryAtStartUp)
{
    const QUrl url = QUrl::fromLocalFile(note());
    const QString copy = LegacySnapshotImport::snapshotsFolder(AppPaths::applicationDataFolder()) + u'/'
                         + LegacySnapshotImport::snapshotStem(url);
    // The copy's name comes from the note's URL, and the record below names the same URL. Both are
    // written before the store exists, because start-up does the import.
    NotesTest::writeFile(copy + QStringLiteral(".current"), "as the navigator last saw it");
    const QJsonObject record{{QStringLiteral("url"), url.toString()},
                             {QStringLiteral("previewedAt"), 1},
                             {QStringLiteral("contentHash"), QStringLiteral("x")}};
    defaults->set(LegacySnapshotImport::recordsKey, QJsonDocument(QJsonArray{record}).toJson());

    makeStore(1);
    const QList<FileTreeConfig> trees = prefs->fileTrees();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->historyStore().revisions(note(), trees).isEmpty(); }, 30'000));
    const QList<NoteRevision> revisions = store->historyStore().revisions(note(), trees);
    EXPECT_EQ(store->historyStore().content(note(), trees, revisions.first()),
              QStringLiteral("as the navigator last saw it"));
    // The copy is removed only once its text is in the history, so it is awaited last.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(copy + QStringLiteral(".current")); }));
}

TEST_F(NoteStoreHistoryTest, AFormerCopyUnderARefusedSlugStillReachesTheHistory)
{
    // The only tree has a slug that is refused, so the note has no workspace repository to go to.
    prefs->setFileTrees({tree(vault.root(), QStringLiteral(".."))});
    const QUrl url = QUrl::fromLocalFile(note());
    const QString copy = LegacySnapshotImport::snapshotsFolder(AppPaths::applicationDataFolder()) + u'/'
                         + LegacySnapshotImport::snapshotStem(url) + QStringLiteral(".current");
    NotesTest::writeFile(copy, "as the navigator last saw it");
    const QJsonObject record{{QStringLiteral("url"), url.toString()},
                             {QStringLiteral("previewedAt"), 1},
                             {QStringLiteral("contentHash"), QStringLiteral("x")}};
    defaults->set(LegacySnapshotImport::recordsKey, QJsonDocument(QJsonArray{record}).toJson());

    makeStore(1);
    // The copy's disappearance marks the end of its import, and the text must then be found in the
    // history.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(copy); }, 30'000));
    // Without a tree it can name, the note's history is an orphan's.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !store->historyStore().revisions(note(), {}).isEmpty(); }, 5'000));
}

// ---- Quit

TEST_F(NoteStoreHistoryTest, QuitWritesThePendingSaveWhateverTheSettingAndSnapshotsOnlyWithRevisionHistoryOn)
{
    for (const bool revisions : {false, true}) {
        // The old store goes first, so that it can neither notice nor overwrite the files that are
        // reset for the next pass.
        store.reset();
        NotesTest::writeFile(note(), "old");
        // Snapshots from an earlier pass would be counted with this one's.
        QDir(AppPaths::applicationDataFolder() + QStringLiteral("/revisions")).removeRecursively();
        setRevisionHistory(revisions);
        makeStore(1);
        store->updateContent(typed);

        // Called right after the typing, so the write comes from the flush and not from the
        // debounce. An empty list means that nothing failed.
        EXPECT_TRUE(store->flushPendingWrites().isEmpty()) << revisions;
        EXPECT_EQ(disk(), typed) << revisions;
        store->flushRevisionSnapshot();
        store->revisionStore().pruneAll(); // queued behind the capture
        const QStringList expected = revisions ? QStringList{QStringLiteral("quit: ") + typed} : QStringList();
        EXPECT_EQ(snapshots(note()), expected) << revisions;
    }
}

TEST_F(NoteStoreHistoryTest, TheQuitSnapshotHoldsTheFileElseTheEditingTextAndNeedsANote)
{
    setRevisionHistory(true);
    makeStore(1);
    store->updateContent(typed);
    store->flushPendingWrites();
    // Now the file and the editing text differ, which shows which of them the snapshot takes.
    NotesTest::writeFile(note(), "rewritten by another program");
    store->flushRevisionSnapshot();
    EXPECT_EQ(snapshots(note()), QStringList({"quit: rewritten by another program"}));

    QFile::remove(note());
    store->flushRevisionSnapshot();
    EXPECT_EQ(snapshots(note()).last(), QStringLiteral("quit: ") + typed); // the file vanished

    // A tab without a note behind it, and after it no tab at all: both flushes must leave the two
    // snapshots as they are.
    const QUrl board = TabAddress::pluginURL(QStringLiteral("board"), QStringLiteral("Board"));
    store->tabs().openTab(board);
    store->flushRevisionSnapshot();
    store->tabs().closeAllTabs();
    store->flushRevisionSnapshot();
    EXPECT_EQ(snapshots(note()).size(), 2); // nothing for a plug-in page or no tab
}

TEST_F(NoteStoreHistoryTest, QuitWritesThePendingTrackingFiles)
{
    makeStore(1);
    const QUrl seen = QUrl::fromLocalFile(note());
    store->navigatorTracking().notePreviewedURL(seen);
    const QString file = NavigatorTrackingStorage::defaultFolder() + QStringLiteral("/previewedURLs.json");
    EXPECT_FALSE(QFileInfo::exists(file)); // written a while after the change
    // The same flush that writes the note also writes the tracking file, which the check above
    // found not yet there.
    EXPECT_TRUE(store->flushPendingWrites().isEmpty());
    EXPECT_EQ(NavigatorTrackingStorage::decodeURLList(NotesTest::readFile(file)),
              QStringList({NavigatorTrackingStorage::urlString(seen)}));
}

// Also when the view showing the notice takes it away at once, as the editor
// pane does (it moves it into a toast): the line keeps the reason.
TEST_F(NoteStoreHistoryTest, AFailedSaveAtQuitNamesThePathAndTheReason)
{
    makeStore(1);
    for (const bool viewTakesTheNotice : {false, true}) {
        QMetaObject::Connection view;
        if (viewTakesTheNotice) {
            view = QObject::connect(store.get(), &NoteStore::fileErrorNoticeChanged, store.get(),
                                    [this](const std::optional<QString>& notice) {
                                        // Clearing the notice emits the signal again without a
                                        // value, and this condition ends the exchange there.
                                        if (notice)
                                            store->setFileErrorNotice(std::nullopt);
                                    });
        }
        SaveTest::ReadOnlyFolder readOnly(vault.root());
        if (!readOnly.applied())
            GTEST_SKIP() << "this system cannot make a folder read-only";
        // The number makes the text differ between the passes, so the second one has a new change
        // to save.
        store->updateContent(typed + QString::number(viewTakesTheNotice));
        const QStringList failures = store->flushPendingWrites();
        // Writable again, and the view disconnected, before a failed check can leave the test.
        readOnly.release();
        QObject::disconnect(view);
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures.first().startsWith(note() + QStringLiteral(": Could not save a.md — ")))
            << failures.first().toStdString();
        // The failed save must leave the former content whole, with no part of the typed text in
        // it.
        EXPECT_EQ(disk(), QStringLiteral("old"));
    }
}

// Another program put a folder in the note's place: the typed text cannot be
// written, and the quit says why and where the text is kept instead.
TEST_F(NoteStoreHistoryTest, ANoteReplacedByAFolderIsToldWithItsReasonAtQuit)
{
    makeStore(1);
    // Takes the notice away as soon as it appears, so the reason in the line cannot come from a
    // notice still showing.
    QObject::connect(store.get(), &NoteStore::fileErrorNoticeChanged, store.get(),
                     [this](const std::optional<QString>& notice) {
                         if (notice)
                             store->setFileErrorNotice(std::nullopt);
                     });
    ASSERT_TRUE(QFile::remove(note()));
    ASSERT_TRUE(QDir().mkpath(note()));
    store->updateContent(typed);
    const QStringList failures = store->flushPendingWrites();
    ASSERT_EQ(failures.size(), 1);
    const QString line = failures.first();
    const QString start = note() + QStringLiteral(": Could not save a.md — ");
    ASSERT_TRUE(line.startsWith(start)) << line.toStdString();
    // The line reads path, fixed text, reason, then where the copy is. Splitting at the fixed
    // words in between must give exactly two parts, and the second is used below as a path.
    const QStringList reasonAndCopy = line.sliced(start.size()).split(QStringLiteral("; your text is kept in "));
    ASSERT_EQ(reasonAndCopy.size(), 2) << line.toStdString();
    EXPECT_EQ(reasonAndCopy.at(0), QStringLiteral("it is not a regular file"));
    EXPECT_EQ(NotesTest::readFile(reasonAndCopy.at(1)), typed.toUtf8());
    // The folder in the note's place is neither removed nor replaced by the attempt to save.
    EXPECT_TRUE(QFileInfo(note()).isDir());
}

} // namespace
