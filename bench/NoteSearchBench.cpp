// The note store's reads over a generated vault of 10,000 notes of about 5 KB
// in nested folders (50 MB), each measured beside a program doing the same job
// over the same files in the same run:
// - the full-text search for a word in a few notes and for one in none, with
//   `grep -r -i -l` and `rg -i -l` (ripgrep) as peers;
// - the navigator's change scan over 5,000 tracked notes (read, hash, compare),
//   with `sha256sum` over the same files as the peer;
// - the recent-notes list over 10,000 nodes, built and then cached;
// - cold one-line previews of all 10,000 notes.
// Peer figures include starting the process.
#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/Notes/DirectoryScanner.h"
#include "MirelNotesCore/Notes/NotePreviews.h"
#include "MirelNotesCore/Notes/NoteSearch.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/PreviewChangeScanner.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "BenchSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int noteCount = 10'000;
constexpr int trackedCount = 5'000;
constexpr int notesPerFolder = 40;
constexpr int noteBytes = 5'000;
const QString rareWord = QStringLiteral("quokkaphile"); // in one note of a thousand
const QString absentWord = QStringLiteral("zyxwvutsrq");

// Everything the benchmarks share, made once: a private home for the settings
// and data files, an application object for the event loop, and the vault.
struct Fixture {
    QTemporaryDir home;
    QString vault;
    QStringList notePaths;
    std::unique_ptr<QCoreApplication> app;

    Fixture()
    {
        for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, QFile::encodeName(home.path() + u'/' + QString::fromLatin1(variable)));
        static int argc = 1;
        static char name[] = "NoteSearchBench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        vault = home.path() + QStringLiteral("/vault");
        generate();
    }

    void generate()
    {
        std::mt19937 random(7);
        const QStringList words{"plan", "meeting", "draft", "note", "idea", "list", "journal", "review", "budget",
                                "travel", "garden", "recipe", "project", "summary", "question", "answer"};
        for (int i = 0; i < noteCount; ++i) {
            const int folder = i / notesPerFolder;
            const QString path = vault + QStringLiteral("/Area %1/Topic %2/Note %3.md").arg(folder / 10).arg(folder).arg(i);
            QByteArray text = "# Note " + QByteArray::number(i) + "\n\n";
            while (text.size() < noteBytes) {
                text += words.at(random() % words.size()).toUtf8();
                text += random() % 12 == 0 ? "\n" : " ";
            }
            if (i % 1000 == 500)
                text += rareWord.toUtf8();
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(text);
            notePaths.append(path);
        }
    }
};

Fixture& fixture()
{
    static Fixture shared;
    return shared;
}

void runPeer(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(-1))
        throw std::runtime_error("peer failed to run");
}

void BM_PerformSearch(benchmark::State& state, const QString& word)
{
    const QString vault = fixture().vault;
    for (auto _ : state)
        benchmark::DoNotOptimize(NoteSearch::performSearch(word, vault));
}

void BM_GrepSearch(benchmark::State& state, const QString& word)
{
    const QString vault = fixture().vault;
    for (auto _ : state)
        runPeer(QStringLiteral("grep"), {QStringLiteral("-r"), QStringLiteral("-i"), QStringLiteral("-l"), word, vault});
}

void BM_RipgrepSearch(benchmark::State& state, const QString& word)
{
    const QString vault = fixture().vault;
    for (auto _ : state)
        runPeer(QStringLiteral("rg"), {QStringLiteral("-i"), QStringLiteral("-l"), word, vault});
}

// Baselines equal to the files' hashes but for one in a hundred, as after a
// normal day: the scan reads and hashes every file either way.
QHash<QUrl, QString> trackedHashes()
{
    QHash<QUrl, QString> hashes;
    const QStringList& paths = fixture().notePaths;
    for (int i = 0; i < trackedCount; ++i) {
        QFile file(paths.at(i));
        file.open(QIODevice::ReadOnly);
        hashes.insert(fileUrl(paths.at(i)), i % 100 == 0 ? QStringLiteral("stale")
                                                          : PreviewChangeScanner::bytesHash(file.readAll()));
    }
    return hashes;
}

void BM_ScanPreviewChanges(benchmark::State& state)
{
    fixture();
    const QHash<QUrl, QString> hashes = trackedHashes();
    const QList<QUrl> keys = hashes.keys();
    const QSet<QUrl> tracked(keys.cbegin(), keys.cend());
    NoteHistoryStore history(UserDefaults::suite(benchSettings(), QStringLiteral("bench.history")).defaults);
    const QPointer<AppPreferences> noPrefs;
    PreviewChangeScanner scanner(history, noPrefs, [](const QSet<QUrl>&, const QStringList&) {});
    for (auto _ : state) {
        QEventLoop loop;
        scanner.scan({}, tracked, hashes, [&loop] { loop.quit(); });
        loop.exec();
    }
}

void BM_Sha256sum(benchmark::State& state)
{
    const QStringList files = fixture().notePaths.first(trackedCount);
    for (auto _ : state)
        runPeer(QStringLiteral("sha256sum"), files);
}

// A store over the generated vault, its tree scanned once.
NoteStore& store()
{
    fixture();
    static std::shared_ptr<UserDefaults> defaults = UserDefaults::suite(benchSettings(),
                                                                        QStringLiteral("bench.store")).defaults;
    static AppPreferences prefs(benchSettings(), QStringLiteral("bench.prefs"));
    static bool configured = false;
    if (!configured) {
        FileTreeConfig tree;
        tree.id = QUuid::createUuid();
        tree.rootPath = fixture().vault;
        tree.slug = QStringLiteral("bench");
        prefs.setFileTrees({tree});
        prefs.setNavigatorFilesPerWorkspace(20'000);
        configured = true;
    }
    static DocumentRegistry documents;
    static NoteStore shared(benchSettings(), *defaults, 0, &prefs, documents);
    shared.start(); // only the first call starts it
    return shared;
}

void BM_RecentItemsCold(benchmark::State& state)
{
    NoteStore& notes = store();
    for (auto _ : state) {
        state.PauseTiming();
        notes.rescan(); // drops the cached list
        state.ResumeTiming();
        benchmark::DoNotOptimize(notes.recentItems(std::nullopt));
    }
    state.counters["notes"] = double(notes.recentItems(std::nullopt).size());
}

void BM_RecentItemsCached(benchmark::State& state)
{
    NoteStore& notes = store();
    notes.recentItems(std::nullopt);
    for (auto _ : state)
        benchmark::DoNotOptimize(notes.recentItems(std::nullopt));
}

void BM_ColdPreviews(benchmark::State& state)
{
    QList<QUrl> urls;
    for (const QString& path : fixture().notePaths)
        urls.append(fileUrl(path));
    for (auto _ : state) {
        NotePreviews previews;
        for (const QUrl& url : urls)
            benchmark::DoNotOptimize(previews.preview(url));
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_PerformSearch, rare, rareWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GrepSearch, rare, rareWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RipgrepSearch, rare, rareWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PerformSearch, absent, absentWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GrepSearch, absent, absentWord)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RipgrepSearch, absent, absentWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanPreviewChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256sum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentItemsCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecentItemsCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColdPreviews)->Unit(benchmark::kMillisecond);
