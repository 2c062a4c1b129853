// The note search against ripgrep over a vault of 10,000 notes (0.8 to 6 KB of
// Markdown, YAML front matter, 250 folders), both as processes in the same run
// (BenchDriver runs NoteSearch::performSearch; `rg -i -l -F`), for a rare
// word, an absent word and a common mixed-case phrase. Each case checks that
// both list the same notes and reports the ratio of the wall times
// (ours/ripgrep, best of the runs), process starts included on both sides.
#include "BenchNoteVault.h"
#include "PeerProcess.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using BenchNoteVault::rareWord;

QSet<QString> listedPaths(const QString& outputPath)
{
    QFile file(outputPath);
    QSet<QString> paths;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                paths.insert(QDir::cleanPath(QString::fromUtf8(line)));
        }
    }
    return paths;
}

void BM_SearchAgainstRipgrep(benchmark::State& state, const QString& query)
{
    const std::string root = BenchNoteVault::shared().folder.path().toStdString();
    QTemporaryDir outputs;
    const QString oursOut = outputs.filePath(QStringLiteral("ours.txt"));
    const QString theirsOut = outputs.filePath(QStringLiteral("rg.txt"));
    double ourSeconds = 1e9, theirSeconds = 1e9;
    for (auto _ : state) {
        const PeerProcess::Run us = PeerProcess::run({MIREL_BENCH_DRIVER, "search", query.toStdString(), root},
                                                     oursOut.toStdString());
        const PeerProcess::Run them = PeerProcess::run({"rg", "-i", "-l", "-F", query.toStdString(), root},
                                                       theirsOut.toStdString());
        if (!us.exitedCleanly || !them.exitedCleanly) {
            state.SkipWithError("a search program failed (is ripgrep installed?)");
            return;
        }
        ourSeconds = std::min(ourSeconds, us.seconds);
        theirSeconds = std::min(theirSeconds, them.seconds);
    }
    const QSet<QString> ours = listedPaths(oursOut);
    if (ours != listedPaths(theirsOut))
        state.SkipWithError("the two programs listed different notes");
    state.counters["found"] = double(ours.size());
    state.counters["oursMs"] = ourSeconds * 1e3;
    state.counters["rgMs"] = theirSeconds * 1e3;
    state.counters["ratio"] = ourSeconds / theirSeconds;
    state.counters["vaultMB"] = double(BenchNoteVault::shared().bytes) / 1e6;
}

} // namespace

BENCHMARK_CAPTURE(BM_SearchAgainstRipgrep, rareWord, rareWord)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchAgainstRipgrep, absentWord, QStringLiteral("zyxwvutsrq"))
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchAgainstRipgrep, commonMixedCasePhrase, QStringLiteral("The Value"))
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
