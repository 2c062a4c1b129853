/*
 * Runs the navigator's history sidebar against a real note store and real files, with the history
 * source or its backend replaced by test classes. Loading a note fetches its revisions in the
 * background, and restoring asks for confirmation, writes the old text to the note's file and
 * tells the outcome through the app state's toast. The tests check that late fetches, pending
 * saves and failed writes do not leave the wrong text or list behind. Since much of this finishes
 * later, they wait for a condition or settle the workers before they look.
 */
#include "MirelNotes/Navigator/NavigatorSidebarHistory.h"
#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/History/NoteHistoryBackend.h"
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "Support/SaveDelay.h"
#include "Support/Settle.h"
#include "Support/TestEnvironment.h"
#include "Support/TreeWalks.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

// Revisions named after the note, released one at a time when asked.
class SidebarTestHistory : public PreviewHistorySource {
public:
    // While this is above zero, a request for slow.md stays inside revisions() and looks again
    // every millisecond; other paths return at once. It is atomic because the test thread changes
    // it while a fetch on another thread reads it.
    std::atomic<int> held{0};
    void cancelLowPriorityOp() override {}
    QList<NoteRevision> revisions(const QString& path, const QList<FileTreeConfig>&) override
    {
        while (held.load() > 0 && path.endsWith(QLatin1String("slow.md")))
            QThread::msleep(1);
        NoteRevision revision;
        // The id is the file name without its suffix, "quick" for quick.md, so a list shows which
        // note it was fetched for.
        revision.id = QFileInfo(path).baseName();
        return {revision};
    }
    std::optional<QString> content(const QString&, const QList<FileTreeConfig>&, const NoteRevision&) override
    {
        return std::nullopt;
    }
    void record(const QString&, const QList<FileTreeConfig>&, const QString&) override {}
};

// The texts the note history was given, in order; a revision for each.
class RecordingSidebarBackend final : public NoteHistoryBackend {
public:
    // Returns a copy made under the lock, so callers can search it while further texts are being
    // recorded.
    QStringList recorded() const
    {
        const std::lock_guard lock(m_mutex);
        return m_recorded;
    }
    QString displayName() const override { return QStringLiteral("Recording"); }
    QString storageURL() const override { return {}; }
    bool isAvailable() const override { return true; }
    void record(const QString&, const QString& content) override
    {
        const std::lock_guard lock(m_mutex);
        m_recorded.append(content);
    }
    QList<NoteRevision> revisions(const QString&) override
    {
        // Prepending turns the recording order round, newest first. The texts come through
        // recorded(), which takes the mutex itself; holding it here as well would deadlock, as
        // std::mutex is not recursive.
        QList<NoteRevision> revisions;
        for (const QString& text : recorded()) {
            NoteRevision revision;
            revision.id = text;
            revisions.prepend(revision);
        }
        return revisions;
    }
    std::optional<QString> content(const QString&, const NoteRevision&) override { return std::nullopt; }
    qint64 diskUsage() override { return 0; }
    std::optional<NoteHistoryResetError> reset() override { return std::nullopt; }

private:
    // Mutable so that the const recorded() can lock it.
    mutable std::mutex m_mutex;
    QStringList m_recorded;
};

class NavigatorSidebarHistoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the store is given the preferences, and the sidebar is given both
        // along with the history. Tree walks are waited out before the sidebar exists.
        prefs = std::make_unique<AppPreferences>(MirelTest::settings(), QStringLiteral("NavigatorSidebarHistory"));
        store = std::make_unique<NoteStore>(MirelTest::settings(), prefs->defaults(), 0, prefs.get(), documents);
        store->start();
        MirelTest::waitForTreeWalks(*store);
        history = std::make_shared<SidebarTestHistory>();
        sidebar = std::make_unique<NavigatorSidebarHistory>(*store, *prefs, history, appState, parent);
        // Takes the place of the question to the user. It notes the URL it was asked about and
        // replies with the current value of answer, so a test can decline first and accept later.
        sidebar->setConfirm([this](QWidget& asked, const QUrl& url) {
            confirmations.append(url);
            EXPECT_EQ(&asked, &parent);
            return answer;
        });
    }
    void TearDown() override
    {
        // The sidebar goes first, and the workers are waited for while the store, preferences and
        // history still exist.
        sidebar.reset();
        MirelTest::settle({.waitForWorkers = true});
    }
    QString notePath(const QString& name) const { return store->vaultURL().toLocalFile() + u'/' + name; }
    // Writes straight to disk without telling the store, as another program would. The folder must
    // already exist, and the file is flushed and closed when the function returns.
    QUrl writeNote(const QString& name, const QString& text) const
    {
        QFile file(notePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return QUrl::fromLocalFile(notePath(name));
    }
    // A file that cannot be opened reads as empty text, so comparisons here use texts that are not
    // empty.
    static QString readNote(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static RecentItem itemFor(const QUrl& url)
    {
        RecentItem item;
        item.url = url;
        item.name = url.fileName();
        return item;
    }

    // Members are destroyed from the bottom up, so what the sidebar and the store were given by
    // reference is declared above them.
    AppState appState;
    QWidget parent;
    std::unique_ptr<AppPreferences> prefs;
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;
    std::shared_ptr<SidebarTestHistory> history;
    std::unique_ptr<NavigatorSidebarHistory> sidebar;
    QList<QUrl> confirmations;
    bool answer = true;
};

TEST_F(NavigatorSidebarHistoryTest, AFetchForANoteNoLongerShownIsDropped)
{
    const QUrl slow = writeNote(QStringLiteral("slow.md"), QStringLiteral("s"));
    const QUrl quick = writeNote(QStringLiteral("quick.md"), QStringLiteral("q"));
    // Holds back the first fetch so that the second one overtakes it, the order in which an old
    // result could replace a newer one.
    history->held = 1;
    sidebar->load(itemFor(slow));
    sidebar->load(itemFor(quick));
    EXPECT_TRUE(sidebar->revisions().isEmpty()) << "emptied when a fetch starts";
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar->revisions().size() == 1; }, 5000)) << "waited for sidebar->revisions().size()";
    // The slow fetch is let go only once the quick result is shown. Settling then gives its late
    // answer time to arrive, so the checks below would see it if it were accepted.
    history->held = 0;
    MirelTest::settle({.waitForWorkers = true});
    EXPECT_EQ(sidebar->url(), quick);
    ASSERT_EQ(sidebar->revisions().size(), 1);
    EXPECT_EQ(sidebar->revisions().constFirst().id, QStringLiteral("quick"));
}

TEST_F(NavigatorSidebarHistoryTest, ARestoreWritesOnlyAfterTheUserConfirms)
{
    const QUrl note = writeNote(QStringLiteral("plan.md"), QStringLiteral("current"));
    // A declined restore must leave the file and the toast alone, though the question was asked:
    // the list of confirmations further down holds the note twice.
    answer = false;
    EXPECT_FALSE(sidebar->restore(note, QStringLiteral("old")));
    EXPECT_EQ(readNote(note.toLocalFile()), QStringLiteral("current"));
    EXPECT_TRUE(appState.toastMessage().isEmpty()) << "a declined restore tells nothing";
    answer = true;
    EXPECT_TRUE(sidebar->restore(note, QStringLiteral("old")));
    EXPECT_EQ(confirmations, (QList<QUrl>{note, note}));
    EXPECT_EQ(readNote(note.toLocalFile()), QStringLiteral("old"));
    EXPECT_EQ(appState.toastMessage(), QStringLiteral("Restored \"plan\"")) << "the user sees it worked";
    EXPECT_EQ(appState.toastKind(), ToastKind::success);
}

TEST_F(NavigatorSidebarHistoryTest, AnOpenNoteShowsTheRestoredTextAndNoPendingSaveOverwritesIt)
{
    const QUrl note = writeNote(QStringLiteral("open.md"), QStringLiteral("saved"));
    store->tabs().openTab(note);
    // Typing has to wait until the note is the selected one, since updateContent names no note.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->selectedURL() == std::optional<QUrl>(note); }, 3000)) << "waited for store->selectedURL()";
    // Leaves an unsaved edit behind, so a delayed save could still write "typed" over the restored
    // text.
    store->updateContent(QStringLiteral("typed"));
    EXPECT_TRUE(sidebar->restore(note, QStringLiteral("restored")));
    EXPECT_EQ(readNote(note.toLocalFile()), QStringLiteral("restored"));
    // The editor has to take up the restored text too; if it kept "typed", a later save could
    // bring that back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->editingContent() == QStringLiteral("restored"); }, 3000)) << "waited for store->editingContent()";
    MirelTest::waitPastSaveDelay(); // a pending save would have written
    EXPECT_EQ(readNote(note.toLocalFile()), QStringLiteral("restored"));
}

