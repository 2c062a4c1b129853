// A plug-in page's re-query after a change announcement over 10,000 and
// 50,000 notes on disk: the plug-in's query narrowed to the workspace folder,
// run on the database, and the hash over every document's URL and date that
// decides whether the page gets the result again. Half the notes are of the
// plug-in's type; the result is sorted by title.
#include "BenchApplication.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Plugins/PluginHostModel.h"
#include "MirelNotesCore/Plugins/TabOpener.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "BenchSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

class IgnoringTabOpener final : public TabOpener {
public:
    void openTab(const QUrl&) override {}
};

struct QueryVault {
    QTemporaryDir folder;
    DocumentRegistry documents;
    std::unique_ptr<MarkdownDB> db;

    explicit QueryVault(int notes)
    {
        for (int i = 0; i < notes; ++i) {
            const QString dir = folder.filePath(QStringLiteral("area%1").arg(i % 16));
            QDir().mkpath(dir);
            QFile file(dir + QStringLiteral("/note%1.md").arg(i));
            if (file.open(QIODevice::WriteOnly))
                file.write("---\ntype: " + QByteArray(i % 2 ? "task" : "idea") + "\nstatus: open\n---\n\n# Note " +
                           QByteArray::number(i) + "\n");
        }
        db = std::make_unique<MarkdownDB>(QList<QUrl>{QUrl::fromLocalFile(folder.path())}, documents);
    }
};

QueryVault& queryVault(int notes)
{
    static std::map<int, std::unique_ptr<QueryVault>> made;
    std::unique_ptr<QueryVault>& vault = made[notes];
    if (!vault)
        vault = std::make_unique<QueryVault>(notes);
    return *vault;
}

void BM_PluginPageRequery(benchmark::State& state)
{
    BenchApplication::ensure("benchPluginHostQueryBench");
    QueryVault& vault = queryVault(int(state.range(0)));
    AppPreferences prefs(benchSettings(), QStringLiteral("bench.plugin.host"));
    PluginDefinition plugin;
    plugin.id = QStringLiteral("bench.tasks");
    plugin.schema.type = QStringLiteral("task");
    plugin.schema.sort = {{QStringLiteral("title"), true}};
    IgnoringTabOpener tabs;
    PluginHostModel model(plugin, *vault.db, prefs, [] { return qint64(0); }, tabs);
    model.setScope(PluginScope::custom(vault.folder.path()));
    for (auto _ : state)
        model.executeQuery(false);
    state.counters["documents"] = double(model.queryResult() ? model.queryResult()->documents.size() : 0);
}

void BM_ResultHash(benchmark::State& state)
{
    BenchApplication::ensure("benchPluginHostQueryBench");
    QueryVault& vault = queryVault(int(state.range(0)));
    QueryResult result;
    result.documents = vault.db->documents().values();
    for (auto _ : state)
        benchmark::DoNotOptimize(PluginHostModel::resultHash(result));
}

BENCHMARK(BM_PluginPageRequery)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultHash)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMicrosecond);

} // namespace
