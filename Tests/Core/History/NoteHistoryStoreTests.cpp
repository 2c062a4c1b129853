/*
 * Tests the history store against an in-memory back end that logs what it is asked, so the
 * expectations are about what the store chose to pass on. The store reads time through a lambda
 * over a fixture variable, which the tests set before they call record. Writes run on the store's
 * queue, while the storing of hashes and the seed callback come back through the GUI thread, so a
 * test drains the queue and then pumps events before it looks. Static helpers for keys and stored
 * hashes come first, then record decisions, seeding, persistence, shutdown and threads.
 */
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Platform/ContentHash.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Defaulted equality lets a whole vector of calls be compared at once, order included.
struct Recorded {
    QString key;
    QString content;
    friend bool operator==(const Recorded&, const Recorded&) = default;
};

struct SeedQuery {
    QString relativePath;
    QString excludingSlug;
    QString rootPath;
    friend bool operator==(const SeedQuery&, const SeedQuery&) = default;
};

// Records what the store asks of it; safe to call from several threads.
class FakeBackend final : public NoteHistoryBackend {
public:
    QString displayName() const override { return QStringLiteral("Fake"); }
    QString storageURL() const override { return QStringLiteral("/fake"); }
    bool isAvailable() const override
    {
        // Counted so a test can tell a store that stopped early from one that asked and was
        // refused.
        ++availabilityChecks;
        return available;
    }
    void record(const QString& fileKey, const QString& content) override
    {
        // Calls arrive from the store's queue while the test thread may be reading, so both sides
        // take the mutex.
        std::lock_guard lock(mutex);
        recorded.push_back({fileKey, content});
    }
    QList<NoteRevision> revisions(const QString& fileKey) override
    {
        std::lock_guard lock(mutex);
        readKeys.push_back(fileKey);
        return {NoteRevision{"r1", fileKey, 1.5, "Update"}};
    }
    std::optional<QString> content(const QString& fileKey, const NoteRevision& revision) override
    {
        std::lock_guard lock(mutex);
        readKeys.push_back(fileKey);
        // Joining key and revision id makes both arguments visible in the returned text, for
        // example "workspaces/ws-1/Ideas/plan.md@r1".
        return fileKey + u'@' + revision.id;
    }
    qint64 diskUsage() override { return 0; }
    std::optional<NoteHistoryResetError> reset() override { return std::nullopt; }
    std::optional<QString> latestSeedContent(const QString& relativePath, const QString& excludingSlug,
                                             const QString& rootPath) override
    {
        std::lock_guard lock(mutex);
        seedQueries.push_back({relativePath, excludingSlug, rootPath});
        // Stays empty until a test sets seedText, so by default no seed is found.
        return seedText;
    }
    void terminateLowPriorityProcess() override { ++terminations; }

    std::vector<Recorded> records() const
    {
        std::lock_guard lock(mutex);
        return recorded;
    }
    std::vector<QString> recordedContents() const
    {
        std::vector<QString> contents;
        // records() hands back a copy made under the lock, so this loop runs without it. Taking
        // the lock here as well would deadlock, since std::mutex is not recursive.
        for (const Recorded& r : records())
            contents.push_back(r.content);
        return contents;
    }

    std::atomic<bool> available = true;
    mutable std::atomic<int> availabilityChecks = 0;
    std::atomic<int> terminations = 0;
    // Tests touch these three fields without the lock, so seedText has to be set before a record
    // is queued and the vectors read after the queue has drained.
    std::optional<QString> seedText;
    std::vector<SeedQuery> seedQueries;
    std::vector<QString> readKeys;

private:
    mutable std::mutex mutex;
    std::vector<Recorded> recorded;
};

// Root path and slug are what the tests vary. A new id is made at each call, so two trees with the
// same root and slug are still separate entries.
FileTreeConfig tree(const QString& rootPath, const QString& slug)
{
    return FileTreeConfig{QUuid::createUuid(), rootPath, std::nullopt, slug, false, true};
}

