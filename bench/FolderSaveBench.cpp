// A note saved again and again in a folder of 20,001 notes (a plug-in's page
// updating one note every tenth of a second), through the real watch and the
// note store as the application wires them (the delay that folds bursts set
// short, so the work shows, not the wait):
// - save: the application's own save of a note the tree shows, until the
//   store's tree has its new date;
// - made: the peer, in the same run: a new note in that folder, until the
//   tree lists it, which lists the whole folder again.
// The times run from the end of the write. Besides the wall time, each row
// gives per change the process's CPU seconds ("cpu_s") and the folders
// listed ("listed").
#include "BenchApplication.h"
#include "ProcessCpuTime.h"
#include "BenchNoteStore.h"
#include "BenchSettings.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FolderWalker.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/VaultWatcher.h"
#include "MirelNotesCore/Platform/AtomicFile.h"
#include "MirelNotesCore/Platform/FolderWatchHub.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <memory>

namespace {

using namespace std::chrono_literals;

constexpr int noteCount = 20'001;
constexpr int giveUpMs = 60'000;

struct Setup {
    QTemporaryDir vault;
    QString folder = vault.path() + QStringLiteral("/Inbox");
    std::shared_ptr<UserDefaults> defaults =
        UserDefaults::suite(benchSettings(), QStringLiteral("foldersave.bench")).defaults;
    AppPreferences prefs{benchSettings(), QStringLiteral("foldersave.bench.prefs")};
    DocumentRegistry documents;
    FolderWatchHub folderWatches;
    std::unique_ptr<NoteStore> store;
    std::unique_ptr<VaultWatcher> vaultWatcher;

    Setup()
    {
        QDir().mkpath(folder);
        for (int i = 0; i < noteCount; ++i) {
            QFile note(folder + QStringLiteral("/Note %1.md").arg(i));
            if (note.open(QIODevice::WriteOnly))
                note.write("# Note\n\nText.\n");
        }
        prefs.setFileTrees({BenchNoteStore::tree(vault.path(), QStringLiteral("bench"))});
        store = std::make_unique<NoteStore>(benchSettings(), *defaults, 0, &prefs, documents);
        store->start();
        BenchNoteStore::waitForFirstWalks(*store);
        vaultWatcher = std::make_unique<VaultWatcher>(store.get(), folderWatches, 50ms);
        vaultWatcher->start(store->vaultURL());
        QElapsedTimer timer;
        timer.start();
        while (vaultWatcher->watcherForTesting().isWalking() && timer.elapsed() < giveUpMs) {
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }

    // The tree shows the file with the date it has on disk.
    bool treeShows(const QString& path) const
    {
        const QUrl url = QUrl::fromLocalFile(path);
        const QDateTime date = QFileInfo(path).lastModified().toUTC();
        for (const FileNode& node : store->tree()) {
            for (const FileNode& child : node.children) {
                if (child.url == url)
                    return child.modifiedAt == date;
            }
        }
        return false;
    }
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

// Runs the event loop until the store's tree shows the file as it is now;
// false when it never did.
bool runUntilShown(Setup& fixture, const QString& path)
{
    bool shown = false;
    QEventLoop loop;
    QTimer::singleShot(giveUpMs, &loop, &QEventLoop::quit);
    const QMetaObject::Connection taken = QObject::connect(fixture.store.get(), &NoteStore::treeChanged, &loop, [&] {
        shown = fixture.treeShows(path);
        if (shown)
            loop.quit();
    });
    loop.exec();
    QObject::disconnect(taken);
    return shown;
}

void measure(benchmark::State& state, const std::function<QString(Setup&, int)>& change)
{
    BenchApplication::ensure("FolderSaveBench");
    Setup& fixture = setup();
    static int changes = 0;
    double cpu = 0;
    qint64 listed = 0;
    for (auto _ : state) {
        const qint64 listedBefore = FolderWalker::listingCount();
        const QString path = change(fixture, ++changes);
        // From the write's end: what the write itself costs is the same either way.
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer timer;
        timer.start();
        const bool shown = runUntilShown(fixture, path);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        cpu += processCpuSeconds() - cpuBefore;
        listed += FolderWalker::listingCount() - listedBefore;
        if (!shown)
            state.SkipWithError("the change was never taken in");
    }
    const auto perChange = benchmark::Counter::kAvgIterations;
    state.counters["cpu_s"] = benchmark::Counter(cpu, perChange);
    state.counters["listed"] = benchmark::Counter(double(listed), perChange);
}

void save(benchmark::State& state)
{
    measure(state, [](Setup& fixture, int change) {
        const QString path = fixture.folder + QStringLiteral("/Note 17.md");
        AtomicFile::write(path, QStringLiteral("# Note\n\nSaved %1.\n").arg(change).toUtf8());
        return path;
    });
}

void made(benchmark::State& state)
{
    measure(state, [](Setup& fixture, int change) {
        const QString path = fixture.folder + QStringLiteral("/Made %1.md").arg(change);
        AtomicFile::write(path, "# Made\n");
        return path;
    });
}

} // namespace

BENCHMARK(save)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(made)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
