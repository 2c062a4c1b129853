// Our line diff against GNU diff on a 5,000-line note, both as processes on the
// same pair of files in the same run (BenchDriver runs LineDiff), at 1, 50,
// 250, 1,000 and 2,500 edited lines and with 50 blocks moved.
//
// Each iteration runs, interleaved, both programs on two identical one-line
// files (their start) and on the note. Time: the least processor time (user
// and system) of a run less the least of a start: on a loaded machine a run
// waits for a processor, and a longer run (ours starts Qt, about 15 ms) waits
// more, which wall time would count against it. The wall-time figures, the
// fastest run less the fastest start, are shown beside. Memory: the peak resident set, and the net
// peak (less the program's peak on the one-line files): our driver maps and
// touches Qt's core and ICU (about 9.5 MB before any work), GNU diff only libc,
// so the net peak compares the diff's own memory. The time the diff takes
// in-process (texts to lines, no start, no output) is shown beside.
#include "BenchCorpus.h"
#include "PeerProcess.h"

#include "MirelNotesCore/History/LineDiff.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// The fastest run and the largest peak over the iterations.
struct Best {
    double seconds = 1e9;
    double cpuSeconds = 1e9;
    long peakKb = 0;
    bool failed = false;

    void add(const PeerProcess::Run& run)
    {
        seconds = std::min(seconds, run.seconds);
        cpuSeconds = std::min(cpuSeconds, run.cpuSeconds);
        peakKb = std::max(peakKb, run.peakKb);
        failed |= !run.exitedCleanly;
    }
};

struct Program {
    std::vector<std::string> command;
    Best start; // on two identical one-line files
    Best work;  // on the note

    void runOn(const QString& oldPath, const QString& newPath, const QString& outputPath, Best& into) const
    {
        std::vector<std::string> arguments = command;
        arguments.insert(arguments.end(), {oldPath.toStdString(), newPath.toStdString()});
        into.add(PeerProcess::run(arguments, outputPath.toStdString()));
    }
    double netSeconds() const { return std::max(1e-5, work.seconds - start.seconds); }
    double netCpuSeconds() const { return std::max(1e-5, work.cpuSeconds - start.cpuSeconds); }
    long netKb() const { return std::max(1L, work.peakKb - start.peakKb); }
};

double inProcessSeconds(const QString& oldText, const QString& newText)
{
    const auto begin = std::chrono::steady_clock::now();
    const QList<DiffLine> script = LineDiff::compute(oldText, newText);
    benchmark::DoNotOptimize(script.size());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_DiffAgainstGnuDiff(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString oldPath = folder.filePath(QStringLiteral("old.md"));
    const QString newPath = folder.filePath(QStringLiteral("new.md"));
    const QString samePath = folder.filePath(QStringLiteral("same.md"));
    const QString ourOutput = folder.filePath(QStringLiteral("ours.txt"));
    const QString theirOutput = folder.filePath(QStringLiteral("theirs.txt"));
    const QStringList base = baseNote();
    const QStringList edited = editedNote(base, int(state.range(0)));
    writeFile(oldPath, base);
    writeFile(newPath, edited);
    writeFile(samePath, {QStringLiteral("one line")});
    const QString oldText = base.join(u'\n') + u'\n';
    const QString newText = edited.join(u'\n') + u'\n';
    Program ours{{MIREL_BENCH_DRIVER, "diff"}, {}, {}};
    Program theirs{{"diff"}, {}, {}};
    double inProcess = 1e9;
    for (auto _ : state) {
        ours.runOn(samePath, samePath, QStringLiteral("/dev/null"), ours.start);
        theirs.runOn(samePath, samePath, QStringLiteral("/dev/null"), theirs.start);
        ours.runOn(oldPath, newPath, ourOutput, ours.work);
        theirs.runOn(oldPath, newPath, theirOutput, theirs.work);
        inProcess = std::min(inProcess, inProcessSeconds(oldText, newText));
    }
    if (ours.work.failed || theirs.work.failed || ours.start.failed || theirs.start.failed)
        state.SkipWithError("a diff program failed");
    state.counters["oursNetMs"] = ours.netCpuSeconds() * 1e3;
    state.counters["diffNetMs"] = theirs.netCpuSeconds() * 1e3;
    state.counters["timeRatio"] = ours.netCpuSeconds() / theirs.netCpuSeconds();
    state.counters["oursNetWallMs"] = ours.netSeconds() * 1e3;
    state.counters["diffNetWallMs"] = theirs.netSeconds() * 1e3;
    state.counters["wallRatio"] = ours.netSeconds() / theirs.netSeconds();
    state.counters["oursInProcessMs"] = inProcess * 1e3;
    state.counters["oursPeakMB"] = double(ours.work.peakKb) / 1024;
    state.counters["diffPeakMB"] = double(theirs.work.peakKb) / 1024;
    state.counters["memRatio"] = double(ours.work.peakKb) / double(theirs.work.peakKb);
    state.counters["oursNetMB"] = double(ours.netKb()) / 1024;
    state.counters["diffNetMB"] = double(theirs.netKb()) / 1024;
    state.counters["memNetRatio"] = double(ours.netKb()) / double(theirs.netKb());
    const long ourChanged = changedLines(ourOutput, "+", "-");
    const long theirChanged = changedLines(theirOutput, ">", "<");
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
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
