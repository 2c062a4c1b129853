// The memory the application's stores hold for a vault of one-byte notes,
// such as a plug-in page may make in a loop: a note store (trees, sections,
// image index) and a Markdown database (the index the pages query) over
// 10,000 and 50,000 notes, each started and settled, and the resident bytes
// they added per note. Each note is a file whatever its size, so a page that
// makes notes costs this much memory for each, however small; the plug-in
// write budget bounds how many it makes a minute.
#include "BenchApplication.h"
#include "BenchNoteStore.h"
#include "BenchSettings.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

// Resident bytes of this process now, after the heap gave back its free pages.
qint64 residentBytes()
{
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4096 : 0;
}

// `count` one-byte notes, a thousand to a folder, as a page making notes in a
// few folders leaves them.
void fillTinyNotes(const QString& root, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/made %1").arg(i / 1000);
        if (i % 1000 == 0)
            QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/w-%1.md").arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
    }
}

void storesHeldPerTinyNote(benchmark::State& state)
{
    BenchApplication::ensure("TinyNotesMemoryBench");
    const int count = int(state.range(0));
    QTemporaryDir vault;
    fillTinyNotes(vault.path(), count);
    const std::shared_ptr<UserDefaults> defaults =
        UserDefaults::suite(benchSettings(), QStringLiteral("tinynotes.bench")).defaults;
    AppPreferences prefs{benchSettings(), QStringLiteral("tinynotes.bench.prefs")};
    prefs.setFileTrees({BenchNoteStore::tree(vault.path(), QStringLiteral("bench"))});
    qint64 added = 0;
    for (auto _ : state) {
        const qint64 before = residentBytes();
        DocumentRegistry documents;
        NoteStore store(benchSettings(), *defaults, 0, &prefs, documents);
        store.start();
        BenchNoteStore::waitForFirstWalks(store);
        MarkdownDB db({QUrl::fromLocalFile(vault.path())}, documents);
        benchmark::DoNotOptimize(db.documents().size());
        added = residentBytes() - before;
    }
    state.counters["heldPerNote"] = double(added) / count;
    state.counters["heldMiB"] = double(added) / (1024 * 1024);
}

} // namespace

BENCHMARK(storesHeldPerTinyNote)->Arg(10000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);
