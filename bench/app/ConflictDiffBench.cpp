// Opening the "Merge Conflict" window on two 5,000-line versions of a note
// (one line in ten changed on each side): the line diff alone, then the
// window filled and laid out, switched to the other side, as the user meets it.
#include "MirelNotes/Editor/Conflict/ConflictDiffModel.h"
#include "MirelNotes/Editor/Conflict/ConflictDiffView.h"
#include "MirelNotes/Editor/Conflict/ConflictDiffWindowController.h"
#include "MirelNotesCore/History/RevisionStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardPaths>

namespace {

// 5,000 lines; every tenth line (offset by `shift`) rewritten by `side`.
QString version(const QString& side, int shift)
{
    QString text;
    for (int line = 0; line < 5'000; ++line) {
        text += (line % 10 == shift) ? QStringLiteral("%1 changed by %2\n").arg(line).arg(side)
                                     : QStringLiteral("line %1 of the note as both sides knew it\n").arg(line);
    }
    return text;
}

const MergeConflict& conflict()
{
    static const MergeConflict value{version(QStringLiteral("nobody"), -1), version(QStringLiteral("me"), 3),
                                     version(QStringLiteral("them"), 7)};
    return value;
}

void BM_MyersDiffOfOneSide(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RevisionStore::myersDiff(conflict().base, conflict().ours));
}
BENCHMARK(BM_MyersDiffOfOneSide)->Unit(benchmark::kMillisecond);

void BM_OpenTheWindow(benchmark::State& state)
{
    ConflictDiffWindowController window;
    for (auto _ : state) {
        window.show(conflict());
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = double(window.view()->model().rowCount());
}
BENCHMARK(BM_OpenTheWindow)->Unit(benchmark::kMillisecond);

void BM_SwitchToTheirChanges(benchmark::State& state)
{
    ConflictDiffWindowController window;
    window.show(conflict());
    ConflictDiffView* view = window.view();
    int side = 0;
    for (auto _ : state) {
        side = 1 - side;
        view->setSelection(side);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_SwitchToTheirChanges)->Unit(benchmark::kMillisecond);

} // namespace
