// The card board's derivation over a large index: 10,000 indexed notes of
// which 2,000 are cards in four statuses (with priorities and titles holding
// numbers), chosen, split by status and sorted as the board does after each
// change of the index; beside it, in the same run, the database's own
// execution of the built-in card board plug-in's query over the same index.
#include "BenchApplication.h"

#include "MirelNotes/BuiltinPages/CardBoard/CardBoardModel.h"
#include "MirelNotes/PluginHost/BuiltinPageFactory.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Plugins/BuiltinPlugins.h"
#include "MirelNotesCore/Plugins/PluginStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int cardBenchNotes = 10'000;
constexpr int cardBenchEveryNthIsACard = 5;

// The vault on disk and the database over it, made once.
struct CardBenchIndex {
    QTemporaryDir folder;
    DocumentRegistry documents;
    std::unique_ptr<MarkdownDB> db;

    CardBenchIndex()
    {
        const char* statuses[] = {"backlog", "todo", "doing", "done"};
        for (int i = 0; i < cardBenchNotes; ++i) {
            const QString path = folder.filePath(QStringLiteral("f%1/note%2.md").arg(i % 50).arg(i));
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                continue;
            if (i % cardBenchEveryNthIsACard == 0)
                file.write(QStringLiteral("---\ntype: kanban-card\nstatus: %1\npriority: %2\ntags: [a, b]\n---\n\n"
                                          "# Task %3 of Sprint %4\n\nSome text.\n")
                               .arg(QString::fromLatin1(statuses[i % 4]))
                               .arg(i % 5)
                               .arg(i)
                               .arg(i % 7)
                               .toUtf8());
            else
                file.write(QStringLiteral("---\ntags: [x]\n---\n\n# Note %1\n\nBody text.\n").arg(i).toUtf8());
        }
        db = std::make_unique<MarkdownDB>(QList<QUrl>{QUrl::fromLocalFile(folder.path())}, documents);
    }

    static CardBenchIndex& shared()
    {
        static CardBenchIndex index;
        return index;
    }
};

void BM_CardBoardModelDerive(benchmark::State& state)
{
    BenchApplication::ensure("CardBoardBench");
    const CardBenchIndex& index = CardBenchIndex::shared();
    const BuiltinPageFactory::CardBoard board = BuiltinPageFactory::standardCardBoard();
    CardBoardModel model(board.columns, board.columnColors);
    for (auto _ : state) {
        model.derive(index.db->documents(), std::nullopt);
        benchmark::DoNotOptimize(model.total());
    }
    state.counters["cards"] = double(model.total());
}
BENCHMARK(BM_CardBoardModelDerive)->Unit(benchmark::kMillisecond);

void BM_MarkdownDBExecuteBoardQuery(benchmark::State& state)
{
    BenchApplication::ensure("CardBoardBench");
    const CardBenchIndex& index = CardBenchIndex::shared();
    const MarkdownQuery query = PluginStore::buildQuery(BuiltinPlugins::kanban());
    qsizetype rows = 0;
    for (auto _ : state) {
        const QueryResult result = index.db->execute(query);
        rows = result.documents.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["cards"] = double(rows);
}
BENCHMARK(BM_MarkdownDBExecuteBoardQuery)->Unit(benchmark::kMillisecond);

} // namespace
