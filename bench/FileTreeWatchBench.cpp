// Watching the disk: a vault of 10,000 notes (the first file tree, watched by
// the vault watcher) and a second file tree of 10,000 notes outside it
// (watched by the file-tree watcher), both with the application's own delay.
// - idle: the process CPU time spent during one second of wall time while
//   nothing changes on disk (its "Time" column; the figure to keep near zero);
// - outsideWrite: another program's new note at the root of a tree, until the
//   store's section of that tree lists it (the delay that folds bursts, the
//   walk of the tree and the hand-over included).
#include "BenchApplication.h"
#include "ProcessCpuTime.h"
#include "BenchNoteStore.h"

#include "MirelNotesCore/Notes/FileTreeWatcher.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/VaultWatcher.h"
#include "MirelNotesCore/Platform/FolderWatchHub.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "BenchSettings.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

constexpr int noteCount = 10000;
constexpr int idleSpellMs = 1000;
// Lets the start-up walks and the watchers' first batches end before the idle
// spells are measured.
constexpr int warmUpMs = 3000;
// Far beyond the delay: a figure that reaches it means the note never showed.
constexpr int giveUpMs = 20000;

int areaOf(int topic)
{
    return topic / 10;
}

struct Setup {
    QTemporaryDir vault;
    QTemporaryDir work;
    std::shared_ptr<UserDefaults> defaults = UserDefaults::suite(benchSettings(),
                                                                 QStringLiteral("watch.bench")).defaults;
    AppPreferences prefs{benchSettings(), QStringLiteral("watch.bench.prefs")};
    DocumentRegistry documents;
    FolderWatchHub folderWatches;
    std::unique_ptr<NoteStore> store;
    std::unique_ptr<VaultWatcher> vaultWatcher;
    std::unique_ptr<FileTreeWatcher> treeWatcher;

    Setup()
    {
        BenchNoteStore::fillVault(vault.path(), noteCount, areaOf);
        BenchNoteStore::fillVault(work.path(), noteCount, areaOf);
        const QString slug = QStringLiteral("bench");
        prefs.setFileTrees({BenchNoteStore::tree(vault.path(), slug), BenchNoteStore::tree(work.path(), slug)});
        store = std::make_unique<NoteStore>(benchSettings(), *defaults, 0, &prefs, documents);
        store->start();
        vaultWatcher = std::make_unique<VaultWatcher>(store.get(), folderWatches);
        vaultWatcher->start(store->vaultURL());
        treeWatcher = std::make_unique<FileTreeWatcher>(store.get(), store->vaultURL(), folderWatches, VaultWatcher::defaultDelay);
        treeWatcher->watch(prefs.fileTrees());
    }

    bool sectionLists(int section, const QString& name) const
    {
        for (const FileNode& node : store->treeSections().at(section).nodes) {
            if (node.name == name)
                return true;
        }
        return false;
    }
};

// Runs the event loop for that long, sleeping while nothing comes (a loop of
// processEvents() would spin and be measured instead of the watchers).
void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

Setup& setup()
{
    static Setup instance;
    static const bool warm = [] {
        runEventLoop(warmUpMs);
        return true;
    }();
    (void)warm;
    return instance;
}

void idle(benchmark::State& state)
{
    BenchApplication::ensure("FileTreeWatchBench");
    setup();
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        runEventLoop(idleSpellMs);
        state.SetIterationTime(processCpuSeconds() - cpuBefore);
    }
}

// One outside write into the tree `section` (0: the vault, 1: the tree outside
// it) per iteration, timed until the section lists the note.
void outsideWrite(benchmark::State& state)
{
    BenchApplication::ensure("FileTreeWatchBench");
    Setup& fixture = setup();
    const int section = int(state.range(0));
    const QString root = section == 0 ? fixture.vault.path() : fixture.work.path();
    int written = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Outside %1-%2").arg(section).arg(++written);
        QElapsedTimer timer;
        timer.start();
        QEventLoop loop;
        QTimer::singleShot(giveUpMs, &loop, &QEventLoop::quit);
        const QMetaObject::Connection listed =
            QObject::connect(fixture.store.get(), &NoteStore::treeSectionsChanged, &loop, [&] {
                if (fixture.sectionLists(section, name))
                    loop.quit();
            });
        QFile file(root + u'/' + name + QStringLiteral(".md"));
        if (file.open(QIODevice::WriteOnly))
            file.write("# From another program\n");
        file.close();
        loop.exec();
        QObject::disconnect(listed);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!fixture.sectionLists(section, name))
            state.SkipWithError("the note never showed");
    }
}

} // namespace

BENCHMARK(idle)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(outsideWrite)->Arg(0)->Arg(1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
