// A web-view page's `window.mirel.query()` over 10,000 real notes on disk:
// the time the bridge takes to run the query and write every row as the reply
// script, and the size of that script (the "json_bytes" counter). The round
// trip through a page adds the web engine's own message passing, which this
// program, built on the core alone, does not measure.
#include "BenchNoteVault.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Plugins/PluginBridgeCore.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

namespace {

struct BridgeBenchVault {
    BenchNoteVault::Vault vault;
    DocumentRegistry documents;
    MarkdownDB db{{QUrl::fromLocalFile(vault.folder.path())}, documents};
};

BridgeBenchVault& bridgeBenchVault()
{
    static BridgeBenchVault made;
    return made;
}

void BM_QueryAll(benchmark::State& state)
{
    BridgeBenchVault& world = bridgeBenchVault();
    PluginBridgeCore bridge(world.db);
    const QString payload = state.range(0) ? QStringLiteral(R"({"_callId":1,"sort":{"title":"desc"}})")
                                           : QStringLiteral(R"({"_callId":1})");
    qsizetype bytes = 0;
    for (auto _ : state) {
        const std::optional<QString> script = bridge.dispatch(QStringLiteral("mirelQuery"), payload);
        bytes = script ? script->toUtf8().size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["notes"] = double(world.db.documents().size());
    state.counters["json_bytes"] = double(bytes);
}

BENCHMARK(BM_QueryAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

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
