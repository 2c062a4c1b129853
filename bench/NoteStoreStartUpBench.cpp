// The note store's start-up at launch, over a generated vault of 10,000 notes
// with 8 configured file trees, each with a git history repository of its own:
// the time until the store is ready for the views (the first walks landed, the
// restores, the first note loaded and the history back end started), and the
// time until the revision cache of all 8 repositories is loaded in the
// background ("history cache ready"), after which history lists never wait.
#include "BenchApplication.h"
#include "BenchNoteStore.h"

#include "MirelNotesCore/History/GitNoteHistoryBackend.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "BenchSettings.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int noteCount = 10'000;
constexpr int repositoryCount = 8;
constexpr int commitsPerRepository = 25;

// The vault itself, then one tree per area but the last.
QList<FileTreeConfig> fileTrees(const QString& root)
{
    QList<FileTreeConfig> trees;
    for (int i = 0; i < repositoryCount; ++i) {
        const QString treeRoot = i == 0 ? root : root + QStringLiteral("/Area %1").arg(i);
        trees.append(BenchNoteStore::tree(treeRoot, QStringLiteral("bench-%1").arg(i)));
    }
    return trees;
}

// Commits a few versions into every repository, once, so that the cache load
// has real revision lists to read.
void fillHistory(const QString& folder, const QList<FileTreeConfig>& trees)
{
    const auto backend = GitNoteHistoryBackend::create(folder, std::nullopt, UserDefaults::standard(benchSettings()));
    for (const FileTreeConfig& tree : trees) {
        for (int i = 0; i < commitsPerRepository; ++i) {
            const QString key = QStringLiteral("workspaces/%1/Note %2.md").arg(tree.slug).arg(i % 5);
            backend->record(key, QStringLiteral("# Note\n\nVersion %1.\n").arg(i));
        }
    }
}

struct Setup {
    QTemporaryDir vault;
    QTemporaryDir history;
    std::shared_ptr<UserDefaults> defaults = UserDefaults::suite(benchSettings(),
                                                                 QStringLiteral("startup.bench")).defaults;
    AppPreferences prefs{benchSettings(), QStringLiteral("startup.bench.prefs")};
    DocumentRegistry documents;

    Setup()
    {
        // The topic folders spread over the trees' root folders.
        BenchNoteStore::fillVault(vault.path(), noteCount, [](int topic) { return topic % repositoryCount; });
        const QList<FileTreeConfig> trees = fileTrees(vault.path());
        fillHistory(history.path(), trees);
        prefs.setFileTrees(trees);
        prefs.setNoteHistoryRepoPath(history.path());
    }
};

Setup& setup()
{
    BenchApplication::ensure("NoteStoreStartUpBench");
    static Setup instance;
    return instance;
}

void waitForHistoryCache(NoteStore& store, const Setup& data)
{
    const QString note = data.vault.path() + QStringLiteral("/Area 0/Topic 0/Note 0.md");
    BenchNoteStore::waitForHistoryCache(store, note, data.prefs.fileTrees());
}

void BM_StartUpToReadyStore(benchmark::State& state)
{
    Setup& data = setup();
    for (auto _ : state) {
        auto store = std::make_unique<NoteStore>(benchSettings(), *data.defaults, 1, &data.prefs, data.documents);
        store->start();
        BenchNoteStore::waitForFirstWalks(*store);
        state.PauseTiming();
        waitForHistoryCache(*store, data); // so that no load runs into the next start
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToReadyStore)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartUpToHistoryCacheReady(benchmark::State& state)
{
    Setup& data = setup();
    for (auto _ : state) {
        auto store = std::make_unique<NoteStore>(benchSettings(), *data.defaults, 1, &data.prefs, data.documents);
        store->start();
        waitForHistoryCache(*store, data);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToHistoryCacheReady)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
