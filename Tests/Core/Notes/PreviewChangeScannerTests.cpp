#include "MirelNotesCore/Notes/PreviewChangeScanner.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "NotesTestFiles.h"
#include "NotesTestSupport.h"
#include "Support/TempVault.h"
#include "Support/TestEnvironment.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <limits>

namespace {

using NotesTest::CountingBackend;
using NotesTest::logLines;
using NotesTest::writeFile;

class PreviewChangeScannerTest : public ::testing::Test {
protected:
    TempVault vault;
    std::shared_ptr<CountingBackend> backend = std::make_shared<CountingBackend>();
    NoteHistoryStore history{UserDefaults::suite(MirelTest::settings(), QStringLiteral("scanner.history")).defaults};
    std::unique_ptr<AppPreferences> ownedPrefs = std::make_unique<AppPreferences>(MirelTest::settings(),
                                                                                  QStringLiteral("scanner.prefs"));
    QPointer<AppPreferences> prefs = ownedPrefs.get();
    QList<std::pair<QSet<QUrl>, QStringList>> published;
    PreviewChangeScanner scanner{history, prefs, [this](const QSet<QUrl>& changed, const QStringList& scope) {
                                     published.append({changed, scope});
                                 }};

    void SetUp() override
    {
        history.setBackend(backend);
        prefs->setNoteHistoryExternalDebounce(3600); // no record unless a test asks for one
    }
    QUrl note(const QString& name, const QByteArray& bytes)
    {
        writeFile(vault.path(name), bytes);
        return fileUrl(vault.path(name));
    }
    static QString hash(const QByteArray& bytes) { return PreviewChangeScanner::bytesHash(bytes); }
    // Runs a scan to its completion.
    QSet<QUrl> scan(const QStringList& paths, const QSet<QUrl>& tracked, const QHash<QUrl, QString>& hashes)
    {
        bool completed = false;
        const qsizetype before = published.size();
        scanner.scan(paths, tracked, hashes, [&] {
            EXPECT_EQ(published.size(), before + 1); // published first
            completed = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return completed; }, 10'000));
        return published.isEmpty() ? QSet<QUrl>() : published.last().first;
    }
};

TEST_F(PreviewChangeScannerTest, BaselineIsTheShownHashElseTheHistorysElseNone)
{
    const QUrl same = note(QStringLiteral("same.md"), "one");
    const QUrl edited = note(QStringLiteral("edited.md"), "two");
    const QUrl fromHistory = note(QStringLiteral("history.md"), "three");
    const QUrl historySame = note(QStringLiteral("history same.md"), "four");
    const QUrl noBaseline = note(QStringLiteral("none.md"), "five");
    const QUrl missing = fileUrl(vault.path(QStringLiteral("missing.md")));
    history.record(fromHistory.toLocalFile(), {}, QStringLiteral("older"), true);
    history.record(historySame.toLocalFile(), {}, QStringLiteral("four"), true);
    history.waitForQueuedRecords();

    const QHash<QUrl, QString> hashes{{same, hash("one")}, {edited, hash("before")}, {missing, hash("x")}};
    const QSet<QUrl> changed =
        scan({}, {same, edited, fromHistory, historySame, noBaseline, missing}, hashes);
    EXPECT_EQ(changed, (QSet<QUrl>{edited, fromHistory}));
    EXPECT_EQ(logLines(QStringLiteral("scanPreviewChanges: full scan — 6 files")).size(), 1);
}

TEST_F(PreviewChangeScannerTest, TheShownHashWinsOverTheHistorys)
{
    const QUrl file = note(QStringLiteral("n.md"), "now");
    history.record(file.toLocalFile(), {}, QStringLiteral("old"), true);
    history.waitForQueuedRecords();
    EXPECT_TRUE(scan({}, {file}, {{file, hash("now")}}).isEmpty());
}

TEST_F(PreviewChangeScannerTest, AScopedScanCoversPathsByPlainPrefix)
{
    const QUrl inNotes = note(QStringLiteral("notes/a.md"), "a");
    const QUrl inSibling = note(QStringLiteral("notes2/b.md"), "b");
    const QUrl outside = note(QStringLiteral("other/c.md"), "c");
    const QHash<QUrl, QString> hashes{{inNotes, hash("old")}, {inSibling, hash("old")}, {outside, hash("old")}};
    const QStringList scope{vault.path(QStringLiteral("notes"))};
    EXPECT_EQ(scan(scope, {inNotes, inSibling, outside}, hashes), (QSet<QUrl>{inNotes, inSibling}));
    EXPECT_EQ(published.last().second, scope);
    EXPECT_EQ(logLines(QStringLiteral("scanPreviewChanges: scoped scan — 2/3 files")).size(), 1);
}

TEST_F(PreviewChangeScannerTest, PublishedMarksKeepOnlyMarksOutsideTheScope)
{
    const QUrl a = fileUrl(QStringLiteral("/v/notes/a.md"));
    const QUrl b = fileUrl(QStringLiteral("/v/notes/b.md"));
    const QUrl c = fileUrl(QStringLiteral("/v/other/c.md"));
    const QSet<QUrl> current{a, c};
    EXPECT_EQ(PreviewChangeScanner::publishedSet(current, {b}, {QStringLiteral("/v/notes")}), (QSet<QUrl>{b, c}));
    EXPECT_EQ(PreviewChangeScanner::publishedSet(current, {b}, {}), QSet<QUrl>{b});
}

TEST_F(PreviewChangeScannerTest, TheChangedCountIsLoggedOnlyForANewNonEmptySet)
{
    const QUrl file = note(QStringLiteral("n.md"), "now");
    const QHash<QUrl, QString> hashes{{file, hash("before")}};
    scan({}, {file}, hashes);
    scan({}, {file}, hashes);
    EXPECT_EQ(logLines(QStringLiteral("scanPreviewChanges: 1 changed files")).size(), 1);
    scan({}, {file}, {{file, hash("now")}});
    scan({}, {file}, hashes);
    EXPECT_EQ(logLines(QStringLiteral("scanPreviewChanges: 1 changed files")).size(), 2);
    EXPECT_EQ(logLines(QStringLiteral("scanPreviewChanges: 0 changed files")).size(), 0);
}

TEST_F(PreviewChangeScannerTest, AChangedFileIsRecordedOnceActivitySettles)
{
    const QUrl file = note(QStringLiteral("busy.md"), "first");
    const QHash<QUrl, QString> hashes{{file, hash("shown")}};
    prefs->setNoteHistoryExternalDebounce(0.3);
    scan({}, {file}, hashes);
    writeFile(file.toLocalFile(), "second");
    scan({}, {file}, hashes); // reported again within the delay: the wait starts over
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            history.waitForQueuedRecords();
            return !backend->records().isEmpty();
        },
        10'000));
    EXPECT_EQ(backend->records().size(), 1);
    EXPECT_EQ(backend->records().first().second, QStringLiteral("second"));
    EXPECT_EQ(logLines(QStringLiteral("activity settled — recording busy.md")).size(), 1);
}

TEST(PreviewChangeScannerDelayTest, TheRecordDelayFitsATimer)
{
    using std::chrono::milliseconds;
    struct Case {
        double seconds;
        milliseconds expected;
    };
    const std::vector<Case> cases{
        {10, milliseconds(10'000)},
        {0.25, milliseconds(250)},
        {0, milliseconds(0)},
        {-5, milliseconds(0)},
        {std::numeric_limits<double>::quiet_NaN(), milliseconds(0)},
        {1e300, milliseconds(std::numeric_limits<int>::max())},
        {std::numeric_limits<double>::infinity(), milliseconds(std::numeric_limits<int>::max())},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewChangeScanner::recordDelay(c.seconds), c.expected) << c.seconds;
}

TEST_F(PreviewChangeScannerTest, ARecordOfAFileThatIsNoUtf8DoesNothing)
{
    const QUrl file = note(QStringLiteral("latin.md"), "caf\xE9");
    prefs->setNoteHistoryExternalDebounce(0);
    EXPECT_EQ(scan({}, {file}, {{file, hash("shown")}}), QSet<QUrl>{file});
    // Started after the record's zero delay, so it fires after the record ran.
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    ASSERT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 10'000));
    history.waitForQueuedRecords();
    EXPECT_TRUE(backend->records().isEmpty());
    EXPECT_TRUE(logLines(QStringLiteral("activity settled")).isEmpty());
}

TEST(PreviewChangeScannerLifetimeTest, AScanOutlivingItsScannerStillLogsAndCompletes)
{
    TempVault vault;
    writeFile(vault.path(QStringLiteral("n.md")), "now");
    const QUrl file = fileUrl(vault.path(QStringLiteral("n.md")));
    NoteHistoryStore history{UserDefaults::suite(MirelTest::settings(), QStringLiteral("scanner.history")).defaults};
    QPointer<AppPreferences> prefs;
    int published = 0;
    bool completed = false;
    {
        PreviewChangeScanner scanner(history, prefs, [&](const QSet<QUrl>&, const QStringList&) { ++published; });
        scanner.scan({}, {file}, {{file, PreviewChangeScanner::bytesHash("old")}}, [&] { completed = true; });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed; }, 10'000));
    EXPECT_EQ(published, 0);
    EXPECT_EQ(logLines(QStringLiteral("scanPreviewChanges: 1 changed files")).size(), 1);
}

} // namespace
