// What the History and Revision History preferences wait for: measuring the
// git history's storage (10^5 files in eight workspace repositories) and the
// revision snapshots (10^4 files), beside `du -sb` over the same trees in the
// same run; and deleting each of them, the history's reset and the snapshot
// store's clearing, with the tree rebuilt outside the timed part.
#include "PeerProcess.h"

#include "MirelNotesCore/History/GitNoteHistoryBackend.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "BenchSettings.h"
#include "MirelNotesCore/History/RevisionStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times two kinds of storage through holder structs that each write a full tree into a temporary
// folder before they construct the object under test. The four measuring benchmarks only read, so
// each pair of ours and du works on one function-static tree, built at its first use and kept for
// the rest of the run. The two deleting benchmarks use up their tree, so they construct a new
// holder in each iteration with the clock paused. A benchmark that changes files must not use the
// shared trees, or the later figures would describe a different tree.
constexpr int historyFiles = 100'000;
constexpr int historyWorkspaces = 8;
constexpr int snapshotFiles = 10'000;
constexpr int snapshotsPerNote = 20;

// Creates no folders, so the caller has to make the parent first. The size follows from the index:
// 7 bytes of "object ", the digits, then 200 to 499 filler bytes. Index 299 gives 7 + 3 + 499 =
// 709 bytes, index 300 drops back to 210.
void writeStorageBenchFile(const QString& path, int index)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray("object ") + QByteArray::number(index) + QByteArray(200 + index % 300, 'x'));
}

// Loose objects in the repositories' folders, as many small files as git keeps.
void fillHistory(const QString& storage)
{
    for (int i = 0; i < historyFiles; ++i) {
        // Workspace and object folder both come from the index: file 300 goes to bench-4 (300 % 8)
        // and folder 2c (300 % 256 = 44). The file is named after the whole index, so no two files
        // collide.
        const QString folder = QStringLiteral("%1/workspaces/bench-%2/.git/objects/%3")
                                   .arg(storage)
                                   .arg(i % historyWorkspaces)
                                   .arg(i % 256, 2, 16, QLatin1Char('0'));
        // The pair of remainders has started to repeat by index 8 * 256 = 2,048, so every later
        // file lands in a folder that already exists and needs no mkpath call.
        if (i < historyWorkspaces * 256)
            QDir().mkpath(folder);
        writeStorageBenchFile(folder + QStringLiteral("/%1").arg(i), i);
    }
}

// One folder per note with its manifest and snapshot files.
void fillRevisions(const QString& folder)
{
    // 10,000 / 20 gives 500 notes. The manifests come on top of snapshotFiles, so the tree holds
    // 10,500 files.
    for (int note = 0; note < snapshotFiles / snapshotsPerNote; ++note) {
        const QString noteFolder = folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        QDir().mkpath(noteFolder + QStringLiteral("/snapshots"));
        writeStorageBenchFile(noteFolder + QStringLiteral("/manifest.json"), note);
        for (int i = 0; i < snapshotsPerNote; ++i)
            writeStorageBenchFile(noteFolder + QStringLiteral("/snapshots/%1.md").arg(1'700'000'000 + i), i);
    }
}

// Member order matters: storage is initialised from root, and backend, declared last, lets go of
// its reference before root removes the folder.
struct HistoryTree {
    QTemporaryDir root;
    QString storage = root.filePath(QStringLiteral("NoteHistory"));
    std::shared_ptr<GitNoteHistoryBackend> backend;

    HistoryTree()
    {
        fillHistory(storage);
        backend = GitNoteHistoryBackend::create(storage, std::nullopt, UserDefaults::standard(benchSettings()));
    }
};

HistoryTree& sharedHistory()
{
    static HistoryTree tree;
    return tree;
}

struct RevisionTree {
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("revisions"));
    std::unique_ptr<RevisionStore> store;

    // The store is constructed over a folder that is already full, and goes away before root does.
    RevisionTree()
    {
        fillRevisions(folder);
        store = std::make_unique<RevisionStore>(folder);
    }
};

RevisionTree& sharedRevisions()
{
    static RevisionTree tree;
    return tree;
}

void BM_HistoryDiskUsage(benchmark::State& state)
{
    // Fetched ahead of the loop, so that filling the tree on the first call stays out of the
    // measurement.
    HistoryTree& tree = sharedHistory();
    qint64 bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = tree.backend->diskUsage());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_HistoryDiskUsage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DuOverTheHistory(benchmark::State& state)
{
    HistoryTree& tree = sharedHistory();
    for (auto _ : state) {
        if (!PeerProcess::run({"du", "-sb", tree.storage.toStdString()}).exitedCleanly)
            state.SkipWithError("du failed");
    }
}
BENCHMARK(BM_DuOverTheHistory)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RevisionsDiskUsage(benchmark::State& state)
{
    RevisionTree& tree = sharedRevisions();
    qint64 bytes = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes = tree.store->diskUsage());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_RevisionsDiskUsage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DuOverTheRevisions(benchmark::State& state)
{
    RevisionTree& tree = sharedRevisions();
    for (auto _ : state) {
        if (!PeerProcess::run({"du", "-sb", tree.folder.toStdString()}).exitedCleanly)
            state.SkipWithError("du failed");
    }
}
BENCHMARK(BM_DuOverTheRevisions)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_HistoryReset(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        HistoryTree tree;
        // From here the clock runs again: writing the 100,000 files and creating the backend are
        // left out of the time.
        state.ResumeTiming();
        // A result that tests true counts as a failure here, and likewise for clearAll below.
        if (tree.backend->reset())
            state.SkipWithError("reset failed");
    }
}
BENCHMARK(BM_HistoryReset)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RevisionsClearAll(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        RevisionTree tree;
        state.ResumeTiming();
        if (tree.store->clearAll())
            state.SkipWithError("clearing failed");
    }
}
BENCHMARK(BM_RevisionsClearAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Constructed before the benchmarks run and alive until they have finished, which is why main
    // is written out here.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