// Builds the expected key of a note outside all trees. The caller passes the already cleaned path,
// and a suffix that includes its dot or is empty.
QString orphanKey(const QString& path, const QString& suffix)
{
    return "orphans/" + ContentHash::sha256(path) + suffix;
}

TEST(NoteHistoryStoreKeys, FileKeyRules)
{
    // The trees overlap on purpose: /v/ws lies inside /v, and B and D share one root. A note such
    // as /v/ws/a.md therefore matches A, B and D, and the table shows which one wins.
    const QList<FileTreeConfig> trees{
        tree("/v", "A"), tree("/v/ws", "B"), tree("/w/", "C"), tree("/v/ws", "D"),
    };
    // Paths are cleaned before they are matched: /w/./x/../a.md becomes /w/a.md and belongs to C,
    // while /w/sub/../../etc/passwd becomes /etc/passwd and has left the tree. The orphan suffix
    // is the last extension alone, so archive.tar.gz gives .gz, and the leading dot of .profile
    // does not start one. A relative path is resolved against the current folder.
    const std::vector<std::pair<QString, QString>> cases{
        {"/v/ws/a.md", "workspaces/B/a.md"}, // longest root; B before D on the tie
        {"/v/other/b.md", "workspaces/A/other/b.md"},
        {"/v/ws", "workspaces/A/ws"}, // a nested root belongs to the outer tree
        {"/w/a.md", "workspaces/C/a.md"}, // root stored with its final "/"
        {"/w/sub/deep/n.md", "workspaces/C/sub/deep/n.md"},
        {"/w", orphanKey("/w", "")}, // the root folder itself
        {"/w/", orphanKey("/w", "")},
        {"/w2/a.md", orphanKey("/w2/a.md", ".md")}, // a sibling whose name extends the root's
        {"/w/./x/../a.md", "workspaces/C/a.md"},
        {"/w/../v/ws/a.md", "workspaces/B/a.md"},
        {"/w/sub/../../etc/passwd", orphanKey("/etc/passwd", "")},
        {"/x//y.md", orphanKey("/x/y.md", ".md")},
        {"/x/README", orphanKey("/x/README", "")},
        {"/x/.profile", orphanKey("/x/.profile", "")},
        {"/x/archive.tar.gz", orphanKey("/x/archive.tar.gz", ".gz")},
        {"/x/dir.d/file", orphanKey("/x/dir.d/file", "")},
        {"/w/a b/ü.md", "workspaces/C/a b/ü.md"},
        {"rel/a.md", orphanKey(QDir::currentPath() + "/rel/a.md", ".md")},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(NoteHistoryStore::fileKey(path, trees), expected) << path.toStdString();
}

TEST(NoteHistoryStoreKeys, WorkspaceKeyComponents)
{
    using Components = NoteHistoryStore::KeyComponents;
    // The slug ends at the first slash after the prefix and the remainder is the relative path, so
    // workspaces/S/Ideas/plan.md gives S and Ideas/plan.md. An empty slug, an empty remainder or a
    // missing slash gives nothing, and the prefix is case-sensitive.
    const std::vector<std::pair<QString, std::optional<Components>>> cases{
        {"workspaces/S/a.md", Components{"S", "a.md"}},
        {"workspaces/S/Ideas/plan.md", Components{"S", "Ideas/plan.md"}},
        {"orphans/abc.md", std::nullopt},
        {"workspaces//a.md", std::nullopt},
        {"workspaces/S/", std::nullopt},
        {"workspaces/S", std::nullopt},
        {"workspaces/", std::nullopt},
        {"Workspaces/S/a.md", std::nullopt},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(NoteHistoryStore::workspaceKeyComponents(key), expected) << key.toStdString();
}

TEST(NoteHistoryStoreKeys, StoredHashesDecodeOnlyFromAJsonObjectOfTexts)
{
    // A single value that is not a text empties the whole result: with {"k":"h","n":1} the good
    // entry k is lost too. The stored value must also be a byte array, so the same JSON held as a
    // string is refused.
    const std::vector<std::pair<QVariant, QMap<QString, QString>>> cases{
        {QByteArray(R"({"workspaces/S/a.md":"h1","orphans/x":"h2"})"),
         QMap<QString, QString>{{"workspaces/S/a.md", "h1"}, {"orphans/x", "h2"}}},
        {QByteArray("{}"), {}},
        {QByteArray("not json"), {}},
        {QByteArray(R"(["a","b"])"), {}},
        {QByteArray(R"({"k":"h","n":1})"), {}},
        {QByteArray(R"({"k":null})"), {}},
        {QByteArray(), {}},
        {QString(R"({"k":"h"})"), {}}, // text, not a data value
        {qint64(5), {}},
        {QVariant(), {}},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(NoteHistoryStore::decodeLastHashes(stored), expected) << stored.toString().toStdString();
}

class NoteHistoryStoreTest : public ::testing::Test {
protected:
    // Runs before each test, so a test that wants no back end has to remove this one itself.
    void SetUp() override { store.setBackend(backend); }

    // Records, then waits for the write queue and the GUI-thread follow-ups.
    void recordAt(double seconds, const QString& content, bool bypass = false, const QString& path = notePath)
    {
        // The clock is set before the call and settle() ends it, so moving the time for the next
        // step cannot affect a record that is still queued.
        now = seconds;
        store.record(path, trees, content, bypass);
        settle();
    }

    void settle()
    {
        // The order matters: draining the queue makes sure its follow-ups have been posted to the
        // GUI thread, and after that processEvents can deliver them.
        store.waitForQueuedRecords();
        QCoreApplication::processEvents();
    }

    static inline const QString notePath = QStringLiteral("/v/ws/Ideas/plan.md");
    // The note lies under both roots. The longer one wins, so its key is
    // workspaces/ws-1/Ideas/plan.md even though /v matches as well.
    const QList<FileTreeConfig> trees{tree("/v/ws", "ws-1"), tree("/v", "root-2")};
    std::atomic<double> now = 1000;
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    // Members are built in declaration order, so now and backend exist before the store whose
    // clock reads now. Destruction runs in reverse, so the store finishes its queued work while
    // both are still alive.
    NoteHistoryStore store{UserDefaults::standard(MirelTest::settings()), [this] { return now.load(); }};
};

TEST_F(NoteHistoryStoreTest, RecordDecisions)
{
    struct Step {
        double at;
        QString content;
        bool bypass = false;
    };
    struct Case {
        const char* name;
        double interval;
        std::vector<Step> steps;
        std::vector<QString> expected;
    };
    // With an interval of 60, a record at 0 allows the next one at 60, so "b" at 10 is dropped and
    // "b" at 61 passes. A bypassing record at 5 moves that time to 65: "c" at 63 is dropped and
    // "d" at exactly 65 goes through. Bypassing lifts the interval but not the check for equal
    // text.
    const std::vector<Case> cases{
        {"duplicate skipped", 60, {{0, "a"}, {100, "a"}}, {"a"}},
        {"duplicate skipped when bypassing", 60, {{0, "a"}, {100, "a", true}}, {"a"}},
        {"within the interval skipped, after it recorded", 60, {{0, "a"}, {10, "b"}, {61, "b"}}, {"a", "b"}},
        {"interval 0 records every change", 0, {{0, "a"}, {0, "b"}, {0, "c"}}, {"a", "b", "c"}},
        {"manual mode records only bypassing calls", -1, {{0, "a"}, {100, "b"}, {200, "c", true}, {300, "d"}},
         {"c"}},
        {"a bypassing record moves the next allowed time", 60,
         {{0, "a"}, {5, "b", true}, {63, "c"}, {65, "d"}}, {"a", "b", "d"}},
        {"without the bypassing record the save goes through", 60, {{0, "a"}, {63, "c"}}, {"a", "c"}},
        {"bypassing records ignore the interval", 60, {{0, "a"}, {1, "b", true}, {2, "c", true}},
         {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        // A separate note per case: the store's maps carry over between cases.
        const QString path = QStringLiteral("/v/ws/%1.md").arg(c.name);
        const std::size_t before = backend->records().size();
        const double start = now + 10'000;
        store.setMinimumInterval(c.interval);
        for (const Step& step : c.steps)
            recordAt(start + step.at, step.content, step.bypass, path);
        std::vector<QString> recorded = backend->recordedContents();
        // The fake still holds the records of earlier cases, so those are cut off before
        // comparing.
        recorded.erase(recorded.begin(), recorded.begin() + std::ptrdiff_t(before));
        EXPECT_EQ(recorded, c.expected) << c.name;
        // A skipped save stores no hash: the last hash is the last recorded text's.
        EXPECT_EQ(store.lastRecordedHash(path, trees), ContentHash::sha256(c.expected.back())) << c.name;
    }
}

TEST_F(NoteHistoryStoreTest, StopsBeforeAnyWorkWhenDisabledWithoutBackendOrUnavailable)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int expectedAvailabilityChecks;
    };
    // The expected number of checks pins down the order of the guards: a disabled store must not
    // reach the back end at all, while an unavailable one is asked exactly once.
    const std::vector<Case> cases{
        {"disabled", [this] { store.setEnabled(false); }, 0},
        {"no back end", [this] { store.setBackend(nullptr); }, 0},
        {"unavailable", [this] { backend->available = false; }, 1},
    };
    for (const Case& c : cases) {
        // Every switch is put back first, since the previous case left one of them off and each
        // case has to be refused for its own reason.
        store.setEnabled(true);
        store.setBackend(backend);
        backend->available = true;
        // Cleared after setBackend, so that a check made during the setup would not be counted
        // against the record.
        backend->availabilityChecks = 0;
        c.arrange();

        recordAt(now + 1'000, c.name);

        EXPECT_TRUE(backend->records().empty()) << c.name;
        EXPECT_EQ(backend->availabilityChecks, c.expectedAvailabilityChecks) << c.name;
        EXPECT_EQ(store.lastRecordedHash(notePath, trees), std::nullopt) << c.name;
    }
    // The refused attempts must leave nothing behind that blocks the note: with the switches back
    // on, the next text is recorded as its first.
    store.setEnabled(true);
    store.setBackend(backend);
    backend->available = true;
    recordAt(now + 1'000, "now recorded");
    EXPECT_EQ(backend->recordedContents(), std::vector<QString>{"now recorded"});
}

TEST_F(NoteHistoryStoreTest, FirstRecordIsSeededFromAnotherWorkspace)
{
    backend->seedText = QStringLiteral("text of the other workspace");
    std::vector<QString> seededPaths;
    bool calledOnGuiThread = true;
    store.setOnSeeded([&](const QString& path) {
        seededPaths.push_back(path);
        // The &= keeps an earlier false, so one call on a wrong thread is enough to fail the test.
        calledOnGuiThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
    });

    // For a key without history the seed is stored as a record of its own ahead of the new text.
    // The second call finds the key known, so it causes neither another query nor another
    // callback.
    recordAt(now, "new text");
    recordAt(now + 100, "newer text");

    const QString key = QStringLiteral("workspaces/ws-1/Ideas/plan.md");
    EXPECT_EQ(backend->records(), (std::vector<Recorded>{{key, "text of the other workspace"},
                                                         {key, "new text"},
                                                         {key, "newer text"}}));
    EXPECT_EQ(backend->seedQueries, (std::vector<SeedQuery>{{"Ideas/plan.md", "ws-1", "/v/ws"}}));
    EXPECT_EQ(seededPaths, std::vector<QString>{notePath});
    EXPECT_TRUE(calledOnGuiThread);
}

TEST_F(NoteHistoryStoreTest, NoSeedForEqualTextOrphanKeyOrUnknownSlug)
{
    struct Case {
        const char* name;
        QString path;
        QList<FileTreeConfig> fileTrees;
        std::size_t expectedQueries;
    };
    // Equal text still costs one query, because the seed must be fetched before it can be
    // compared. The other two stop before asking: an orphans key has no slug, and slug "a/b" gives
    // workspaces/a/b/equal.md, which splits into slug "a".
    const std::vector<Case> cases{
        {"equal text", "/v/ws/equal.md", trees, 1},
        {"orphans key", "/elsewhere/equal.md", trees, 0},
        // The slug's "/" splits the key elsewhere, so no tree carries the key's slug.
        {"unknown slug", "/s/equal.md", {tree("/s", "a/b")}, 0},
    };
    backend->seedText = QStringLiteral("same");
    int seeded = 0;
    store.setOnSeeded([&](const QString&) { ++seeded; });
    for (const Case& c : cases) {
        backend->seedQueries.clear();
        const std::size_t before = backend->records().size();
        now = now + 1'000;
        store.record(c.path, c.fileTrees, "same", false);
        settle();
        EXPECT_EQ(backend->seedQueries.size(), c.expectedQueries) << c.name;
        // Going without a seed must not cost the note its own record.
        EXPECT_EQ(backend->records().size(), before + 1) << c.name;
    }
    EXPECT_EQ(seeded, 0);
}

TEST_F(NoteHistoryStoreTest, SeedLooksUpTheFirstTreeWithTheSlug)
{
    backend->seedText = QStringLiteral("seed");
    // The key is built from the tree that contains the note, /v/ws, but the root passed to the
    // seed query comes from the first list entry with slug ws-1, here /other.
    const QList<FileTreeConfig> sameSlug{tree("/other", "ws-1"), tree("/v/ws", "ws-1")};
    store.record(notePath, sameSlug, "text", false);
    settle();
    EXPECT_EQ(backend->seedQueries, (std::vector<SeedQuery>{{"Ideas/plan.md", "ws-1", "/other"}}));
}

TEST_F(NoteHistoryStoreTest, HashesPersistIntoANewStoreOverTheSameDomain)
{
    recordAt(now, "kept text");

    const QVariant stored = UserDefaults::standard(MirelTest::settings())->object(NoteHistoryStore::lastHashesKey);
    // The type matters as much as the content, since decoding refuses the same JSON stored as a
    // string.
    ASSERT_EQ(stored.typeId(), QMetaType::QByteArray);
    const QJsonObject json = QJsonDocument::fromJson(stored.toByteArray()).object();
    EXPECT_EQ(json.value("workspaces/ws-1/Ideas/plan.md").toString(), ContentHash::sha256("kept text"));

    // What this store knows of the note can come only from the shared settings, so the skip below
    // has to rest on the loaded hash.
    NoteHistoryStore restarted(UserDefaults::standard(MirelTest::settings()));
    restarted.setBackend(backend);
    EXPECT_EQ(restarted.lastRecordedHash(notePath, trees), ContentHash::sha256("kept text"));
    restarted.record(notePath, trees, "kept text", false);
    // Draining the queue rules out that a second record is merely still on its way.
    restarted.waitForQueuedRecords();
    EXPECT_EQ(backend->recordedContents(), std::vector<QString>{"kept text"});
}

TEST(NoteHistoryStoreLifetime, DestructionRecordsQueuedWorkAndStoresItsHashes)
{
    // Held outside the scope so it outlives the store and can be inspected afterwards.
    auto backend = std::make_shared<FakeBackend>();
    const QList<FileTreeConfig> trees{tree("/v", "S")};
    {
        NoteHistoryStore store(UserDefaults::standard(MirelTest::settings()));
        store.setMinimumInterval(0);
        store.setBackend(backend);
        for (int i = 0; i < 20; ++i)
            store.record(QStringLiteral("/v/n%1.md").arg(i), trees, "text", false);
    } // no event loop ran: the queued writes of the hashes never happen

    EXPECT_EQ(backend->records().size(), 20u);
    const auto hashes = NoteHistoryStore::decodeLastHashes(
        UserDefaults::standard(MirelTest::settings())->object(NoteHistoryStore::lastHashesKey));
    EXPECT_EQ(hashes.size(), 20);
    EXPECT_EQ(hashes.value("workspaces/S/n7.md"), ContentHash::sha256("text"));
}

TEST(NoteHistoryStoreLifetime, UndecodableStoredHashesGiveAnEmptyMap)
{
    // The number 7 where a text belongs makes the whole stored object undecodable.
    UserDefaults::standard(MirelTest::settings())->set(NoteHistoryStore::lastHashesKey, QByteArray(R"({"orphans/x":7})"));
    NoteHistoryStore store(UserDefaults::standard(MirelTest::settings()));
    auto backend = std::make_shared<FakeBackend>();
    store.setBackend(backend);

    // An empty tree list puts the note under an orphans key, and with no usable hashes its text
    // must be recorded as new.
    store.record("/x", {}, "text", false);
    store.waitForQueuedRecords();

    EXPECT_EQ(backend->recordedContents(), std::vector<QString>{"text"});
}

TEST_F(NoteHistoryStoreTest, ReadsGoToTheAvailableBackendUnderTheFileKey)
{
    // The revision carries the key "k" on purpose. The expected results use the key worked out
    // from path and trees, so the revision's own key is not what the lookup goes by.
    const NoteRevision revision{"r1", "k", 1.5, "Update"};
    const QString key = QStringLiteral("workspaces/ws-1/Ideas/plan.md");
    ASSERT_EQ(store.revisions(notePath, trees).size(), 1);
    EXPECT_EQ(store.content(notePath, trees, revision), key + "@r1");
    EXPECT_EQ(backend->readKeys, (std::vector<QString>{key, key}));

    // From here the number of logged keys must stay at two, as an unavailable back end is not
    // read.
    backend->available = false;
    EXPECT_TRUE(store.revisions(notePath, trees).isEmpty());
    EXPECT_EQ(store.content(notePath, trees, revision), std::nullopt);
    store.cancelLowPriorityOp(); // whatever the availability
    EXPECT_EQ(backend->terminations, 1);
    EXPECT_EQ(backend->readKeys.size(), 2u);

    store.setBackend(nullptr);
    EXPECT_TRUE(store.revisions(notePath, trees).isEmpty());
    EXPECT_EQ(store.content(notePath, trees, revision), std::nullopt);
    store.cancelLowPriorityOp();
    EXPECT_EQ(backend->terminations, 1);
}

TEST_F(NoteHistoryStoreTest, SettingTheBackendAnnouncesIt)
{
    // Created after SetUp has already set a back end, so the spy counts just the call below. No
    // events are pumped, so the signal has to be emitted within that call.
    QSignalSpy spy(&store, &NoteHistoryStore::backendChanged);
    auto other = std::make_shared<FakeBackend>();
    store.setBackend(other);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(store.backend(), other);
}

TEST_F(NoteHistoryStoreTest, RecordsFromManyThreadsKeepEachCallersOrder)
{
    // The fixture's clock stands still in this test, so a positive interval would drop each
    // thread's later texts.
    store.setMinimumInterval(0);
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 4; ++caller) {
        // caller is copied because the loop variable changes while the threads run. The rest is
        // taken by reference and lives until the joins.
        callers.emplace_back([&, caller] {
            const QString path = QStringLiteral("/v/ws/thread%1.md").arg(caller);
            for (int i = 0; i < 50; ++i) {
                store.record(path, trees, QString::number(i), false);
                // Reading between writes makes readers and writers of the store's shared maps
                // overlap.
                store.lastRecordedHash(path, trees);
            }
        });
    }
    for (auto& caller : callers)
        caller.join();
    settle();

    const std::vector<Recorded> records = backend->records();
    // Four callers times 50 texts. Neighbouring texts of one note differ, so none is skipped as a
    // duplicate.
    ASSERT_EQ(records.size(), 200u);
    for (int caller = 0; caller < 4; ++caller) {
        const QString key = QStringLiteral("workspaces/ws-1/thread%1.md").arg(caller);
        int expected = 0;
        // Callers may interleave freely, but within one key the texts must count 0, 1, 2 up to 49,
        // which leaves expected at 50.
        for (const Recorded& r : records) {
            if (r.key == key) {
                EXPECT_EQ(r.content, QString::number(expected++));
            }
        }
        EXPECT_EQ(expected, 50);
    }
}

} // namespace