TEST_F(NavigatorSidebarHistoryTest, AFailedWriteIsToldAndLogged)
{
    // Root may write regardless of permission bits, so the failure needs an ordinary user. When
    // the helper returns true, this run has nothing left to do.
    if (MirelTest::rerunUnprivileged())
        return;
    QDir().mkpath(notePath(QStringLiteral("locked")));
    const QUrl note = writeNote(QStringLiteral("locked/n.md"), QStringLiteral("current"));
    // Takes write permission from the folder, not from the note: entries in it can no longer be
    // created or replaced, while the note stays readable for the check below.
    QFile::setPermissions(notePath(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Emptied so that a warning found later must have been logged after this point.
    LogStore::shared().clear();
    EXPECT_FALSE(sidebar->restore(note, QStringLiteral("old")));
    // Permissions come back before the checks, so the folder can be removed again even if one of
    // them fails.
    QFile::setPermissions(notePath(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readNote(note.toLocalFile()), QStringLiteral("current"));
    EXPECT_TRUE(appState.toastMessage().startsWith(QStringLiteral("Could not restore"))) << appState.toastMessage().toStdString();
    MirelTest::settle({});
    bool warned = false;
    for (const LogEntry& entry : LogStore::shared().entries())
        warned = warned || (entry.level == LogEntry::Level::warning && entry.message.startsWith("Could not restore"));
    EXPECT_TRUE(warned);
}

TEST_F(NavigatorSidebarHistoryTest, TheHistoryKeepsTheTextARestoreReplaces)
{
    // The recording backend is put in place and recording switched on before the first restore, so
    // nothing that a restore replaces is missed.
    auto backend = std::make_shared<RecordingSidebarBackend>();
    store->historyStore().setBackend(backend);
    store->historyStore().setEnabled(true);
    const QUrl closed = writeNote(QStringLiteral("closed.md"), QStringLiteral("closed text"));
    const QUrl open = writeNote(QStringLiteral("typed.md"), QStringLiteral("saved text"));

    // This note is not open, so the text being replaced has to be read from its file.
    EXPECT_TRUE(sidebar->restore(closed, QStringLiteral("older closed text")));
    store->tabs().openTab(open);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->selectedURL() == std::optional<QUrl>(open); }, 3000)) << "waited for store->selectedURL()";
    // "typed text" has so far been given to the editor alone. It can reach the history only if the
    // restore takes care of the unsaved edit before replacing it.
    store->updateContent(QStringLiteral("typed text"));
    EXPECT_TRUE(sidebar->restore(open, QStringLiteral("older typed text")));
    // Records are queued, so the backend's list is complete only after the queue has run empty.
    ASSERT_TRUE(store->historyStore().waitForQueuedRecords(QDeadlineTimer(5000)));

    const QStringList recorded = backend->recorded();
    EXPECT_TRUE(recorded.contains(QStringLiteral("closed text"))) << recorded.join(u'|').toStdString();
    EXPECT_TRUE(recorded.contains(QStringLiteral("typed text"))) << "the open note's typing is saved and kept first";
    // A missing text has index -1, so the check also fails when the restored text was never
    // recorded.
    EXPECT_GT(recorded.indexOf(QStringLiteral("older closed text")), recorded.indexOf(QStringLiteral("closed text")))
        << "the restored text is recorded after the text it replaced";
    EXPECT_EQ(readNote(closed.toLocalFile()), QStringLiteral("older closed text"));
    EXPECT_EQ(readNote(open.toLocalFile()), QStringLiteral("older typed text"));
}

