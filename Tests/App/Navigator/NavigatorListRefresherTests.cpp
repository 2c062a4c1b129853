/*
 * Checks when the navigator's list refresher scans, with which paths, and when it counts changed
 * lines afterwards. RecordedScans stands in for the real scans: it notes each call and finishes it
 * through the event loop, so the tests see the same order of steps without touching files. Each
 * test calls refresh(), lets the delay and the scan run out in letRefreshRun(), then compares the
 * records. Delays of 10 or 20 ms keep this short.
 */
#include "MirelNotes/Navigator/NavigatorListRefresher.h"
#include "MirelNotesCore/Platform/LogStore.h"
#include "Support/Settle.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Scans recorded in order; each finishes on the next turn with `changed` as the store's changed set.
struct RecordedScans {
    QList<QStringList> previewScans;
    int diffScans = 0;
    // A test sets this before refresh(), as the refresher asks for it through changedURLs.
    QSet<QUrl> changed;

    // The callbacks capture this, so the recorder must stay in place and outlive the refresher;
    // the tests declare it first.
    NavigatorListRefresher::Scans scans()
    {
        NavigatorListRefresher::Scans scans;
        scans.scanPreviewChanges = [this](const QStringList& paths, std::function<void()> done) {
            previewScans.append(paths);
            // Queued, so done runs on a later turn of the event loop and not inside the scan call.
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(done), Qt::QueuedConnection);
        };
        scans.changedURLs = [this] { return changed; };
        scans.scanDiffCounts = [this] { ++diffScans; };
        return scans;
    }
};

// Waits out the refresh delay and the scan's hand-over.
void letRefreshRun(const RecordedScans& recorded, int expectedScans)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorded.previewScans.size() == expectedScans; }, 3000)) << "waited for recorded.previewScans.size()";
    // The scan is recorded before its done callback has run. This pause leaves time for the
    // callback and the line count that may follow.
    QTest::qWait(30);
    MirelTest::settle({});
}

bool refresherLogged(const QString& message)
{
    MirelTest::settle({});
    for (const LogEntry& entry : LogStore::shared().entries()) {
        // Category and level must match too, so the same text logged elsewhere does not count.
        if (entry.message == message && entry.category == QLatin1String("navigator")
            && entry.level == LogEntry::Level::info)
            return true;
    }
    return false;
}

TEST(NavigatorListRefresher, SkipsTheScanOnlyWhenEveryPathLiesOutsideTheChosenRoot)
{
    // An empty list scans although no path lies inside the root, and without a root nothing is
    // skipped. "/notes/workshop/c.md" begins with "/notes/work" and so scans, while the shorter
    // "/notes/wor" does not and is skipped.
    const std::optional<QString> root = QStringLiteral("/notes/work");
    const QList<std::tuple<QStringList, std::optional<QString>, bool>> cases = {
        {{}, root, false},
        {{"/elsewhere/a.md"}, std::nullopt, false},
        {{"/elsewhere/a.md", "/other"}, root, true},
        {{"/elsewhere/a.md", "/notes/work/b.md"}, root, false},
        {{"/notes/work"}, root, false},
        {{"/notes/workshop/c.md"}, root, false}, // a plain prefix test
        {{"/notes/wor"}, root, true},
    };
    for (const auto& [paths, chosen, skips] : cases)
        EXPECT_EQ(NavigatorListRefresher::skipsScan(paths, chosen), skips) << paths.join(u',').toStdString();
}

TEST(NavigatorListRefresher, RefreshesInABurstMergeIntoOneScanOfTheLastPaths)
{
    RecordedScans recorded;
    NavigatorListRefresher refresher(recorded.scans(), 20ms);
    // The event loop does not turn between these three calls, so they fall within one delay. The
    // last call's paths replace the earlier ones and are not added to them.
    refresher.refresh({QStringLiteral("/v/a.md")}, std::nullopt);
    refresher.refresh({}, std::nullopt);
    refresher.refresh({QStringLiteral("/v/c.md"), QStringLiteral("/v/d.md")}, std::nullopt);
    EXPECT_TRUE(recorded.previewScans.isEmpty()) << "nothing before the delay";
    letRefreshRun(recorded, 1);
    // Twice the refresher's delay, enough for a wrongly kept second scan to show up.
    QTest::qWait(40);
    EXPECT_EQ(recorded.previewScans, (QList<QStringList>{{"/v/c.md", "/v/d.md"}}));

    refresher.refresh({QStringLiteral("/v/e.md")}, std::nullopt);
    letRefreshRun(recorded, 2);
    EXPECT_EQ(recorded.previewScans.constLast(), QStringList{"/v/e.md"}) << "a later burst scans again";
}

TEST(NavigatorListRefresher, AReportOutsideTheChosenRootScansNothingAndSaysSo)
{
    RecordedScans recorded;
    NavigatorListRefresher refresher(recorded.scans(), 10ms);
    refresher.refresh({QStringLiteral("/v/a.md")}, std::nullopt);
    // The log is shared by the whole process; clearing it here leaves only what the next refresh
    // writes.
    LogStore::shared().clear();
    // Comes while the first refresh still waits out its delay. It must neither cancel that scan
    // nor put its own path in place of "/v/a.md".
    refresher.refresh({QStringLiteral("/elsewhere/b.md")}, QStringLiteral("/v"));
    EXPECT_TRUE(refresherLogged(QStringLiteral("refreshItems: skipped scan — changed paths outside visible workspace")));
    letRefreshRun(recorded, 1);
    EXPECT_EQ(recorded.previewScans, (QList<QStringList>{{"/v/a.md"}})) << "the pending scan is left as it was";
}

TEST(NavigatorListRefresher, CountsChangedLinesOnlyForADifferentChangedSet)
{
    RecordedScans recorded;
    NavigatorListRefresher refresher(recorded.scans(), 10ms);
    const QUrl first = QUrl::fromLocalFile(QStringLiteral("/v/a.md"));
    const QUrl second = QUrl::fromLocalFile(QStringLiteral("/v/b.md"));
    // The changed set after each scan, and the number of line counts expected by then.
    const QList<std::pair<QSet<QUrl>, int>> steps = {
        {{}, 1},              // the first scan always counts
        {{}, 1},              // unchanged
        {{first}, 2},         // a note changed
        {{first}, 2},         // unchanged
        {{first, second}, 3}, // another changed
        {{second}, 4},        // one went back
    };
    // Running total of scans, which goes up on each step even when the line count does not.
    int scans = 0;
    for (const auto& [changed, counts] : steps) {
        recorded.changed = changed;
        refresher.refresh({}, std::nullopt);
        letRefreshRun(recorded, ++scans);
        EXPECT_EQ(recorded.diffScans, counts) << "after scan " << scans;
        // Holds after steps without a count as well, because the set kept from the last count
        // equals the current one.
        EXPECT_EQ(refresher.lastDiffScanChangedURLs(), std::optional<QSet<QUrl>>(changed));
    }
}

} // namespace
