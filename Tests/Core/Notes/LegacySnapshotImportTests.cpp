/*
 * Runs LegacySnapshotImport against temporary folders and checks what reaches the note history,
 * which copies stay on disk and when the stored list of records goes. A test writes `.current` and
 * `.previous` copies under names derived from note URLs, stores a JSON list of those URLs in two
 * defaults objects, then starts an importer. The text of a `.current` copy travels through
 * NoteHistoryStore to a back end, and after that the copies and the key are removed. The key's
 * removal needs a turn of the event loop after waitForFinished(), so the helpers and tests keep
 * that order. Special back ends hold a record or stop being available midway, to show the states
 * in between.
 */
#include "MirelNotesCore/Notes/LegacySnapshotImport.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Platform/ContentHash.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include "NotesTestFiles.h"
#include "Support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using NotesTest::CountingBackend;
using NotesTest::readFile;
using NotesTest::writeFile;

const QString key = LegacySnapshotImport::recordsKey;

// Gives a record all three fields the decoder asks for;
// UndecodableRecordsAreDroppedWithoutTouchingFiles shows that a list with a field missing or of
// the wrong type is refused.
QJsonObject recordJson(const QString& url)
{
    return QJsonObject{{QStringLiteral("url"), url},
                       {QStringLiteral("previewedAt"), 700'000'000.5},
                       {QStringLiteral("contentHash"), QStringLiteral("abc")}};
}

QByteArray recordsData(const QStringList& urls)
{
    QJsonArray array;
    for (const QString& url : urls)
        array.append(recordJson(url));
    return QJsonDocument(array).toJson();
}

