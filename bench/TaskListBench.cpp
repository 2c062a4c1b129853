// The tasks page's lists over 10,000 notes holding 50,000 task lines: the
// whole derivation (every task in scope, filtered and sorted, grouped by note)
// and one filter keystroke on that set. Peer in the same run: ripgrep counting
// the open task lines of the same notes written to disk (a fixed-string search
// over files, an upper bound for finding them, without order or groups);
// skipped when `rg` is not installed.
#include "PeerProcess.h"

#include "MirelNotesCore/Database/TaskList.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int benchNotes = 10'000;
constexpr int benchTasksPerNote = 5;

QString benchNoteText(int note, std::mt19937& random)
{
    QStringList lines{QStringLiteral("# Note %1").arg(note), QString()};
    for (int t = 0; t < benchTasksPerNote; ++t) {
        const bool done = random() % 3 == 0;
        lines.append(QStringLiteral("%1 task %2 of note %3, with some words")
                         .arg(done ? QStringLiteral("- [x]") : QStringLiteral("- [ ]"))
                         .arg(random() % 1000)
                         .arg(note));
        lines.append(QStringLiteral("A line of prose between tasks."));
    }
    return lines.join(u'\n') + u'\n';
}

struct BenchVault {
    QTemporaryDir folder;
    QHash<QUrl, MarkdownDocument> documents;
};

const BenchVault& benchVault()
{
    static const BenchVault* vault = [] {
        auto* made = new BenchVault;
        std::mt19937 random(7);
        for (int n = 0; n < benchNotes; ++n) {
            const QString path = made->folder.filePath(QStringLiteral("folder%1/note%2.md").arg(n % 20).arg(n));
            QDir().mkpath(QFileInfo(path).path());
            const QString text = benchNoteText(n, random);
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(text.toUtf8());
            const QUrl url = QUrl::fromLocalFile(path);
            made->documents.insert(url, MarkdownDocument::fromText(url, text, QDateTime()));
        }
        return made;
    }();
    return *vault;
}

void BM_DeriveTaskLists(benchmark::State& state)
{
    const BenchVault& vault = benchVault();
    for (auto _ : state) {
        const QList<TaskItem> all = TaskList::allTasks(vault.documents, std::nullopt);
        const QList<TaskItem> filtered = TaskList::filteredTasks(all, {});
        benchmark::DoNotOptimize(TaskList::tasksByFile(filtered));
        benchmark::DoNotOptimize(TaskList::doneCount(all));
    }
    state.counters["tasks"] = double(TaskList::allTasks(vault.documents, std::nullopt).size());
}
BENCHMARK(BM_DeriveTaskLists)->Unit(benchmark::kMillisecond);

void BM_FilterKeystroke(benchmark::State& state)
{
    const QList<TaskItem> all = TaskList::allTasks(benchVault().documents, std::nullopt);
    for (auto _ : state) {
        const QList<TaskItem> filtered = TaskList::filteredTasks(all, {false, QStringLiteral("task 12")});
        benchmark::DoNotOptimize(TaskList::tasksByFile(filtered));
    }
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_PeerRipgrepCount(benchmark::State& state)
{
    const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
    if (rg.isEmpty()) {
        state.SkipWithError("rg (Debian ripgrep) is not installed");
        return;
    }
    const std::string folder = benchVault().folder.path().toStdString();
    for (auto _ : state) {
        // -e: the pattern begins with a dash.
        const PeerProcess::Run run = PeerProcess::run({rg.toStdString(), "-c", "-F", "-e", "- [ ] ", folder});
        if (!run.exitedCleanly)
            state.SkipWithError("rg failed");
        state.SetIterationTime(run.seconds);
    }
}
BENCHMARK(BM_PeerRipgrepCount)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
