// A web-view page that posts a burst of `window.mirel.query()` calls over
// 10,000 real notes, as the bridge channel takes them: the longest time the
// window's thread went without turning its event loop while the calls ran
// ("longest_stall_ms": a tick timer on that thread measures it) and the time
// until the last call was answered. The queries run off the window's thread;
// only the last call, a create, writes on it. Replies go to no page here.
#include "../BenchNoteVault.h"

#include "MirelNotes/PluginHost/PluginBridgeChannel.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

struct ChannelBenchVault {
    BenchNoteVault::Vault vault;
    DocumentRegistry documents;
    MarkdownDB db{{QUrl::fromLocalFile(vault.folder.path())}, documents};
};

ChannelBenchVault& channelBenchVault()
{
    static ChannelBenchVault made;
    return made;
}

void BM_QueryBurst(benchmark::State& state)
{
    ChannelBenchVault& world = channelBenchVault();
    const int calls = int(state.range(0));
    qint64 longestStallMs = 0;
    int round = 0;
    for (auto _ : state) {
        PluginBridgeChannel channel(world.db, QString(), nullptr);
        const QString done = world.vault.folder.path() + QStringLiteral("/bench-done-%1.md").arg(++round);
        for (int call = 1; call < calls; ++call)
            channel.post(QStringLiteral("mirelQuery"), QStringLiteral(R"({"_callId":%1,"sort":{"title":"desc"}})").arg(call));
        channel.post(QStringLiteral("mirelCreate"),
                     QStringLiteral(R"({"_callId":%1,"filename":"%2"})").arg(calls).arg(QFileInfo(done).fileName()));
        QElapsedTimer sinceTick;
        sinceTick.start();
        while (!QFileInfo::exists(done)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            longestStallMs = std::max(longestStallMs, sinceTick.restart());
        }
        state.PauseTiming();
        QFile::remove(done);
        state.ResumeTiming();
    }
    state.counters["calls"] = double(calls);
    state.counters["notes"] = double(world.db.documents().size());
    state.counters["longest_stall_ms"] = double(longestStallMs);
}

// At most the queue's bound waits at once: a larger burst is cut there.
BENCHMARK(BM_QueryBurst)->Arg(PluginBridgeChannel::maxQueuedCalls + 1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true); // never the real home's files
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