// A back end whose record() waits until the test lets it go, so that a test
// can look at the import while the history holds a record.
class GateBackend final : public NoteHistoryBackend {
public:
    QString displayName() const override { return QStringLiteral("Gate"); }
    QString storageURL() const override { return QStringLiteral("/gate"); }
    bool isAvailable() const override { return true; }
    // Blocks the calling thread until release(). The text is appended before the wait, so
    // waitForRecord() returns while the record is still being taken.
    void record(const QString&, const QString& content) override
    {
        std::unique_lock lock(mutex);
        contents.append(content);
        // One condition variable serves both directions: this wakes waitForRecord(), and release()
        // wakes the wait below. The predicates tell the two apart.
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    QList<NoteRevision> revisions(const QString&) override { return {}; }
    std::optional<QString> content(const QString&, const NoteRevision&) override { return std::nullopt; }
    qint64 diskUsage() override { return 0; }
    std::optional<NoteHistoryResetError> reset() override { return std::nullopt; }

    void waitForRecord()
    {
        std::unique_lock lock(mutex);
        // The predicate also covers a record that arrived before this call, whose notification
        // would otherwise be missed.
        changed.wait(lock, [this] { return !contents.isEmpty(); });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        // Set under the lock, so a record() between testing the predicate and going to sleep
        // cannot miss the wake-up. It is not set back, so later records pass straight through.
        open = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    QStringList contents;
    bool open = false;
};

// A history in manual mode (only records that bypass the interval reach the
// back end), its defaults and a Snapshots folder. The importer is declared
// last, so it is gone before the history.
class LegacySnapshotImportTest : public ::testing::Test {
protected:
    LegacySnapshotImportTest()
    {
        // The suite is emptied first, so a value stored under the same name by an earlier test
        // cannot decide this one. From the standard defaults just the records key is taken out.
        for (const QString& name : defaults->keys())
            defaults->remove(name);
        standard->remove(key);
        history.setMinimumInterval(-1);
        history.setBackend(backend);
    }

    QString notePath(const QString& name) const { return notes.path() + u'/' + name; }
    QString noteURL(const QString& name) const { return QUrl::fromLocalFile(notePath(name)).toString(); }
    // Builds the name the importer looks for: the stem computed from the URL plus the suffix.
    // Using the importer's own snapshotStem() keeps both sides in step; DecodeTheStoredList checks
    // the stem itself.
    QString copyPath(const QString& url, const QString& suffix) const
    {
        return snapshots.path() + u'/' + LegacySnapshotImport::snapshotStem(QUrl(url)) + suffix;
    }
    void writeCopies(const QString& url, const QByteArray& current, const QByteArray& previous) const
    {
        writeFile(copyPath(url, QStringLiteral(".current")), current);
        writeFile(copyPath(url, QStringLiteral(".previous")), previous);
    }
    bool hasCopy(const QString& url, const QString& suffix) const { return QFileInfo::exists(copyPath(url, suffix)); }

    // The list goes into both defaults objects because start() is given both and has to clear the
    // key in both.
    void storeRecords(const QVariant& value) const
    {
        ASSERT_TRUE(defaults->set(key, value));
        ASSERT_TRUE(standard->set(key, value));
    }
    // The importer must outlive processEvents() here, as the key is removed in that turn of the
    // event loop and not by waitForFinished().
    void runImport(LegacySnapshotImport& importer)
    {
        importer.start({*defaults, standard, snapshots.path(), {}, history});
        importer.waitForFinished();
        QCoreApplication::processEvents(); // the key's removal
    }
    // Uses a fresh importer for each call, which stands for another start of the application.
    void runImport()
    {
        LegacySnapshotImport importer;
        runImport(importer);
    }
    QStringList recordedContents() const
    {
        // Records are queued, so the back end's list is complete only after this wait. It reads
        // the fixture's CountingBackend even if a test has given the history another one.
        history.waitForQueuedRecords();
        QStringList contents;
        for (const auto& [fileKey, content] : backend->records())
            contents.append(content);
        return contents;
    }
    // Not the opposite of keyGone(): if the key were left in just one of the two defaults, both
    // would be false and either check would fail.
    bool keyKept() const { return defaults->object(key).isValid() && standard->object(key).isValid(); }
    bool keyGone() const { return !defaults->object(key).isValid() && !standard->object(key).isValid(); }

    QTemporaryDir notes;
    QTemporaryDir snapshots;
    std::shared_ptr<UserDefaults> defaults = UserDefaults::suite(MirelTest::settings(),
                                                                 QStringLiteral("legacy-snapshot-tests")).defaults;
    std::shared_ptr<UserDefaults> standard = UserDefaults::standard(MirelTest::settings());
    std::shared_ptr<CountingBackend> backend = std::make_shared<CountingBackend>();
    // Declared after `standard`, which its initializer reads. It is mutable because the const
    // helper recordedContents() waits on it.
    mutable NoteHistoryStore history{standard};
};

TEST_F(LegacySnapshotImportTest, CurrentCopiesGoToTheHistoryAndBothCopiesGo)
{
    const QString first = noteURL(QStringLiteral("a.md"));
    const QString second = noteURL(QStringLiteral("with space.md"));
    const QString withoutCopy = noteURL(QStringLiteral("gone.md"));
    writeCopies(first, "first text", "older first");
    writeCopies(second, "second text", "older second");
    // With only a `.previous` copy there is no text to record, yet the copy still has to be
    // cleaned up.
    writeFile(copyPath(withoutCopy, QStringLiteral(".previous")), "older only");
    storeRecords(recordsData({first, second, withoutCopy}));

    runImport();

    // Two texts for three records, in the order of the list; the older texts do not enter the
    // history.
    EXPECT_EQ(recordedContents(), QStringList({QStringLiteral("first text"), QStringLiteral("second text")}));
    // The key is computed from the plain path, so the space in the name must have survived the way
    // from path to URL and back.
    EXPECT_EQ(backend->records().at(1).first, NoteHistoryStore::fileKey(notePath(QStringLiteral("with space.md")), {}));
    for (const QString& url : {first, second, withoutCopy}) {
        EXPECT_FALSE(hasCopy(url, QStringLiteral(".current")));
        EXPECT_FALSE(hasCopy(url, QStringLiteral(".previous")));
    }
    EXPECT_TRUE(keyGone());
    EXPECT_TRUE(QFileInfo(snapshots.path()).isDir());
}

TEST_F(LegacySnapshotImportTest, TheKeyStaysUntilTheHistoryHasTakenEveryCopy)
{
    const auto gate = std::make_shared<GateBackend>();
    history.setBackend(gate);
    const QString url = noteURL(QStringLiteral("a.md"));
    writeCopies(url, "text", "older");
    storeRecords(recordsData({url}));
    LegacySnapshotImport importer;

    importer.start({*defaults, standard, snapshots.path(), {}, history});
    // From here the record is inside the back end and cannot finish, which makes the checks below
    // independent of timing.
    gate->waitForRecord();
    // Gives a removal posted too early its chance to run. Without this turn the key could look
    // kept merely because its removal was still waiting in the event loop.
    QCoreApplication::processEvents();

    EXPECT_TRUE(keyKept());
    EXPECT_TRUE(hasCopy(url, QStringLiteral(".current")));
    // Must come before waitForFinished(), which would otherwise wait for a record that nobody lets
    // go.
    gate->release();
    importer.waitForFinished();
    QCoreApplication::processEvents();
    EXPECT_TRUE(keyGone());
    EXPECT_FALSE(hasCopy(url, QStringLiteral(".current")));
}

// Available for the import's own checks, gone by the time the history asks:
// the history switched off while the import ran.
class FadingBackend final : public NoteHistoryBackend {
public:
    explicit FadingBackend(int availableAnswers)
        : answers(availableAnswers)
    {
    }
    QString displayName() const override { return QStringLiteral("Fading"); }
    QString storageURL() const override { return QStringLiteral("/fading"); }
    // Counts down by one per question: starting at 2 it sees 2, then 1, and says yes; the third
    // call sees 0 and says no, as do later ones with negative values. The counter is mutable
    // because the question is const.
    bool isAvailable() const override { return answers.fetch_sub(1) > 0; }
    void record(const QString&, const QString&) override { recorded = true; }
    QList<NoteRevision> revisions(const QString&) override { return {}; }
    std::optional<QString> content(const QString&, const NoteRevision&) override { return std::nullopt; }
    qint64 diskUsage() override { return 0; }
    std::optional<NoteHistoryResetError> reset() override { return std::nullopt; }

    mutable std::atomic<int> answers;
    std::atomic<bool> recorded = false;
};

TEST_F(LegacySnapshotImportTest, ACopyTheHistoryDidNotTakeStaysWithTheKey)
{
    // Yes to the start and to the record's own check, then no.
    const auto fading = std::make_shared<FadingBackend>(2);
    history.setBackend(fading);
    const QString url = noteURL(QStringLiteral("a.md"));
    writeCopies(url, "text", "older");
    storeRecords(recordsData({url}));

    runImport();
    history.waitForQueuedRecords();

    // Checks the premise first: had the back end taken the text, keeping the copies and the key
    // would prove nothing.
    ASSERT_FALSE(fading->recorded);
    EXPECT_TRUE(hasCopy(url, QStringLiteral(".current")));
    EXPECT_TRUE(hasCopy(url, QStringLiteral(".previous")));
    EXPECT_TRUE(keyKept());
}

TEST_F(LegacySnapshotImportTest, UndecodableRecordsAreDroppedWithoutTouchingFiles)
{
    const QString url = noteURL(QStringLiteral("a.md"));
    // The first two cases hold a usable URL in a value that is not a byte array; the others are
    // byte arrays whose JSON has the wrong shape or a bad field.
    const std::vector<std::pair<const char*, QVariant>> cases{
        {"text, not data", QString::fromUtf8(recordsData({url}))},
        {"list, not data", QVariantList{QVariantMap{{QStringLiteral("url"), url}}}},
        {"not JSON", QByteArray("records")},
        {"object, not array", QJsonDocument(recordJson(url)).toJson()},
        {"missing url", QByteArray(R"([{"previewedAt": 1, "contentHash": "x"}])")},
        {"url not text", QByteArray(R"([{"url": 3, "previewedAt": 1, "contentHash": "x"}])")},
        {"empty url", QByteArray(R"([{"url": "", "previewedAt": 1, "contentHash": "x"}])")},
        {"date as text", QByteArray(R"([{"url": "file:///a.md", "previewedAt": "1", "contentHash": "x"}])")},
        {"missing hash", QByteArray(R"([{"url": "file:///a.md", "previewedAt": 1}])")},
    };
    // Copies of the note named by the first cases exist, so a list accepted by mistake would show
    // up as a record or a missing file.
    writeCopies(url, "text", "older");
    for (const auto& [label, value] : cases) {
        storeRecords(value);
        LegacySnapshotImport importer;

        // There is no wait and no event loop turn before the checks: a list that cannot be decoded
        // is dropped by the time start() returns.
        importer.start({*defaults, standard, snapshots.path(), {}, history});

        EXPECT_FALSE(defaults->object(key).isValid()) << label;
        EXPECT_FALSE(standard->object(key).isValid()) << label;
    }
    EXPECT_TRUE(recordedContents().isEmpty());
    EXPECT_TRUE(hasCopy(url, QStringLiteral(".current")));
    EXPECT_TRUE(hasCopy(url, QStringLiteral(".previous")));
}

TEST_F(LegacySnapshotImportTest, FilesAndKeyWaitWhileTheHistoryTakesNothing)
{
    const QString url = noteURL(QStringLiteral("a.md"));
    writeCopies(url, "text", "older");
    storeRecords(recordsData({url}));
    struct Case {
        const char* label;
        bool enabled;
        bool available;
        bool withBackend;
    };
    // Each case turns off exactly one of the three conditions, so each is shown to be enough to
    // hold the import back.
    for (const Case& test : {Case{"history off", false, true, true}, Case{"back end unavailable", true, false, true},
                             Case{"no back end", true, true, false}}) {
        history.setEnabled(test.enabled);
        backend->available = test.available;
        history.setBackend(test.withBackend ? backend : nullptr);

        runImport();

        EXPECT_TRUE(keyKept()) << test.label;
        EXPECT_TRUE(hasCopy(url, QStringLiteral(".current"))) << test.label;
        EXPECT_TRUE(hasCopy(url, QStringLiteral(".previous"))) << test.label;
    }
    EXPECT_TRUE(recordedContents().isEmpty());

    // The next start, with the history back.
    history.setEnabled(true);
    backend->available = true;
    history.setBackend(backend);
    runImport();
    EXPECT_EQ(recordedContents(), QStringList{QStringLiteral("text")});
    EXPECT_TRUE(keyGone());
}

TEST_F(LegacySnapshotImportTest, RecordsOfOtherThanLocalFilesAreSkipped)
{
    // A web address, a file on another host, a relative file URL and a plugin address: two of them
    // have the file scheme and still do not name a local file.
    const QStringList foreign{QStringLiteral("https://example.com/a.md"), QStringLiteral("file://server/share/a.md"),
                              QStringLiteral("file:relative.md"), QStringLiteral("mirelplugin://builtin.recent")};
    const QString local = noteURL(QStringLiteral("local.md"));
    for (const QString& url : foreign)
        writeCopies(url, "foreign text", "older");
    writeCopies(local, "local text", "older");
    // The local note comes last, so it is imported only if the skipped records before it do not
    // end the run.
    storeRecords(recordsData(foreign + QStringList{local}));

    runImport();

    EXPECT_EQ(recordedContents(), QStringList{QStringLiteral("local text")});
    for (const QString& url : foreign)
        EXPECT_TRUE(hasCopy(url, QStringLiteral(".current")) && hasCopy(url, QStringLiteral(".previous")))
            << url.toStdString();
    // Skipped records do not hold the key back, although their copies stay on disk.
    EXPECT_TRUE(keyGone());
}

TEST_F(LegacySnapshotImportTest, AnUnreadableCopyIsKept)
{
    const QString url = noteURL(QStringLiteral("latin1.md"));
    // In UTF-8 the byte E9 opens a three-byte sequence; here the text ends right after it, so it
    // cannot be decoded.
    writeCopies(url, "caf\xe9", "older");
    storeRecords(recordsData({url}));

    runImport();

    EXPECT_TRUE(recordedContents().isEmpty());
    EXPECT_EQ(readFile(copyPath(url, QStringLiteral(".current"))), QByteArray("caf\xe9"));
    // Unlike a history that takes nothing, an unreadable copy does not keep the key for another
    // try.
    EXPECT_TRUE(keyGone());
}

TEST(LegacySnapshotRecords, DecodeTheStoredList)
{
    // The second record shows what is still accepted: a zero date, an empty hash and an unknown
    // extra field.
    const QByteArray data = R"([
        {"url": "file:///Users/x/My%20Notes/a.md", "previewedAt": 700000000.5, "contentHash": "abc"},
        {"url": "https://example.com/", "previewedAt": 0, "contentHash": "", "extra": 1}
    ])";
    const std::optional<QList<LegacyPreviewRecord>> records = LegacySnapshotImport::decodeRecords(data);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2);
    EXPECT_EQ(records->at(0),
              (LegacyPreviewRecord{QUrl(QStringLiteral("file:///Users/x/My%20Notes/a.md")), 700000000.5, "abc"}));
    // The stem is the hash of the decoded path, with a real space in place of %20. Hashing the
    // URL's spelling would miss the existing copies.
    EXPECT_EQ(LegacySnapshotImport::snapshotStem(records->at(0).url),
              ContentHash::sha256(QStringLiteral("/Users/x/My Notes/a.md")));
    EXPECT_TRUE(LegacySnapshotImport::namesLocalFile(records->at(0).url));
    EXPECT_FALSE(LegacySnapshotImport::namesLocalFile(records->at(1).url));
    // An empty list is a valid result and differs from nullopt, which means the data could not be
    // decoded.
    EXPECT_EQ(LegacySnapshotImport::decodeRecords(QByteArray("[]")), QList<LegacyPreviewRecord>());
}

} // namespace