// The history as the navigator reads it: the note history's own revisions.
class StoreHistory : public PreviewHistorySource {
public:
    // Keeps a reference, so the store must outlive this object.
    explicit StoreHistory(NoteHistoryStore& store)
        : m_store(store)
    {
    }
    void cancelLowPriorityOp() override {}
    QList<NoteRevision> revisions(const QString& path, const QList<FileTreeConfig>& fileTrees) override
    {
        // The local shared pointer keeps the backend alive during the call even if the store is
        // given another one meanwhile. Without a backend the list is empty.
        const std::shared_ptr<NoteHistoryBackend> backend = m_store.backend();
        return backend ? backend->revisions(NoteHistoryStore::fileKey(path, fileTrees)) : QList<NoteRevision>();
    }
    std::optional<QString> content(const QString&, const QList<FileTreeConfig>&, const NoteRevision&) override
    {
        return std::nullopt;
    }
    void record(const QString&, const QList<FileTreeConfig>&, const QString&) override {}

private:
    NoteHistoryStore& m_store;
};

// Right after a restore the list holds the restore's own version, newest
// first, above the text it replaced: as many versions as the history keeps.
TEST_F(NavigatorSidebarHistoryTest, TheListShowsTheRestoresOwnVersionAtOnce)
{
    auto backend = std::make_shared<RecordingSidebarBackend>();
    store->historyStore().setBackend(backend);
    store->historyStore().setEnabled(true);
    // Replaces the fixture's sidebar, because the list has to come from the same history that the
    // restore writes to. The new one has no confirmation callback yet, so it gets its own.
    sidebar = std::make_unique<NavigatorSidebarHistory>(*store, *prefs, std::make_shared<StoreHistory>(store->historyStore()),
                                                        appState, parent);
    sidebar->setConfirm([](QWidget&, const QUrl&) { return true; });
    const QUrl note = writeNote(QStringLiteral("plan.md"), QStringLiteral("third"));
    // The last recorded text equals what the file holds, so the text that the restore replaces is
    // already the newest version.
    for (const char* text : {"first", "second", "third"})
        store->historyStore().record(note.toLocalFile(), prefs->fileTrees(), QString::fromUtf8(text), true);
    ASSERT_TRUE(store->historyStore().waitForQueuedRecords(QDeadlineTimer(5000)));
    // Taken from the backend instead of assumed, so the later count compares the list with what
    // was really kept.
    const qsizetype kept = backend->recorded().size();
    ASSERT_GE(kept, 3);
    sidebar->load(itemFor(note));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar->revisions().size() == kept; }, 5000));

    ASSERT_TRUE(sidebar->restore(note, QStringLiteral("first")));
    // One more and not two: "third" is already in the history, so just the restored text is added.
    // From three versions the list grows to four: first, third, second, first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sidebar->revisions().size() == kept + 1; }, 5000))
        << sidebar->revisions().size() << " revisions while the history holds " << backend->recorded().size();
    ASSERT_FALSE(sidebar->revisions().isEmpty());
    // Before the restore the top entry was "third", so an outdated list would fail here.
    EXPECT_EQ(sidebar->revisions().first().id, QStringLiteral("first")) << "the restored text is the newest";
}

TEST_F(NavigatorSidebarHistoryTest, ARestoreWritesOnlyToItsOwnNote)
{
    const QUrl note = writeNote(QStringLiteral("own.md"), QStringLiteral("own"));
    const QUrl other = writeNote(QStringLiteral("other.md"), QStringLiteral("other"));
    // Another note is loaded in the sidebar, so a restore that went by the shown note instead of
    // its argument would write to the wrong file.
    sidebar->load(itemFor(other));
    EXPECT_TRUE(sidebar->restore(note, QStringLiteral("restored")));
    EXPECT_EQ(readNote(note.toLocalFile()), QStringLiteral("restored"));
    EXPECT_EQ(readNote(other.toLocalFile()), QStringLiteral("other")) << "the sidebar's note is not the target";
    // A web address has no local file to write to. The count stays at one, from the restore above,
    // because the refusal comes before the question.
    EXPECT_FALSE(sidebar->restore(QUrl(QStringLiteral("https://example.com/own.md")), QStringLiteral("x")));
    EXPECT_EQ(confirmations.size(), 1) << "a URL that is no file is refused before asking";
}

} // namespace
