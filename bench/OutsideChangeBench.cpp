// One outside change in a vault of 100,000 notes (2,500 folders), through the
// real watch, the note store and the database as the application wires
// them, sharing one watch of the vault (the delays that fold bursts set short, so the work shows, not the wait):
// - change: another program's new note in one folder, until the store's
//   tree lists it and the database holds it;
// - fullWalk: the peer, in the same run: the same note with both watchers
//   told that events were lost, so both readers walk the whole vault, as every
//   change used to make them.
// Besides the wall time, each row gives per change the process's CPU seconds
// ("cpu_s"), when each reader had the note ("tree_s", "database_s") and the
// folders listed ("listed"), so the figures hold on a busy machine.
#include "BenchApplication.h"
#include "ProcessCpuTime.h"
#include "BenchNoteStore.h"
#include "BenchSettings.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FolderWalker.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/VaultWatcher.h"
#include "MirelNotesCore/Platform/DirectoryWatcher.h"
#include "MirelNotesCore/Platform/FolderWatchHub.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/inotify.h>

#include <ctime>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;

constexpr int noteCount = 100'000;
constexpr int giveUpMs = 120'000;

int areaOf(int topic)
{
    return topic / 50;
}

QByteArray lostEventsRecord()
{
    inotify_event event{};
    event.wd = -1;
    event.mask = IN_Q_OVERFLOW;
    return QByteArray(reinterpret_cast<const char*>(&event), sizeof event);
}

struct Setup {
    QTemporaryDir vault;
    std::shared_ptr<UserDefaults> defaults =
        UserDefaults::suite(benchSettings(), QStringLiteral("outsidechange.bench")).defaults;
    AppPreferences prefs{benchSettings(), QStringLiteral("outsidechange.bench.prefs")};
    DocumentRegistry documents;
    FolderWatchHub folderWatches;
    std::unique_ptr<NoteStore> store;
    std::unique_ptr<VaultWatcher> vaultWatcher;
    std::unique_ptr<MarkdownDB> db;

    Setup()
    {
        BenchNoteStore::fillVault(vault.path(), noteCount, areaOf);
        prefs.setFileTrees({BenchNoteStore::tree(vault.path(), QStringLiteral("bench"))});
        store = std::make_unique<NoteStore>(benchSettings(), *defaults, 0, &prefs, documents);
        store->start();
        vaultWatcher = std::make_unique<VaultWatcher>(store.get(), folderWatches, 50ms);
        vaultWatcher->start(store->vaultURL());
        db = std::make_unique<MarkdownDB>(QList<QUrl>{QUrl::fromLocalFile(vault.path())}, documents, folderWatches);
        db->setRescanDelay(0ms);
        waitUntil([this] { return !vaultWatcher->watcherForTesting().isWalking() && !db->isWalking(); });
    }

    static void waitUntil(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < giveUpMs) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

    bool treeLists(const QString& path) const
    {
        const QUrl url = QUrl::fromLocalFile(path);
        std::function<bool(const QList<FileNode>&)> holds = [&](const QList<FileNode>& nodes) {
            for (const FileNode& node : nodes) {
                if (node.url == url || (node.isDirectory && holds(node.children)))
                    return true;
            }
            return false;
        };
        return holds(store->tree());
    }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

// Runs the event loop until the store's tree and the database both hold
// the file; the wall time from `timer`'s start until each did.
struct Taken {
    double treeSeconds = 0;
    double databaseSeconds = 0;
};

Taken runUntilTaken(Setup& fixture, const QString& path, const QElapsedTimer& timer)
{
    Taken taken;
    const QUrl url = QUrl::fromLocalFile(path);
    QEventLoop loop;
    QTimer::singleShot(giveUpMs, &loop, &QEventLoop::quit);
    const auto check = [&] {
        if (taken.treeSeconds == 0 && fixture.treeLists(path))
            taken.treeSeconds = double(timer.nsecsElapsed()) / 1e9;
        if (taken.databaseSeconds == 0 && fixture.db->documents().contains(url))
            taken.databaseSeconds = double(timer.nsecsElapsed()) / 1e9;
        if (taken.treeSeconds > 0 && taken.databaseSeconds > 0)
            loop.quit();
    };
    const QMetaObject::Connection treeTaken =
        QObject::connect(fixture.store.get(), &NoteStore::treeChanged, &loop, check);
    const QMetaObject::Connection databaseTaken =
        QObject::connect(fixture.db.get(), &MarkdownDB::rescanFinished, &loop, check);
    loop.exec();
    QObject::disconnect(treeTaken);
    QObject::disconnect(databaseTaken);
    return taken;
}

void measure(benchmark::State& state, bool eventsLost)
{
    BenchApplication::ensure("OutsideChangeBench");
    Setup& fixture = setup();
    static int written = 0;
    double cpu = 0;
    double treeSeconds = 0;
    double databaseSeconds = 0;
    qint64 listed = 0;
    for (auto _ : state) {
        const QString path = fixture.vault.path() + QStringLiteral("/Area 7/Topic 350/Outside %1.md").arg(++written);
        const double cpuBefore = processCpuSeconds();
        const qint64 listedBefore = FolderWalker::listingCount();
        QElapsedTimer timer;
        timer.start();
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("# From another program\n");
        file.close();
        // One watch serves both: its lost events reach the two of them.
        if (eventsLost)
            fixture.vaultWatcher->watcherForTesting().handleEventsForTesting(lostEventsRecord());
        const Taken taken = runUntilTaken(fixture, path, timer);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        cpu += processCpuSeconds() - cpuBefore;
        listed += FolderWalker::listingCount() - listedBefore;
        treeSeconds += taken.treeSeconds;
        databaseSeconds += taken.databaseSeconds;
        if (taken.treeSeconds == 0 || taken.databaseSeconds == 0)
            state.SkipWithError("the note was never taken in");
    }
    const auto perChange = benchmark::Counter::kAvgIterations;
    state.counters["cpu_s"] = benchmark::Counter(cpu, perChange);
    state.counters["tree_s"] = benchmark::Counter(treeSeconds, perChange);
    state.counters["database_s"] = benchmark::Counter(databaseSeconds, perChange);
    state.counters["listed"] = benchmark::Counter(double(listed), perChange);
}

void change(benchmark::State& state)
{
    measure(state, false);
}

void fullWalk(benchmark::State& state)
{
    measure(state, true);
}

} // namespace

BENCHMARK(change)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(fullWalk)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
