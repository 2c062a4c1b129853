// The note store's full refresh, run on the GUI thread after every save the
// vault watcher reports, over generated vaults of 1,000, 10,000 and 50,000
// notes with two configured file trees (the vault and a second folder): the
// stall the user feels after each save. Then one tab switch between two 1 MB
// notes: the snapshot, the flush and the load of the note switched to.
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// Timers and queued calls need an application object; the benchmark's own main
// makes none. Settings and snapshots go to Qt's test locations, not the user's.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "NoteStoreRescanBench";
    static char* argv[] = {name, nullptr};
    QStandardPaths::setTestModeEnabled(true);
    QLoggingCategory::setFilterRules(QStringLiteral("dev.kmarlo.mirelnotes.*.info=false")); // a line per rescan
    static QCoreApplication app(argc, argv);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// `count` notes, forty to a folder, folders ten to a parent folder.
void fillVault(const QString& root, int count)
{
    for (int i = 0; i < count; ++i) {
        const int folder = i / 40;
        const QString path = root + QStringLiteral("/Area %1/Topic %2").arg(folder / 10).arg(folder);
        if (i % 40 == 0)
            QDir().mkpath(path);
        writeFile(path + QStringLiteral("/Note %1.md").arg(i), QByteArrayLiteral("# Note\n\nText.\n"));
    }
}

FileTreeConfig tree(const QString& root)
{
    FileTreeConfig config;
    config.id = QUuid::createUuid();
    config.rootPath = root;
    config.slug = QStringLiteral("bench");
    return config;
}

// A store over a vault of `count` notes and a second tree of 1,000, made on
// first use and kept for the whole run.
struct Setup {
    QTemporaryDir vault;
    QTemporaryDir work;
    std::shared_ptr<UserDefaults> defaults = UserDefaults::suite(QStringLiteral("rescan.bench")).defaults;
    AppPreferences prefs{QStringLiteral("rescan.bench.prefs")};
    std::unique_ptr<NoteStore> store;

    explicit Setup(int count)
    {
        fillVault(vault.path(), count);
        fillVault(work.path(), 1000);
        prefs.setFileTrees({tree(vault.path()), tree(work.path())});
        store = std::make_unique<NoteStore>(*defaults, 0, &prefs);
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
    ensureApplication();
    NoteStore& store = *setup(int(state.range(0))).store;
    for (auto _ : state)
        store.rescan();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(rescan)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void switchTabOfOneMegabyte(benchmark::State& state)
{
    ensureApplication();
    Setup& fixture = setup(1000);
    QByteArray text;
    while (text.size() < 1024 * 1024)
        text += "A line of a long note, long enough to matter for the load and the snapshot.\n";
    const QString first = fixture.vault.filePath(QStringLiteral("First.md"));
    const QString second = fixture.vault.filePath(QStringLiteral("Second.md"));
    writeFile(first, text);
    writeFile(second, text);
    NoteStore& store = *fixture.store;
    store.openTab(QUrl::fromLocalFile(first));
    store.openTab(QUrl::fromLocalFile(second));
    bool toFirst = true;
    for (auto _ : state) {
        store.switchToTab(QUrl::fromLocalFile(toFirst ? first : second));
        toFirst = !toFirst;
    }
    store.revisionStore().waitForQueuedCaptures();
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(switchTabOfOneMegabyte)->Unit(benchmark::kMillisecond);

} // namespace
