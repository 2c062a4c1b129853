// The history's start-up cache load over eight workspace repositories, at several
// widths, reading every repository's full log (sidecar miss) or its sidecar file
// (hit). The floor is one plain "git log --name-only" of the largest repository,
// timed in the same run. Views wait for this load before they list a history.
#include "MirelNotesCore/History/GitEnvironment.h"
#include "MirelNotesCore/History/GitNoteHistoryBackend.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "BenchSettings.h"
#include "MirelNotesCore/History/GitProbe.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

// Runs the load itself at a chosen width, which the public interface fixes at start-up.
struct GitNoteHistoryBackendTestAccess {
    static void loadAllRevisionCaches(GitNoteHistoryBackend& backend) { backend.loadAllRevisionCaches(); }
    static qsizetype cachedKeys(GitNoteHistoryBackend& backend)
    {
        QMutexLocker locker(&backend.cacheLock);
        return backend.revisionCache.size();
    }
};

namespace {

using Access = GitNoteHistoryBackendTestAccess;

const QString gitPath = GitNoteHistoryBackend::defaultGitPath;
constexpr int repositories = 8;

// `commits` commits on branch main of a new repository, each changing one of 500
// notes, written in one `git fast-import` run.
void importHistory(const QString& repoPath, int commits)
{
    QDir().mkpath(repoPath);
    QProcess::execute(gitPath, {QStringLiteral("-C"), repoPath, QStringLiteral("init"), QStringLiteral("-q"),
                                QStringLiteral("--initial-branch=main")});
    QByteArray stream;
    for (int i = 1; i <= commits; ++i) {
        const QByteArray note = "Notes/note" + QByteArray::number(i % 500) + ".md";
        const QByteArray text = "version " + QByteArray::number(i) + '\n';
        const QByteArray message = "2025-03-01T10:20:30Z \xe2\x80\x94 " + note;
        stream += "commit refs/heads/main\ncommitter MirelNotes <history@mirelnotes.invalid> "
            + QByteArray::number(1'700'000'000 + i) + " +0000\n";
        stream += "data " + QByteArray::number(message.size()) + '\n' + message + '\n';
        stream += "M 100644 inline " + note + "\ndata " + QByteArray::number(text.size()) + '\n' + text + '\n';
    }
    QProcess import;
    import.setWorkingDirectory(repoPath);
    import.start(gitPath, {QStringLiteral("fast-import"), QStringLiteral("--quiet")});
    import.write(stream);
    import.closeWriteChannel();
    import.waitForFinished(-1);
}

struct Storage {
    QTemporaryDir folder;
    std::shared_ptr<GitNoteHistoryBackend> backend;

    QString repo(int index) const { return folder.filePath(QStringLiteral("workspaces/W%1").arg(index)); }
    void removeSidecars() const
    {
        for (int i = 0; i < repositories; ++i)
            QFile::remove(repo(i) + QLatin1Char('/') + GitWorkspaceRepo::sidecarFileName);
    }
};

// Eight repositories sharing `totalCommits`, built once per total.
Storage& storageWith(int totalCommits)
{
    static std::map<int, std::unique_ptr<Storage>> built;
    std::unique_ptr<Storage>& slot = built[totalCommits];
    if (!slot) {
        QLoggingCategory::setFilterRules(QStringLiteral("dev.kmarlo.mirelnotes.*=false\ngit=false"));
        slot = std::make_unique<Storage>();
        for (int i = 0; i < repositories; ++i)
            importHistory(slot->repo(i), totalCommits / repositories);
        slot->backend = GitNoteHistoryBackend::create(slot->folder.path(), std::nullopt, UserDefaults::standard(benchSettings()));
        slot->backend->revisions(QString()); // the start-up load is over
    }
    return *slot;
}

// Args: total commits, width, sidecar hit (1) or miss (0). The "keys" counter
// drops when a repository's log ran past its time-out.
void BM_StartUpCacheLoad(benchmark::State& state)
{
    Storage& storage = storageWith(int(state.range(0)));
    storage.backend->setMaxConcurrentCacheLoads(int(state.range(1)));
    const bool sidecarHit = state.range(2) == 1;
    Access::loadAllRevisionCaches(*storage.backend); // leaves every sidecar written
    for (auto _ : state) {
        if (!sidecarHit) {
            state.PauseTiming();
            storage.removeSidecars();
            state.ResumeTiming();
        }
        Access::loadAllRevisionCaches(*storage.backend);
    }
    state.counters["keys"] = double(Access::cachedKeys(*storage.backend));
}
BENCHMARK(BM_StartUpCacheLoad)
    ->ArgNames({"commits", "width", "sidecarHit"})
    ->ArgsProduct({{10'000, 100'000}, {1, 4, 8}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlainGitLogOfTheLargestRepository(benchmark::State& state)
{
    Storage& storage = storageWith(int(state.range(0)));
    const QStringList args{QStringLiteral("log"), QStringLiteral("--format=COMMIT %H|||%aI|||%s"),
                           QStringLiteral("--name-only")};
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = GitProbe::run(gitPath, storage.repo(0), args, 600).output.size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PlainGitLogOfTheLargestRepository)
    ->ArgName("commits")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
