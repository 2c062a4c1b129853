// The navigator's unified diff at 100, 1,000 and 5,000 lines per side, with one
// line changed and with every line changed, beside GNU `diff -U3` on the same
// pair of files in the same run (its process start included, as the navigator's
// own cost includes no process). gutterMarks is timed on the largest result.
#include "MirelNotesCore/History/UnifiedDiff.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

QString text(int lines, bool allChanged, bool newSide)
{
    QStringList list;
    for (int i = 0; i < lines; ++i) {
        const bool changed = newSide && (allChanged || i == lines / 2);
        list.append(QStringLiteral("line %1 of a note with some ordinary words%2").arg(i).arg(changed ? QStringLiteral(" edited") : QString()));
    }
    return list.join(u'\n');
}

void BM_UnifiedDiff(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const bool allChanged = state.range(1) != 0;
    const QString oldText = text(lines, allChanged, false);
    const QString newText = text(lines, allChanged, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(computeUnifiedDiff(oldText, newText, 3));
    state.SetBytesProcessed(state.iterations() * (oldText.toUtf8().size() + newText.toUtf8().size()));
}
BENCHMARK(BM_UnifiedDiff)->ArgsProduct({{100, 1000, 5000}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_GnuDiffProcess(benchmark::State& state)
{
    const QString diff = QStandardPaths::findExecutable(QStringLiteral("diff"));
    if (diff.isEmpty()) {
        state.SkipWithError("GNU diff not found");
        return;
    }
    const int lines = int(state.range(0));
    const bool allChanged = state.range(1) != 0;
    QTemporaryDir folder;
    const auto write = [&folder](const QString& name, const QString& content) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(content.toUtf8());
        return file.fileName();
    };
    const QString oldPath = write(QStringLiteral("old.md"), text(lines, allChanged, false));
    const QString newPath = write(QStringLiteral("new.md"), text(lines, allChanged, true));
    for (auto _ : state) {
        QProcess process;
        process.start(diff, {QStringLiteral("-U3"), oldPath, newPath});
        process.waitForFinished(-1);
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
}
BENCHMARK(BM_GnuDiffProcess)->ArgsProduct({{100, 1000, 5000}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_GutterMarksLargest(benchmark::State& state)
{
    const std::vector<DiffEntry> rows = computeUnifiedDiff(text(5000, true, false), text(5000, true, true), 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(gutterMarks(rows));
    state.SetItemsProcessed(state.iterations() * qint64(rows.size()));
}
BENCHMARK(BM_GutterMarksLargest)->Unit(benchmark::kMillisecond);

} // namespace
