// The line diff and the three-way merge on notes of 1,000 and 10,000 lines with
// D (edit steps) = 1, 100 and 2,000, and a full rewrite (every line ending
// converted) that passes the ceiling on D. GNU diff and `git diff --no-index` run
// on the same pairs of files in the same run, process start included; the pair of
// identical files shows that start-up cost alone.
//
// Each case also reports "peakMB": the growth of the peak resident set while the
// case runs once, after the peak mark is reset (Linux /proc/self/clear_refs).
#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/History/ThreeWayMerge.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int fullRewrite = -1;

QStringList baseLines(int lineCount)
{
    QStringList lines;
    lines.reserve(lineCount);
    for (int i = 0; i < lineCount; ++i)
        lines.append(QStringLiteral("Line %1 of the note, with some words to compare").arg(i));
    return lines;
}

// An edit of the base that needs `editSteps` steps: one inserted line for D = 1,
// otherwise D/2 lines replaced at even spacing from `phase` on; every line
// ending converted to CRLF for a full rewrite.
QString edited(const QStringList& base, int editSteps, int phase = 0)
{
    QStringList lines = base;
    if (editSteps == fullRewrite) {
        for (QString& line : lines)
            line += u'\r';
    } else if (editSteps == 1) {
        lines.insert(lines.size() / 2, QStringLiteral("An inserted line"));
    } else {
        const int replaced = editSteps / 2;
        const qsizetype spacing = std::max<qsizetype>(1, base.size() / replaced);
        for (int i = 0; i < replaced; ++i) {
            const qsizetype at = (i * spacing + phase) % base.size();
            lines[at] = QStringLiteral("Changed line %1 (%2)").arg(at).arg(phase);
        }
    }
    return lines.join(u'\n');
}

long statusKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return 0;
}

double peakGrowthMB(const std::function<void()>& run)
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKb("VmRSS");
    run();
    return double(statusKb("VmHWM") - before) / 1024.0;
}

void reportPeak(benchmark::State& state, const std::function<void()>& run)
{
    state.counters["peakMB"] = peakGrowthMB(run);
}

void BM_MyersDiff(benchmark::State& state)
{
    const QStringList base = baseLines(int(state.range(0)));
    const QString oldText = base.join(u'\n');
    const QString newText = edited(base, int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RevisionStore::myersDiff(oldText, newText));
    reportPeak(state, [&] { benchmark::DoNotOptimize(RevisionStore::myersDiff(oldText, newText)); });
}

// Ours and theirs each make half of the edit steps, at different lines, so the
// merge runs both diffs and walks the whole base.
void BM_Merge(benchmark::State& state)
{
    const QStringList base = baseLines(int(state.range(0)));
    const QString baseText = base.join(u'\n');
    const int steps = int(state.range(1));
    const int half = steps == fullRewrite ? fullRewrite : std::max(2, steps / 2);
    const QString ours = edited(base, half, 0);
    const QString theirs = steps == fullRewrite ? edited(base, 2, 1) : edited(base, half, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ThreeWayMerge::merge(baseText, ours, theirs));
    reportPeak(state, [&] { benchmark::DoNotOptimize(ThreeWayMerge::merge(baseText, ours, theirs)); });
}

void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

// Spawns a program with its output thrown away and waits for it.
void runQuietly(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(child, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

void runPeer(benchmark::State& state, const std::vector<std::string>& command)
{
    QTemporaryDir folder;
    const QStringList base = baseLines(int(state.range(0)));
    const int steps = int(state.range(1));
    const QString oldPath = folder.filePath("old.md");
    const QString newPath = folder.filePath("new.md");
    writeFile(oldPath, base.join(u'\n'));
    writeFile(newPath, steps == 0 ? base.join(u'\n') : edited(base, steps));
    std::vector<std::string> arguments = command;
    arguments.push_back(oldPath.toStdString());
    arguments.push_back(newPath.toStdString());
    for (auto _ : state)
        runQuietly(arguments);
}

void BM_GnuDiff(benchmark::State& state) { runPeer(state, {"diff"}); }
void BM_GitDiffNoIndex(benchmark::State& state) { runPeer(state, {"git", "diff", "--no-index", "--no-color"}); }

void editCases(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"lines", "D"});
    for (int lines : {1'000, 10'000}) {
        for (int steps : {1, 100, 2'000, fullRewrite})
            bench->Args({lines, steps});
    }
    bench->Unit(benchmark::kMillisecond);
}

void peerCases(benchmark::internal::Benchmark* bench)
{
    editCases(bench);
    bench->Args({10'000, 0})->UseRealTime();
}

// Cost near the ceiling, to pick it where the trace memory and the time stay
// acceptable: a block of D/2 + 1 lines in reverse order needs D steps, and since
// every line stays in the text only the search itself can find that out.
void BM_MyersDiffNearCeiling(benchmark::State& state)
{
    const int steps = int(state.range(1));
    QStringList oldLines = baseLines(int(state.range(0)));
    QStringList newLines = oldLines;
    std::reverse(newLines.begin() + 1'000, newLines.begin() + 1'000 + steps / 2 + 1);
    const QString oldText = oldLines.join(u'\n');
    const QString newText = newLines.join(u'\n');
    for (auto _ : state)
        benchmark::DoNotOptimize(RevisionStore::myersDiff(oldText, newText));
    reportPeak(state, [&] { benchmark::DoNotOptimize(RevisionStore::myersDiff(oldText, newText)); });
}

} // namespace

BENCHMARK(BM_MyersDiff)->Apply(editCases);
BENCHMARK(BM_Merge)->Apply(editCases);
BENCHMARK(BM_GnuDiff)->Apply(peerCases);
BENCHMARK(BM_GitDiffNoIndex)->Apply(peerCases);
BENCHMARK(BM_MyersDiffNearCeiling)
    ->ArgNames({"lines", "D"})
    ->ArgsProduct({{20'000, 100'000}, {2'000, 4'000, RevisionStore::myersMaxEditSteps, 8'000}})
    ->Unit(benchmark::kMillisecond);
