// The Markdown database's first index of a vault against ripgrep reading
// every byte of it (`rg -c ''`: the lines of every file counted), on vaults
// of 10,000 and 100,000 notes of 0.8 to 6 KB of real Markdown with YAML front
// matter (BenchNoteVault), interleaved in the same run, best of the runs.
// Ours is the index of one root as the database builds it on start (walk,
// read, parse, pack every body) on its own thread pool, measured in process
// CPU time (all threads) and wall time; ripgrep's CPU is its user and system
// time as a process, its start included. Also reported: the bytes the index
// holds for the bodies against the vault's, and the resident memory with the
// index held.
#include "BenchNoteVault.h"
#include "ProcessCpuTime.h"
#include "PeerProcess.h"

#include "MirelNotesCore/Database/MarkdownFileIndexer.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

// Resident memory in MB, from the kernel's own count.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

struct IndexRun {
    double cpuSeconds = 0;
    double seconds = 0;
    double residentMb = 0; // with the index held
    qsizetype documents = 0;
    qint64 bodyBytes = 0;
};

IndexRun indexVault(const QString& root)
{
    QThreadPool pool; // as the database has its own
    IndexRun run;
    const double cpuBefore = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const MarkdownFileIndexer::RootIndex index = MarkdownFileIndexer::indexRoot(root, pool);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = processCpuSeconds() - cpuBefore;
    run.residentMb = residentMb();
    run.documents = index.documents.size();
    for (const MarkdownDocument& document : index.documents)
        run.bodyBytes += document.body.packedSize();
    return run;
}

void BM_FirstIndexAgainstRipgrep(benchmark::State& state)
{
    const BenchNoteVault::Vault& vault = BenchNoteVault::ofSize(int(state.range(0)));
    const QString root = vault.folder.path();
    double ourCpu = 1e9, ourWall = 1e9, theirCpu = 1e9, theirWall = 1e9, resident = 0;
    IndexRun last;
    for (auto _ : state) {
        const PeerProcess::Run rg = PeerProcess::run({"rg", "-c", "", root.toStdString()});
        if (!rg.exitedCleanly) {
            state.SkipWithError("ripgrep failed (is it installed?)");
            return;
        }
        theirCpu = std::min(theirCpu, rg.cpuSeconds);
        theirWall = std::min(theirWall, rg.seconds);
        last = indexVault(root);
        ourCpu = std::min(ourCpu, last.cpuSeconds);
        ourWall = std::min(ourWall, last.seconds);
        resident = std::max(resident, last.residentMb);
        state.SetIterationTime(last.seconds);
    }
    if (last.documents != state.range(0))
        state.SkipWithError("the index missed notes");
    state.counters["oursCpuS"] = ourCpu;
    state.counters["rgCpuS"] = theirCpu;
    state.counters["cpuRatio"] = ourCpu / theirCpu;
    state.counters["oursMs"] = ourWall * 1e3;
    state.counters["rgMs"] = theirWall * 1e3;
    state.counters["vaultMB"] = double(vault.bytes) / 1e6;
    state.counters["bodiesMB"] = double(last.bodyBytes) / 1e6;
    state.counters["residentMB"] = resident;
}

} // namespace

BENCHMARK(BM_FirstIndexAgainstRipgrep)
    ->ArgName("notes")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true); // never the real home's files
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
