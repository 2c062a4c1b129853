// Our line diff against GNU diff on a 5,000-line note, both as processes on the
// same pair of files in the same run (BenchDriver runs LineDiff), at 1, 50,
// 250, 1,000 and 2,500 edited lines and with 50 blocks moved. Each case
// reports, for both programs, the wall time less the program's own start (its
// time on two identical one-line files) and the peak resident memory, the
// ratios ours/theirs, and the changed lines each prints.
#include "BenchCorpus.h"
#include "PeerProcess.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

constexpr int noteLines = 5'000;
constexpr int movedBlocks = -1;

void writeFile(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(lines.join(u'\n').toUtf8() + '\n');
}

QStringList baseNote()
{
    return BenchCorpus::lines().mid(0, noteLines);
}

// `edited` lines replaced at random places, or 50 blocks of 20 lines moved.
QStringList editedNote(const QStringList& base, int edited)
{
    std::mt19937 random(edited == movedBlocks ? 50 : edited);
    QStringList lines = base;
    if (edited != movedBlocks) {
        std::vector<int> positions(std::size_t(base.size()));
        std::iota(positions.begin(), positions.end(), 0);
        std::shuffle(positions.begin(), positions.end(), random);
        for (int i = 0; i < edited; ++i)
            lines[positions[std::size_t(i)]] = QStringLiteral("Edited line %1: the text changed here").arg(i);
        return lines;
    }
    for (int block = 0; block < 50; ++block) {
        const int size = 20;
        const int from = int(random() % (lines.size() - size));
        const QStringList moved = lines.mid(from, size);
        lines.remove(from, size);
        const int to = int(random() % lines.size());
        for (int i = 0; i < size; ++i)
            lines.insert(to + i, moved[i]);
    }
    return lines;
}

long changedLines(const QString& outputPath, const char* addedMark, const char* removedMark)
{
    QFile file(outputPath);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    long changed = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        changed += line.startsWith(addedMark) || line.startsWith(removedMark);
    return changed;
}

struct Side {
    std::vector<std::string> command;
    double startSeconds = 0;
    long startKb = 0;
};

// A program's start alone: the fastest of a few runs on identical files.
void measureStart(Side& side, const std::string& samePath)
{
    side.startSeconds = 1e9;
    for (int i = 0; i < 7; ++i) {
        std::vector<std::string> arguments = side.command;
        arguments.insert(arguments.end(), {samePath, samePath});
        const PeerProcess::Run run = PeerProcess::run(arguments);
        side.startSeconds = std::min(side.startSeconds, run.seconds);
        side.startKb = run.peakKb;
    }
}

void BM_DiffAgainstGnuDiff(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString oldPath = folder.filePath(QStringLiteral("old.md"));
    const QString newPath = folder.filePath(QStringLiteral("new.md"));
    const QString samePath = folder.filePath(QStringLiteral("same.md"));
    const QStringList base = baseNote();
    writeFile(oldPath, base);
    writeFile(newPath, editedNote(base, int(state.range(0))));
    writeFile(samePath, {QStringLiteral("one line")});
    Side ours{{MIREL_BENCH_DRIVER, "diff"}};
    Side theirs{{"diff"}};
    measureStart(ours, samePath.toStdString());
    measureStart(theirs, samePath.toStdString());
    const auto runOn = [&](const Side& side, const QString& output) {
        std::vector<std::string> arguments = side.command;
        arguments.insert(arguments.end(), {oldPath.toStdString(), newPath.toStdString()});
        return PeerProcess::run(arguments, output.toStdString());
    };
    double ourSeconds = 1e9, theirSeconds = 1e9;
    long ourKb = 0, theirKb = 0;
    for (auto _ : state) {
        const PeerProcess::Run us = runOn(ours, folder.filePath(QStringLiteral("ours.txt")));
        const PeerProcess::Run them = runOn(theirs, folder.filePath(QStringLiteral("theirs.txt")));
        if (!us.exitedCleanly || !them.exitedCleanly)
            state.SkipWithError("a diff program failed");
        ourSeconds = std::min(ourSeconds, us.seconds);
        theirSeconds = std::min(theirSeconds, them.seconds);
        ourKb = std::max(ourKb, us.peakKb);
        theirKb = std::max(theirKb, them.peakKb);
    }
    const double ourNet = std::max(1e-5, ourSeconds - ours.startSeconds);
    const double theirNet = std::max(1e-5, theirSeconds - theirs.startSeconds);
    state.counters["oursNetMs"] = ourNet * 1e3;
    state.counters["diffNetMs"] = theirNet * 1e3;
    state.counters["timeRatio"] = ourNet / theirNet;
    state.counters["oursPeakMB"] = double(ourKb) / 1024;
    state.counters["diffPeakMB"] = double(theirKb) / 1024;
    state.counters["memRatio"] = double(ourKb) / double(theirKb);
    state.counters["memNetRatio"] = double(std::max(1L, ourKb - ours.startKb)) / double(std::max(1L, theirKb - theirs.startKb));
    const long ourChanged = changedLines(folder.filePath(QStringLiteral("ours.txt")), "+", "-");
    const long theirChanged = changedLines(folder.filePath(QStringLiteral("theirs.txt")), ">", "<");
    state.counters["oursChanged"] = double(ourChanged);
    state.counters["diffChanged"] = double(theirChanged);
    state.counters["changedRatio"] = double(ourChanged) / double(std::max(1L, theirChanged));
}

} // namespace

BENCHMARK(BM_DiffAgainstGnuDiff)
    ->ArgName("edited")
    ->Arg(1)
    ->Arg(50)
    ->Arg(250)
    ->Arg(1'000)
    ->Arg(2'500)
    ->Arg(movedBlocks)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
