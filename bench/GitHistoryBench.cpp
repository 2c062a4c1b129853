// Git history plumbing: reading old contents through one long-running
// "cat-file --batch" child against one "git show" process per read, and loading a
// repository's revision cache from the full log, from the sidecar file, and from
// a sidecar brought up to date with the commits made since it was written.
#include "MirelNotesCore/History/GitEnvironment.h"
#include "MirelNotesCore/History/GitLogParser.h"
#include "MirelNotesCore/History/GitWorkspaceRepo.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

namespace {

const QString gitPath = QStringLiteral("/usr/bin/git");

struct BenchRepo {
    QTemporaryDir folder;
    std::unique_ptr<GitWorkspaceRepo> repo;
    QString path() const { return folder.filePath(QStringLiteral("repo")); }
};

std::unique_ptr<BenchRepo> openRepo()
{
    QLoggingCategory::setFilterRules(QStringLiteral("dev.kmarlo.mirelnotes.*=false"));
    auto bench = std::make_unique<BenchRepo>();
    bench->repo = std::make_unique<GitWorkspaceRepo>(QStringLiteral("bench"), bench->path(), gitPath,
                                                     GitEnvironment::gitEnv());
    return bench;
}

// A history of `commits` commits on branch main, each changing one of 1,000 notes,
// written in one `git fast-import` run.
void importHistory(const QString& repoPath, int commits)
{
    QByteArray stream;
    for (int i = 1; i <= commits; ++i) {
        const QByteArray text = "version " + QByteArray::number(i) + " of a note\n";
        const QByteArray message = "2025-03-01T10:20:30Z \xe2\x80\x94 note" + QByteArray::number(i % 1000) + ".md";
        stream += "commit refs/heads/main\n";
        stream += "committer MirelNotes <history@mirelnotes.invalid> " + QByteArray::number(1'700'000'000 + i)
            + " +0000\n";
        stream += "data " + QByteArray::number(message.size()) + '\n' + message + '\n';
        stream += "M 100644 inline Notes/note" + QByteArray::number(i % 1000) + ".md\n";
        stream += "data " + QByteArray::number(text.size()) + '\n' + text + '\n';
    }
    QProcess import;
    import.setWorkingDirectory(repoPath);
    import.start(gitPath, {QStringLiteral("fast-import"), QStringLiteral("--quiet")});
    import.write(stream);
    import.closeWriteChannel();
    import.waitForFinished(-1);
}

void BM_ContentThroughOneCatFileChild(benchmark::State& state)
{
    auto bench = openRepo();
    bench->repo->record(QStringLiteral("Notes/Plan.md"), QStringLiteral("a plan\n").repeated(50));
    const NoteRevision revision = *bench->repo->fetchLatestRevision(QStringLiteral("Notes/Plan.md"), QString());
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(bench->repo->content(QStringLiteral("Notes/Plan.md"), revision));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ContentThroughOneCatFileChild)->Unit(benchmark::kMillisecond);

void BM_ContentThroughOneGitShowPerRead(benchmark::State& state)
{
    auto bench = openRepo();
    bench->repo->record(QStringLiteral("Notes/Plan.md"), QStringLiteral("a plan\n").repeated(50));
    const NoteRevision revision = *bench->repo->fetchLatestRevision(QStringLiteral("Notes/Plan.md"), QString());
    const QStringList args{QStringLiteral("show"), revision.id + QStringLiteral(":Notes/Plan.md")};
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(bench->repo->git(args, {0}, 10));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ContentThroughOneGitShowPerRead)->Unit(benchmark::kMillisecond);

// The sidecar at HEAD from a log given all the time it needs: on a busy machine
// the cache load's own log of 100,000 commits runs out of time and writes none.
void writeSidecarWithoutTimeOut(BenchRepo& bench)
{
    const GitCommandResult log = bench.repo->run(
        {QStringLiteral("log"), QStringLiteral("--format=COMMIT %H|||%aI|||%s"), QStringLiteral("--name-only")}, 600);
    bench.repo->writeSidecar(
        GitLogParser::parseNameOnlyLog(QString::fromUtf8(log.output), QStringLiteral("workspaces/bench")).revisions);
}

// One repository per size, built once for both cache benchmarks.
BenchRepo& historyOf(int commits)
{
    static std::map<int, std::unique_ptr<BenchRepo>> built;
    std::unique_ptr<BenchRepo>& slot = built[commits];
    if (!slot) {
        slot = openRepo();
        importHistory(slot->path(), commits);
    }
    return *slot;
}

// Against the 5 s time-out of the cache load: the "keys" counter drops to 0 when
// the log ran out of time.
void BM_RevisionCacheFullLog(benchmark::State& state)
{
    BenchRepo& bench = historyOf(int(state.range(0)));
    const QString sidecar = bench.path() + QLatin1Char('/') + GitWorkspaceRepo::sidecarFileName;
    qsizetype keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(sidecar);
        state.ResumeTiming();
        keys = bench.repo->loadRevisionCache(QStringLiteral("workspaces/bench")).size();
    }
    state.counters["keys"] = double(keys);
}
BENCHMARK(BM_RevisionCacheFullLog)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_RevisionCacheSidecarHit(benchmark::State& state)
{
    BenchRepo& bench = historyOf(int(state.range(0)));
    writeSidecarWithoutTimeOut(bench);
    qsizetype keys = 0;
    for (auto _ : state)
        keys = bench.repo->loadRevisionCache(QStringLiteral("workspaces/bench")).size();
    state.counters["keys"] = double(keys);
}
BENCHMARK(BM_RevisionCacheSidecarHit)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A repository of `commits` imported commits and `newCommits` recorded ones, with
// the sidecar bytes written before the recorded ones, to put back before each load.
struct StaleSidecar {
    std::unique_ptr<BenchRepo> bench;
    QByteArray bytes;
};

StaleSidecar& staleSidecarOf(int commits, int newCommits)
{
    static std::map<std::pair<int, int>, StaleSidecar> built;
    StaleSidecar& slot = built[{commits, newCommits}];
    if (!slot.bench) {
        slot.bench = openRepo();
        importHistory(slot.bench->path(), commits);
        writeSidecarWithoutTimeOut(*slot.bench);
        QFile sidecar(slot.bench->path() + QLatin1Char('/') + GitWorkspaceRepo::sidecarFileName);
        sidecar.open(QIODevice::ReadOnly);
        slot.bytes = sidecar.readAll();
        for (int i = 1; i <= newCommits; ++i)
            slot.bench->repo->record(QStringLiteral("Notes/note%1.md").arg(i % 1000), QStringLiteral("new %1\n").arg(i));
    }
    return slot;
}

// The start after a session that recorded `newCommits` versions: a full log of the
// repository within the 5 s time-out no more. The "keys" counter drops to 0 when
// the load failed.
void BM_RevisionCacheIncremental(benchmark::State& state)
{
    StaleSidecar& stale = staleSidecarOf(int(state.range(0)), int(state.range(1)));
    const QString sidecarPath = stale.bench->path() + QLatin1Char('/') + GitWorkspaceRepo::sidecarFileName;
    qsizetype keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile sidecar(sidecarPath);
        sidecar.open(QIODevice::WriteOnly | QIODevice::Truncate);
        sidecar.write(stale.bytes);
        sidecar.close();
        state.ResumeTiming();
        keys = stale.bench->repo->loadRevisionCache(QStringLiteral("workspaces/bench")).size();
    }
    state.counters["keys"] = double(keys);
}
BENCHMARK(BM_RevisionCacheIncremental)
    ->ArgsProduct({{10'000, 100'000}, {1, 100}})
    ->ArgNames({"commits", "newCommits"})
    ->Unit(benchmark::kMillisecond);

} // namespace
