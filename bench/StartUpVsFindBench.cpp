// The note store's start-up against `find VAULT -printf '%T@ %p\n'` (every
// entry's date and path, the least a scan of the vault must learn) on the
// benchmarks' vault of 10,000 notes, which is also the one configured file
// tree: the time from constructing the store to a ready store (the one walk
// that gives the tree, the image index and the vault's section, the restores,
// the first note loaded, the history back end started) against find as a process,
// interleaved, best of the runs. Run quiet and under load: one spinning thread
// per core, on during both measurements. heldMs is the part of it spent in
// the store's constructor and start call, which hold the window's thread; the
// walk runs on the thread pool.
#include "BenchApplication.h"
#include "BenchNoteStore.h"
#include "BenchNoteVault.h"
#include "PeerProcess.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "BenchSettings.h"

#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// One spinning thread per core for as long as it lives.
class BusyLoad {
public:
    explicit BusyLoad(bool on)
    {
        if (!on)
            return;
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            m_threads.emplace_back([this] {
                volatile quint64 spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
        }
    }
    ~BusyLoad()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

struct Setup {
    std::shared_ptr<UserDefaults> defaults = UserDefaults::suite(benchSettings(),
                                                                 QStringLiteral("startupfind.bench")).defaults;
    AppPreferences prefs{benchSettings(), QStringLiteral("startupfind.bench.prefs")};
    DocumentRegistry documents;

    Setup()
    {
        prefs.setFileTrees({BenchNoteStore::tree(BenchNoteVault::shared().folder.path(), QStringLiteral("vault"))});
    }
};

Setup& setup()
{
    BenchApplication::ensure("StartUpVsFindBench");
    static Setup instance;
    return instance;
}

struct StartTimes {
    double held = 0;  // constructing the store and its start call: the window's thread is held
    double ready = 0; // on until the first walks have landed
};

// From constructing the store to the end of its start-up; the store is
// destroyed after its history back end finished loading, outside the time.
StartTimes startStore(Setup& data)
{
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    auto store = std::make_unique<NoteStore>(benchSettings(), *data.defaults, 0, &data.prefs, data.documents);
    store->start();
    StartTimes times;
    times.held = since();
    BenchNoteStore::waitForFirstWalks(*store);
    times.ready = since();
    const QString note = BenchNoteVault::shared().folder.filePath(QStringLiteral("area0/topic0/note0.md"));
    BenchNoteStore::waitForHistoryCache(*store, note, data.prefs.fileTrees());
    return times;
}

void BM_StartUpAgainstFind(benchmark::State& state)
{
    Setup& data = setup();
    const std::string root = BenchNoteVault::shared().folder.path().toStdString();
    double ours = 1e9, theirs = 1e9, held = 1e9;
    const BusyLoad load(state.range(0) != 0);
    for (auto _ : state) {
        const PeerProcess::Run find = PeerProcess::run({"find", root, "-printf", "%T@ %p\n"});
        if (!find.exitedCleanly) {
            state.SkipWithError("find failed");
            return;
        }
        theirs = std::min(theirs, find.seconds);
        const StartTimes times = startStore(data);
        ours = std::min(ours, times.ready);
        held = std::min(held, times.held);
        state.SetIterationTime(times.ready);
    }
    state.counters["oursMs"] = ours * 1e3;
    state.counters["findMs"] = theirs * 1e3;
    state.counters["ratio"] = ours / theirs;
    state.counters["heldMs"] = held * 1e3;
}

} // namespace

BENCHMARK(BM_StartUpAgainstFind)->ArgName("underLoad")->Arg(0)->Arg(1)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
