/*
 * Checks a content search that waits before it reads, works off the calling thread and reports the
 * set of matching URLs through its finished signal. The fixture feeds it notes from memory through
 * a gate that counts reads and can hold one back, which lets a test stage overlapping searches.
 * The last test uses real files in differing encodings instead.
 */
#include "MirelNotes/BuiltinPages/Recent/RecentContentSearch.h"

#include "RecentReadGate.h"

#include "Support/Settle.h"
#include "Support/TempVault.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Ten notes; the even ones hold "needle", the odd ones "hay".
class RecentContentSearchTest : public ::testing::Test {
protected:
    RecentContentSearchTest()
    {
        for (int i = 0; i < 10; ++i) {
            const QString path = QStringLiteral("/notes/n%1.md").arg(i);
            urls.append(QUrl::fromLocalFile(path));
            // The text is in upper case while the tests ask for "Needle" or "needle", so a match
            // also proves that case is ignored.
            gate->texts.insert(path, i % 2 == 0 ? QStringLiteral("A NEEDLE here") : QStringLiteral("hay"));
        }
    }

    // Steps by two from index 0, giving n0, n2, n4, n6 and n8; it has to mirror the parity test in
    // the constructor.
    QSet<QUrl> evenNotes() const
    {
        QSet<QUrl> result;
        for (int i = 0; i < urls.size(); i += 2)
            result.insert(urls[i]);
        return result;
    }

    std::shared_ptr<RecentReadGate> gate = std::make_shared<RecentReadGate>();
    QList<QUrl> urls;
};

TEST_F(RecentContentSearchTest, MatchesArriveOnlyAfterTheDelay)
{
    RecentContentSearch search(RecentReadGate::reader(gate));
    QSignalSpy finished(&search, &RecentContentSearch::finished);
    search.request(urls, QStringLiteral("Needle"));
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    EXPECT_EQ(finished.size(), 0);
    EXPECT_EQ(gate->reads.load(), 0) << "nothing is read before the delay";
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.takeFirst().at(0).value<QSet<QUrl>>(), evenNotes());
}

TEST_F(RecentContentSearchTest, ABurstOfRequestsRunsOneSearch)
{
    RecentContentSearch search(RecentReadGate::reader(gate));
    QSignalSpy finished(&search, &RecentContentSearch::finished);
    for (const char* typed : {"h", "ha", "hay", "ne", "nee", "needle"})
        search.request(urls, QString::fromUtf8(typed));
    ASSERT_TRUE(finished.wait(5000));
    MirelTest::settle({.turns = 3, .waitForWorkers = true});
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.takeFirst().at(0).value<QSet<QUrl>>(), evenNotes());
    // Ten reads mean one pass over the ten notes; a search started for an earlier query would have
    // added its own.
    EXPECT_EQ(gate->reads.load(), urls.size());
}

TEST_F(RecentContentSearchTest, AnOlderSearchThatEndsLastIsDroppedAndStopsEarly)
{
    // Holds the first search on n0, the first file it reads, so that it is still running when the
    // second request comes.
    gate->heldPath = urls[0].toLocalFile();
    RecentContentSearch search(RecentReadGate::reader(gate));
    QSignalSpy finished(&search, &RecentContentSearch::finished);
    search.request(urls, QStringLiteral("hay"));
    // Waits, with the event loop running, until the first search holds its first read.
    ASSERT_TRUE(QTest::qWaitFor([this] { return gate->entered.tryAcquire(); }, 5000));
    // Both searches read n0, so the hold has to go before the second request or that one would
    // block as well.
    gate->heldPath.clear();
    search.request(urls, QStringLiteral("needle"));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.takeFirst().at(0).value<QSet<QUrl>>(), evenNotes());

    gate->release.release();
    MirelTest::settle({.turns = 5, .waitForWorkers = true});
    EXPECT_EQ(finished.size(), 0) << "the older search's result is dropped";
    // One read by the older search plus ten by the newer make 11; without the early stop it would
    // be 20.
    EXPECT_EQ(gate->reads.load(), 1 + urls.size()) << "the older search stopped after the file it was reading";
}

TEST_F(RecentContentSearchTest, CancelDropsAPendingSearch)
{
    RecentContentSearch search(RecentReadGate::reader(gate));
    QSignalSpy finished(&search, &RecentContentSearch::finished);
    search.request(urls, QStringLiteral("needle"));
    search.cancel();
    // Waits three times the delay, so a search that survived the cancel would have had time to
    // start.
    EXPECT_FALSE(finished.wait(RecentContentSearch::delayMs * 3));
    EXPECT_EQ(gate->reads.load(), 0);
}

TEST(RecentContentSearchOnDisk, UnreadableAndNonUtf8FilesAreSkipped)
{
    TempVault vault;
    const auto write = [&vault](const char* name, const QByteArray& bytes) {
        QFile file(vault.path(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("good.md", "caf\xc3\xa9 au lait\n");
    write("decomposed.md", "CAFE\xcc\x81 noir\n");
    write("latin1.md", "caf\xe9 latin\n");
    // The explicit length keeps the leading zero byte, where a plain C string would end. The bytes
    // also contain a valid "café", so only the rejection of the whole file keeps it out.
    write("binary.md", QByteArray("\x00\xff\xfe caf\xc3\xa9", 10));
    vault.folder(QStringLiteral("folder.md"));
    QList<QUrl> urls;
    for (const char* name : {"good.md", "decomposed.md", "latin1.md", "binary.md", "folder.md", "vanished.md"})
        urls.append(vault.url(QString::fromUtf8(name)));

    RecentContentSearch search(noteFileReader());
    QSignalSpy finished(&search, &RecentContentSearch::finished);
    search.request(urls, QStringLiteral("CAF\u00c9"));
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.takeFirst().at(0).value<QSet<QUrl>>(),
              (QSet<QUrl>{vault.url(QStringLiteral("good.md")), vault.url(QStringLiteral("decomposed.md"))}));
}

} // namespace
