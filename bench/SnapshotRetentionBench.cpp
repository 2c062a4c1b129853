// Thinning runs once per run of the application over every note, and a capture
// reads the newest snapshot and rewrites the note's whole manifest. Measured
// here: thinning 1,000 and 10,000 snapshots spread evenly over a year, and one
// capture into a manifest of 10,000 entries. No Debian package offers a peer.
#include "MirelNotesCore/History/RevisionPathMap.h"
#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/History/SnapshotRetention.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

const QDateTime now = QDateTime::fromSecsSinceEpoch(1'775'140'200, Qt::UTC);

QList<Snapshot> spreadOverAYear(int count)
{
    constexpr double year = 365.0 * 86'400;
    const double newest = Snapshot::timestampOf(now);
    QList<Snapshot> list;
    for (int i = 0; i < count; ++i) {
        const double timestamp = newest - year + year * i / (count - 1);
        list.append(Snapshot{QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), timestamp,
                             QString::number(i) + ".md", 1000, "save"});
    }
    return list;
}

void BM_Pruned(benchmark::State& state)
{
    const QList<Snapshot> snapshots = spreadOverAYear(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SnapshotRetention::pruned(snapshots, now));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.section('/', 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void BM_CaptureInto10000EntryManifest(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString base = folder.path() + "/revisions";
    const FileManifest manifest{id, "folder/note.md", spreadOverAYear(10'000)};
    const QString body = QString("A line of a typical note with a few words.\n").repeated(100);
    if (!writeFile(base + "/pathMap.json", RevisionPathMap::encode({{"folder/note.md", id}}))
        || !writeFile(base + '/' + id + "/manifest.json", manifest.encoded())
        || !writeFile(base + '/' + id + "/snapshots/" + manifest.snapshots.constLast().filename, body.toUtf8())) {
        state.SkipWithError("could not lay out the manifest");
        return;
    }
    // One second per capture, so that file names never collide.
    auto seconds = std::make_shared<std::atomic<qint64>>(now.toSecsSinceEpoch() + 60);
    RevisionStore store(base, [seconds] { return QDateTime::fromSecsSinceEpoch((*seconds)++, Qt::UTC); });
    int version = 0;
    for (auto _ : state) {
        store.captureSnapshot(folder.path() + "/vault/folder/note.md", body + QString::number(version++),
                              folder.path() + "/vault", "save");
        store.waitForQueuedCaptures();
    }
}

} // namespace

BENCHMARK(BM_Pruned)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureInto10000EntryManifest)->UseRealTime()->Unit(benchmark::kMillisecond);
