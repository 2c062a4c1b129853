// The recent-notes page's work over a large vault: the content search over
// 20,000 notes of 20 KB (wall time from the request to the final result, the
// 0.25 s wait included; and the reads spent on searches that a burst of
// keystrokes superseded), with `rg -l -i -F` over the same files in the same
// run as the peer; and the list's filtering and grouping over 20,000 items.
#include "BenchApplication.h"

#include "MirelNotes/BuiltinPages/Recent/RecentFileReader.h"
#include "MirelNotes/BuiltinPages/Recent/RecentListModel.h"
#include "MirelNotes/BuiltinPages/Recent/RecentPageModel.h"
#include "MirelNotes/Ui/NoteContentSearch.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

constexpr int recentBenchFiles = 20'000;
constexpr int recentBenchFileBytes = 20 * 1024;

// 20,000 notes of 20 KB in 100 folders; one in fifty holds the word searched for.
struct RecentBenchVault {
    QTemporaryDir folder;
    QList<QUrl> urls;

    RecentBenchVault()
    {
        QByteArray filler;
        while (filler.size() < recentBenchFileBytes)
            filler += "Some *Markdown* text about plans, meetings and [links](elsewhere.md).\n";
        // Leaves room for the last line: 20,448 bytes of filler plus 15 or 14 make 20,463 or
        // 20,462. The word stands at the very end, so a search must get through the whole note to
        // find it.
        filler.truncate(recentBenchFileBytes - 32);
        for (int i = 0; i < recentBenchFiles; ++i) {
            const QString path = folder.filePath(QStringLiteral("f%1/note%2.md").arg(i % 100).arg(i));
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                continue;
            file.write(filler);
            // 20,000 / 50 gives 400 matching notes. Since the folder is i % 100, they all lie in
            // f0 and f50.
            file.write(i % 50 == 0 ? "\nZebraCrossing\n" : "\nnothing here\n");
            urls.append(QUrl::fromLocalFile(path));
        }
    }

    static RecentBenchVault& shared()
    {
        // Written on first use and then shared, so the cost of making the files falls outside the
        // timed loops.
        static RecentBenchVault vault;
        return vault;
    }
};

// Runs the event loop until the search reports.
QSet<QUrl> waitForMatches(NoteContentSearch& search)
{
    QSet<QUrl> matches;
    QEventLoop loop;
    // Call this right after request(), before the event loop runs again: a report delivered
    // earlier would be missed and the loop would not end.
    QObject::connect(&search, &NoteContentSearch::finished, &loop, [&](const QSet<QUrl>& found) {
        matches = found;
        loop.quit();
    });
    loop.exec();
    return matches;
}

void BM_ContentSearchToFinalResult(benchmark::State& state)
{
    BenchApplication::ensure("RecentPageBench");
    const RecentBenchVault& vault = RecentBenchVault::shared();
    qsizetype found = 0;
    for (auto _ : state) {
        // A new search object each time, so no iteration can build on the state of the one before.
        // The word is asked for in lower case but stands in the notes as ZebraCrossing; a count of
        // 400 means that case was ignored.
        NoteContentSearch search(readerHolds(noteFileReader()));
        search.request(vault.urls, QStringLiteral("zebracrossing"));
        found = waitForMatches(search).size();
    }
    state.counters["found"] = double(found);
}

// Keystrokes 0.3 s apart, each after the previous search began: the reads
// done for the superseded ones are the waste.
void BM_ContentSearchBurstWaste(benchmark::State& state)
{
    BenchApplication::ensure("RecentPageBench");
    const RecentBenchVault& vault = RecentBenchVault::shared();
    // Held by shared pointer so that it lives as long as any copy of the reader, and atomic so
    // that reads on several threads are counted correctly.
    auto reads = std::make_shared<std::atomic_int>(0);
    const RecentFileReader plain = noteFileReader();
    const RecentFileReader counting = [reads, plain](const QString& path) {
        ++*reads;
        return plain(path);
    };
    for (auto _ : state) {
        // Reset each time, so the counter reported at the end is that of the last iteration.
        reads->store(0);
        NoteContentSearch search(readerHolds(counting));
        for (const char* typed : {"z", "ze", "zeb"}) {
            search.request(vault.urls, QString::fromLatin1(typed));
            QEventLoop pause;
            // The pause must be longer than the search's own delay, or the next request would
            // replace this one before it read anything. Running an event loop instead of sleeping
            // lets the search's timer fire.
            QTimer::singleShot(NoteContentSearch::defaultDelay + std::chrono::milliseconds(50), &pause, &QEventLoop::quit);
            pause.exec();
        }
        search.request(vault.urls, QStringLiteral("zebracrossing"));
        waitForMatches(search);
    }
    // The final search needs one read per note, and only the excess is waste: 23,000 reads over
    // 20,000 notes would give 3,000.
    state.counters["supersededReads"] = double(reads->load() - vault.urls.size());
}

void BM_RipgrepPeer(benchmark::State& state)
{
    const RecentBenchVault& vault = RecentBenchVault::shared();
    int listed = 0;
    for (auto _ : state) {
        QProcess rg;
        rg.start(QStringLiteral("rg"), {QStringLiteral("-l"), QStringLiteral("-i"), QStringLiteral("-F"),
                                       QStringLiteral("zebracrossing"), vault.folder.path()});
        // Only a crash or a timeout counts as failure here. The exit code is not tested, as
        // ripgrep also returns non-zero when nothing matches.
        if (!rg.waitForFinished(600'000) || rg.exitStatus() != QProcess::NormalExit) {
            state.SkipWithError("ripgrep did not run (is the ripgrep package installed?)");
            return;
        }
        listed = int(rg.readAllStandardOutput().count('\n'));
    }
    state.counters["found"] = double(listed);
}

// Items in memory only; no files stand behind these paths. The dates lie 97 s apart, so the list
// reaches back about 22 days and falls into many date groups, and the last field cycles through 0
// to 6.
QList<RecentItem> recentBenchItems()
{
    QList<RecentItem> items;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < recentBenchFiles; ++i)
        items.append({QUrl::fromLocalFile(QStringLiteral("/vault/f%1/Note %2.md").arg(i % 100).arg(i)),
                      QStringLiteral("Note %1").arg(i), now.addSecs(-i * 97), std::nullopt, i % 7});
    return items;
}

void BM_FilteredItemsWithBuckets(benchmark::State& state)
{
    const QList<RecentItem> items = recentBenchItems();
    const QLocale locale;
    for (auto _ : state) {
        // 11,111 of the names begin with "Note 1" (1 + 10 + 100 + 1,000 + 10,000), written with a
        // capital while the query is in lower case.
        const QList<RecentItem> filtered = RecentPageModel::filtered(items, {{}, QStringLiteral("note 1"), false, {}});
        const QList<RecentListModel::Row> rows = RecentListModel::build(
            {filtered, true, 0, true, QDateTime::currentDateTime(), locale,
             [](int group) { return QStringLiteral("Workspace %1").arg(group); },
             [](const RecentItem& item) { return item.url.path(); }});
        benchmark::DoNotOptimize(rows.size());
    }
}

} // namespace

// Wall time is what counts here, because the main thread mostly waits. The iterations are fixed to
// keep the run short.
BENCHMARK(BM_ContentSearchToFinalResult)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// The time includes the three pauses of 0.3 s, so the counter is the figure to read.
BENCHMARK(BM_ContentSearchBurstWaste)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_RipgrepPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FilteredItemsWithBuckets)->Unit(benchmark::kMillisecond);
