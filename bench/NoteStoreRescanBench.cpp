// The note store's full refresh, run on the GUI thread after every save the
// vault watcher reports, over generated vaults of 1,000, 10,000 and 50,000
// notes with two configured file trees (the vault and a second folder): the
// stall the user feels after each save. Then one tab switch between two 1 MB
// notes: the snapshot, the flush and the load of the note switched to.
#include "BenchApplication.h"
#include "BenchNoteStore.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "BenchSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Topic folders ten to an area folder.
int areaOf(int topic)
{
    return topic / 10;
}

// A store over a vault of `count` notes and a second tree of 1,000, made on
// first use and kept for the whole run.
struct Setup {
    QTemporaryDir vault;
    QTemporaryDir work;
    std::shared_ptr<UserDefaults> defaults = UserDefaults::suite(benchSettings(),
                                                                 QStringLiteral("rescan.bench")).defaults;
    AppPreferences prefs{benchSettings(), QStringLiteral("rescan.bench.prefs")};
    DocumentRegistry documents;
    std::unique_ptr<NoteStore> store;

    explicit Setup(int count)
    {
        BenchNoteStore::fillVault(vault.path(), count, areaOf);
        BenchNoteStore::fillVault(work.path(), 1000, areaOf);
        const QString slug = QStringLiteral("bench");
        prefs.setFileTrees({BenchNoteStore::tree(vault.path(), slug), BenchNoteStore::tree(work.path(), slug)});
        store = std::make_unique<NoteStore>(benchSettings(), *defaults, 0, &prefs, documents);
        store->start();
    }
};

Setup& setup(int count)
{
    static std::map<int, std::unique_ptr<Setup>> setups;
    std::unique_ptr<Setup>& slot = setups[count];
    if (!slot)
        slot = std::make_unique<Setup>(count);
    return *slot;
}

void rescan(benchmark::State& state)
{
    BenchApplication::ensure("NoteStoreRescanBench");
    NoteStore& store = *setup(int(state.range(0))).store;
    for (auto _ : state)
        store.rescan();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(rescan)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void switchTabOfOneMegabyte(benchmark::State& state)
{
    BenchApplication::ensure("NoteStoreRescanBench");
    Setup& fixture = setup(1000);
    QByteArray text;
    while (text.size() < 1024 * 1024)
        text += "A line of a long note, long enough to matter for the load and the snapshot.\n";
    const QString first = fixture.vault.filePath(QStringLiteral("First.md"));
    const QString second = fixture.vault.filePath(QStringLiteral("Second.md"));
    writeFile(first, text);
    writeFile(second, text);
    NoteStore& store = *fixture.store;
    store.tabs().openTab(QUrl::fromLocalFile(first));
    store.tabs().openTab(QUrl::fromLocalFile(second));
    bool toFirst = true;
    for (auto _ : state) {
        store.tabs().switchToTab(QUrl::fromLocalFile(toFirst ? first : second));
        toFirst = !toFirst;
    }
    store.revisionStore().waitForQueuedCaptures();
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(switchTabOfOneMegabyte)->Unit(benchmark::kMillisecond);

} // namespace
