/*
 * Records and reads note versions in one git repository per workspace and one for orphans, found
 * through file keys. The start checks git and registers repositories; a load then fills the
 * revision cache, which record() extends and the look-ups read. storageLock orders changes to the
 * storage, reposLock guards the repository table and cacheLock the cache. storageLock is taken
 * before the other two, and the wait for the start comes before it. Two further waits, startGroup
 * and cacheGroup, hold callers back until the start and the first load are over.
 */
#include "GitNoteHistoryBackend.h"

#include "GitEnvironment.h"
#include "GitProbe.h"
#include "HistoryLayout.h"
#include "MonorepoMigration.h"
#include "StrictUtf8.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <algorithm>

namespace {

const QString gitCategory = QStringLiteral("git");
constexpr double gitCheckTimeout = 2;
const QString migratedFlagKey = QStringLiteral("noteHistoryMonorepoMigrated");
const QString orphansKeyPrefix = HistoryLayout::orphansFolder;

QString workspaceKeyPrefix(const QString& slug)
{
    return HistoryLayout::workspacesFolder + QLatin1Char('/') + slug;
}

void runInBackground(std::function<void()> task)
{
    QThreadPool::globalInstance()->start(std::move(task));
}

} // namespace

// Checks git and registers the repositories on the caller's thread, and leaves the cache load to
// the shared pool. The back end is usable on return, but cachedRevisions() blocks until that load
// is done.
std::shared_ptr<GitNoteHistoryBackend> GitNoteHistoryBackend::create(const QString& storageURL,
                                                                     const std::optional<QSet<QString>>& knownSlugs,
                                                                     std::shared_ptr<UserDefaults> standardDefaults,
                                                                     const QString& gitPath)
{
    auto backend = std::make_shared<GitNoteHistoryBackend>(ConstructionKey{}, storageURL, knownSlugs,
                                                           std::move(standardDefaults), gitPath);
    const CacheLoad load = backend->start();
    const std::weak_ptr<GitNoteHistoryBackend> weak = backend;
    // The weak pointer lets the back end go away before the pool gets to the task, which then does
    // nothing. Once locked, it keeps the object alive for the whole load.
    runInBackground([weak, load] {
        if (const auto self = weak.lock())
            self->loadCaches(load);
    });
    backend->finishStart();
    return backend;
}

std::shared_ptr<GitNoteHistoryBackend> GitNoteHistoryBackend::startInBackground(
    const QString& storageURL, const std::optional<QSet<QString>>& knownSlugs,
    std::shared_ptr<UserDefaults> standardDefaults, Started started, const QString& gitPath)
{
    auto backend = std::make_shared<GitNoteHistoryBackend>(ConstructionKey{}, storageURL, knownSlugs,
                                                           std::move(standardDefaults), gitPath);
    GitNoteHistoryBackend* self = backend.get();
    // The thread is joined by the destructor, so it may use the back end bare.
    // The caches load on this thread too, not on the shared pool: callers
    // waiting for them (a preview's revisions) may fill every pool thread
    // first, and a load queued behind them would never run.
    backend->starter = std::thread([self, started = std::move(started)] {
        const CacheLoad load = self->start();
        // Runs before finishStart() opens the wait, so the callback gets the flag as its argument
        // and must not call isAvailable() or anything else that waits for the start: this same
        // thread would have to end that wait.
        if (started)
            started(self->available);
        // Comes before the load, so that calls which need no cache can go ahead while the logs are
        // still being read.
        self->finishStart();
        self->loadCaches(load);
    });
    return backend;
}

GitNoteHistoryBackend::GitNoteHistoryBackend(ConstructionKey, const QString& storageURL,
                                             const std::optional<QSet<QString>>& knownSlugs,
                                             std::shared_ptr<UserDefaults> standard, const QString& gitProgram)
    : storagePath(QDir::cleanPath(QFileInfo(storageURL).absoluteFilePath()))
    , known(knownSlugs)
    , standardDefaults(std::move(standard))
    , gitPath(gitProgram)
{
    cacheLoadQueue.setObjectName(QStringLiteral("app.mirelnotes.history.cacheLoad"));
    cacheLoadQueue.setMaxThreadCount(defaultConcurrentCacheLoads);
}

GitNoteHistoryBackend::~GitNoteHistoryBackend()
{
    // Joined first, because the thread uses this object through a bare pointer and may still be
    // registering repositories; the list below is complete only after it has ended.
    if (starter.joinable())
        starter.join();
    for (const RepoPtr& repo : allRepos())
        repo->terminate();
}

// ---- Start-up ----

GitNoteHistoryBackend::CacheLoad GitNoteHistoryBackend::start()
{
    available = verifyGit();
    if (!available) {
        cacheGroup.count_down();
        return CacheLoad::none;
    }
    QDir().mkpath(storagePath);
    // Decided before any repository is registered. In the old layout the table stays empty here,
    // and finalizeMonorepoMigration() fills it later.
    legacyLayout = isLegacyLayout();
    // The old single repository answers until the migration has split it.
    if (legacyLayout)
        return CacheLoad::legacy;
    setupWorkspaceRepos();
    RepoPtr orphans = makeOrphanRepo();
    {
        QMutexLocker locker(&reposLock);
        orphanRepo = std::move(orphans);
    }
    return CacheLoad::workspaces;
}

// After start(), off the caller's thread; a back end without git has opened
// the wait on its caches already.
void GitNoteHistoryBackend::loadCaches(CacheLoad load)
{
    if (load == CacheLoad::none)
        return;
    if (load == CacheLoad::legacy) {
        loadLegacyCache();
        return;
    }
    loadAllRevisionCaches();
    AppLogger::startup(QStringLiteral("history cache ready"));
    // Opened once per start: here, in loadLegacyCache(), or in start() when git is not available.
    // loadAllRevisionCaches() must not do it itself, since the migration calls it a second time.
    cacheGroup.count_down();
}

void GitNoteHistoryBackend::finishStart()
{
    {
        // Setting the flag and looking for a request happen under one lock, as do the test and the
        // request in migrateMonorepoIfNeeded(). A request therefore either sees the start finished
        // or is found here; it cannot fall between the two.
        const std::lock_guard<std::mutex> lock(storageLock);
        startFinished = true;
        if (migrationRequested)
            beginMigrationIfDue();
    }
    startGroup.count_down();
}

void GitNoteHistoryBackend::waitForStart() const
{
    startGroup.wait();
}

bool GitNoteHistoryBackend::isAvailable() const
{
    waitForStart();
    return available;
}

bool GitNoteHistoryBackend::verifyGit() const
{
    // The path has to name a file; a bare program name is not searched for in PATH here.
    if (!QFileInfo(gitPath).isFile())
        return false;
    const GitCommandResult result = GitProbe::run(gitPath, QDir::rootPath(), {QStringLiteral("--version")},
                                                  gitCheckTimeout);
    return result.exitStatus == 0
        && decodeStrictUtf8(result.output).value_or(QString()).startsWith(QLatin1String("git version"));
}

// A ".git" at the storage root is taken for the old single repository only when
// it is verifiably ours and not yet migrated: the user may have pointed the
// history at a folder that is their own repository.
bool GitNoteHistoryBackend::isLegacyLayout() const
{
    if (!QFileInfo::exists(storagePath + QLatin1Char('/') + HistoryLayout::gitFolder))
        return false;
    if (!MonorepoMigration::isOwnLegacyRepository(storagePath, gitPath)) {
        AppLogger::log(QStringLiteral("history folder %1 holds a git repository that is not ours \u2014 left untouched")
                .arg(storagePath), gitCategory, LogEntry::Level::warning);
        return false;
    }
    // A set flag means an earlier migration was complete, so a repository still lying at the root
    // no longer selects the old layout.
    return !standardDefaults->boolean(migratedFlagKey);
}

void GitNoteHistoryBackend::loadLegacyCache()
{
    // This repository object lives for the one load and is not registered. With an empty prefix
    // GitLogParser::fileKey() leaves paths as they are, so the old repository's paths serve as
    // whole file keys.
    GitWorkspaceRepo legacy(QStringLiteral("_monorepo"), storagePath, gitPath, GitEnvironment::gitEnv());
    replaceCache(legacy.loadRevisionCache(QString()));
    cacheGroup.count_down();
}

void GitNoteHistoryBackend::setupWorkspaceRepos()
{
    const QString folder = storagePath + QLatin1Char('/') + HistoryLayout::workspacesFolder;
    QDir().mkpath(folder);
    int skipped = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!QFileInfo::exists(entry.filePath() + QLatin1Char('/') + HistoryLayout::gitFolder))
            continue;
        const QString slug = entry.fileName();
        // Without a set of known slugs every repository found is registered. A skipped one stays
        // on disk, and record() or ensureWorkspaceRepos() can still register it later.
        if (known && !known->contains(slug)) {
            ++skipped;
            continue;
        }
        if (RepoPtr repo = makeWorkspaceRepo(slug)) {
            QMutexLocker locker(&reposLock);
            workspaceRepos[slug] = std::move(repo);
        }
    }
    if (skipped > 0) {
        AppLogger::log(QStringLiteral("setupWorkspaceRepos: skipped %1 stale repos not in fileTrees").arg(skipped),
                       gitCategory, LogEntry::Level::info);
    }
}

// ---- Repositories ----

QList<std::pair<GitNoteHistoryBackend::RepoPtr, QString>> GitNoteHistoryBackend::reposWithKeyPrefixes()
{
    // Hands out shared pointers copied under the lock, so callers can run git without holding it.
    // A repository taken off the table meanwhile lives on until they let go of it.
    QMutexLocker locker(&reposLock);
    QList<std::pair<RepoPtr, QString>> repos;
    for (const auto& [slug, repo] : workspaceRepos)
        repos.append({repo, workspaceKeyPrefix(slug)});
    if (orphanRepo)
        repos.append({orphanRepo, orphansKeyPrefix});
    return repos;
}

QList<GitNoteHistoryBackend::RepoPtr> GitNoteHistoryBackend::allRepos()
{
    QList<RepoPtr> repos;
    for (const auto& [repo, keyPrefix] : reposWithKeyPrefixes())
        repos.append(repo);
    return repos;
}

// Splits a file key into its repository and the path within it. After the workspaces folder,
// "abc/sub/n.md" gives the slug "abc" and the path "sub/n.md"; after the orphans folder, the whole
// rest is the path. An unknown kind, a missing slash or an empty path gives nothing.
std::optional<std::pair<GitNoteHistoryBackend::RepoPtr, QString>>
GitNoteHistoryBackend::repoAndRelPath(const QString& fileKey, bool create)
{
    const qsizetype kindEnd = fileKey.indexOf(QLatin1Char('/'));
    if (kindEnd < 0)
        return std::nullopt;
    const QString kind = fileKey.left(kindEnd);
    const QString rest = fileKey.mid(kindEnd + 1);
    if (kind == HistoryLayout::orphansFolder) {
        QMutexLocker locker(&reposLock);
        if (!orphanRepo || rest.isEmpty())
            return std::nullopt;
        return std::pair{orphanRepo, rest};
    }
    if (kind != HistoryLayout::workspacesFolder)
        return std::nullopt;
    const qsizetype slugEnd = rest.indexOf(QLatin1Char('/'));
    if (slugEnd < 0 || slugEnd + 1 == rest.size())
        return std::nullopt;
    const QString slug = rest.left(slugEnd);
    const QString relPath = rest.mid(slugEnd + 1);
    // Held from the look-up to the insertion, so that two callers cannot register two objects for
    // the same slug.
    QMutexLocker locker(&reposLock);
    if (const auto found = workspaceRepos.find(slug); found != workspaceRepos.end())
        return std::pair{found->second, relPath};
    if (!create)
        return std::nullopt;
    RepoPtr repo = makeWorkspaceRepo(slug);
    if (!repo)
        return std::nullopt;
    workspaceRepos[slug] = repo;
    return std::pair{repo, relPath};
}

GitNoteHistoryBackend::RepoPtr GitNoteHistoryBackend::makeWorkspaceRepo(const QString& slug)
{
    // The slug comes from a key or a tree and becomes part of a path, so HistoryLayout decides
    // whether it may name a folder. Callers have to expect a null pointer when it refuses.
    const std::optional<QString> folder = HistoryLayout::workspaceFolder(storagePath, slug);
    if (!folder) {
        AppLogger::log(QStringLiteral("refused workspace slug \"%1\"").arg(slug),
                       gitCategory, LogEntry::Level::warning);
        return nullptr;
    }
    return std::make_shared<GitWorkspaceRepo>(slug, *folder, gitPath, GitEnvironment::gitEnv());
}

GitNoteHistoryBackend::RepoPtr GitNoteHistoryBackend::makeOrphanRepo() const
{
    return std::make_shared<GitWorkspaceRepo>(HistoryLayout::orphansFolder,
                                              storagePath + QLatin1Char('/') + HistoryLayout::orphansFolder, gitPath,
                                              GitEnvironment::gitEnv());
}

// The mutex alone would not do: between the request for a migration and the start of its task it
// is free. Waiting on the flag gives the mutex up, so the migration can take it and run first.
std::unique_lock<std::mutex> GitNoteHistoryBackend::lockStorage()
{
    std::unique_lock<std::mutex> lock(storageLock);
    migrationFinished.wait(lock, [this] { return !migrationPending; });
    return lock;
}

// ---- Recording and reading ----

void GitNoteHistoryBackend::record(const QString& fileKey, const QString& content)
{
    if (!isAvailable())
        return;
    const std::unique_lock<std::mutex> lock = lockStorage();
    QElapsedTimer timer;
    timer.start();
    // The first record for a slug without a repository registers one; reads pass false here, so
    // looking at a note does not add to the table.
    const auto found = repoAndRelPath(fileKey, true);
    if (!found)
        return;
    const auto& [repo, relPath] = *found;
    const QString fileName = relPath.section(QLatin1Char('/'), -1);
    const bool committed = repo->record(relPath, content);
    const qint64 milliseconds = timer.elapsed();
    if (!committed) {
        AppLogger::log(QStringLiteral("no change \u2014 skipped %1 (%2ms)").arg(fileName).arg(milliseconds),
                       gitCategory, LogEntry::Level::info);
        return;
    }
    AppLogger::log(QStringLiteral("committed %1 (%2ms)").arg(fileName).arg(milliseconds),
                   gitCategory, LogEntry::Level::success);
    // Still under the storage lock, and it waits there for the first cache load. That load must
    // therefore not take the storage lock, or the two would wait for each other.
    updateCacheAfterCommit(fileKey, *repo, relPath);
}

// Waits for the start-up load first: its wholesale replacement would otherwise
// drop a revision added before it. The load may already have read the new
// commit, so it is added only when not at the front yet.
void GitNoteHistoryBackend::updateCacheAfterCommit(const QString& fileKey, GitWorkspaceRepo& repo,
                                                   const QString& relPath)
{
    const std::optional<NoteRevision> latest = repo.fetchLatestRevision(relPath, fileKey);
    if (!latest)
        return;
    cacheGroup.wait();
    QMutexLocker locker(&cacheLock);
    QList<NoteRevision>& list = revisionCache[fileKey];
    // Going to the front keeps the list newest first, which seedCandidates() relies on when it
    // takes the first entry.
    if (list.isEmpty() || list.first().id != latest->id)
        list.prepend(*latest);
}

QList<NoteRevision> GitNoteHistoryBackend::revisions(const QString& fileKey)
{
    if (!isAvailable())
        return {};
    return cachedRevisions(fileKey);
}

QList<NoteRevision> GitNoteHistoryBackend::cachedRevisions(const QString& fileKey)
{
    // Blocks until the first load is over, so an empty list means that no revision is known, not
    // that loading is still going on. The list is returned by value and stays valid after the lock
    // is released.
    cacheGroup.wait();
    QMutexLocker locker(&cacheLock);
    return revisionCache.value(fileKey);
}

std::optional<QString> GitNoteHistoryBackend::content(const QString& fileKey, const NoteRevision& revision)
{
    if (!isAvailable())
        return std::nullopt;
    QElapsedTimer timer;
    timer.start();
    // Takes no storage lock, so a read does not queue behind a record or a migration. A key
    // without a registered repository gives nothing and logs nothing; the warning below is for a
    // repository that could not supply the text.
    const auto found = repoAndRelPath(fileKey, false);
    if (!found)
        return std::nullopt;
    std::optional<QString> text = found->first->content(found->second, revision);
    if (!text)
        AppLogger::log(QStringLiteral("content miss %1ms %2").arg(timer.elapsed()).arg(fileKey),
                       gitCategory, LogEntry::Level::warning);
    return text;
}

// ---- Revision cache loading ----

void GitNoteHistoryBackend::loadAllRevisionCaches()
{
    // Reads the log of every registered repository, one job each, on a queue of limited width. The
    // jobs merge into one local table, which is sorted and then swapped in as a whole. Readers
    // keep the previous cache until then.
    const QList<std::pair<RepoPtr, QString>> repos = reposWithKeyPrefixes();
    // With no repositories the cache is left as it is, not emptied.
    if (repos.isEmpty())
        return;
    QElapsedTimer timer;
    timer.start();
    AppLogger::log(QStringLiteral("cache load: start \u2014 %1 repos, concurrency=%2").arg(repos.size()).arg(maxConcurrentCacheLoads()),
                   gitCategory, LogEntry::Level::info);
    QMutex mergeLock;
    RevisionCache merged;
    std::latch loaded(repos.size());
    for (const auto& [repo, keyPrefix] : repos) {
        // The jobs use locals of this function by reference, and the wait below keeps those alive.
        // Counting down has to stay the last thing a job does with them. The repository and prefix
        // are copied, as the loop variables end with each round.
        cacheLoadQueue.start([&, repo = repo, keyPrefix = keyPrefix] {
            const RevisionCache cache = repo->loadRevisionCache(keyPrefix);
            {
                QMutexLocker locker(&mergeLock);
                for (auto it = cache.cbegin(); it != cache.cend(); ++it)
                    merged[it.key()].append(it.value());
            }
            loaded.count_down();
        });
    }
    loaded.wait();
    for (QList<NoteRevision>& list : merged) {
        // Newest first. Log dates have whole seconds, so two commits within one second compare
        // equal, and the stable sort leaves them in the order the repository gave them.
        std::stable_sort(list.begin(), list.end(),
                         [](const NoteRevision& a, const NoteRevision& b) { return a.date > b.date; });
    }
    // Counted before the table is moved away; the log line below still needs the number.
    const qsizetype keys = merged.size();
    replaceCache(std::move(merged));
    const QString message =
        QStringLiteral("cache load: complete \u2014 %1ms total, %2 unique files").arg(timer.elapsed()).arg(keys);
    static const QLoggingCategory plainLog("git");
    qCInfo(plainLog).noquote() << message;
    AppLogger::log(message, gitCategory, LogEntry::Level::info);
}

void GitNoteHistoryBackend::replaceCache(RevisionCache cache)
{
    // Replaces everything at once, so a reader sees the old table or the new one, not a mixture.
    // Entries added after the load read its repositories would be lost, so writers wait for the
    // first load, and the migration's reload runs under the storage lock.
    QMutexLocker locker(&cacheLock);
    revisionCache = std::move(cache);
}

int GitNoteHistoryBackend::maxConcurrentCacheLoads() const
{
    return cacheLoadQueue.maxThreadCount();
}

void GitNoteHistoryBackend::setMaxConcurrentCacheLoads(int width)
{
    // Widths below one are raised: 0 and -3 both mean one repository at a time.
    cacheLoadQueue.setMaxThreadCount(std::max(width, 1));
}

// ---- Seeds from other workspaces of the same root folder ----

PathHashFingerprints GitNoteHistoryBackend::pathHashFingerprints(const QString& rootPath)
{
    return {FileTreeConfig::shortRootFingerprint(rootPath), FileTreeConfig::stableRootFingerprint(rootPath)};
}

// Finds the newest text that another workspace of the same root folder holds for this path.
// Candidates come from the cache, and git is asked only for their texts.
std::optional<QString> GitNoteHistoryBackend::latestSeedContent(const QString& relativePath,
                                                                const QString& excludingSlug, const QString& rootPath)
{
    if (!isAvailable())
        return std::nullopt;
    const PathHashFingerprints fingerprints = pathHashFingerprints(rootPath);
    std::map<QString, RepoPtr> repos;
    {
        // Works on a copy of the table, so the git reads below run without the lock. The slugs
        // come from the same copy, so at() finds each candidate even if its repository is deleted
        // meanwhile.
        QMutexLocker locker(&reposLock);
        repos = workspaceRepos;
    }
    if (repos.empty())
        return latestSeedContentFromDisk(relativePath, excludingSlug, fingerprints);
    QStringList slugs;
    for (const auto& [slug, repo] : repos)
        slugs.append(slug);
    const QList<SeedLookup::Candidate> candidates = seedCandidates(slugs, relativePath, excludingSlug, fingerprints);
    return SeedLookup::newestReadableText(candidates, [&](const SeedLookup::Candidate& candidate) {
        return repos.at(candidate.slug)->content(relativePath, candidate.newest);
    });
}

// The newest cached revision of the note in each other workspace whose slug
// carries the root path's fingerprints; the note's own workspace never counts.
QList<SeedLookup::Candidate> GitNoteHistoryBackend::seedCandidates(const QStringList& slugs, const QString& relPath,
                                                                   const QString& excludingSlug,
                                                                   const PathHashFingerprints& fingerprints)
{
    QList<SeedLookup::Candidate> candidates;
    for (const QString& slug : slugs) {
        if (slug == excludingSlug || !SeedLookup::slugMatches(slug, fingerprints))
            continue;
        const QList<NoteRevision> list = cachedRevisions(workspaceKeyPrefix(slug) + QLatin1Char('/') + relPath);
        if (!list.isEmpty())
            candidates.append({slug, list.first()});
    }
    return candidates;
}

// Reads through content(), which finds only registered repositories: with none
// registered (the old single repository being read, or after a reset) this
// finds nothing, and the note's history then simply starts without a seed.
std::optional<QString> GitNoteHistoryBackend::latestSeedContentFromDisk(const QString& relPath,
                                                                        const QString& excludingSlug,
                                                                        const PathHashFingerprints& expectedHashes)
{
    const QDir folder(storagePath + QLatin1Char('/') + HistoryLayout::workspacesFolder);
    // The listing may hold plain files too; a name counts only if its slug matches and the cache
    // has revisions for it.
    const QStringList slugs = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    const QList<SeedLookup::Candidate> candidates = seedCandidates(slugs, relPath, excludingSlug, expectedHashes);
    return SeedLookup::newestReadableText(candidates, [&](const SeedLookup::Candidate& candidate) {
        return content(workspaceKeyPrefix(candidate.slug) + QLatin1Char('/') + relPath, candidate.newest);
    });
}

// ---- Maintenance ----

qint64 GitNoteHistoryBackend::diskUsage()
{
    qint64 total = 0;
    // Walks everything under the storage folder, hidden git data and files not made by the history
    // included. Links are neither followed nor counted, so a 10-byte file and a link to it add up
    // to 10. No lock is held, so the sum may shift while a record is running.
    QDirIterator it(storagePath, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (info.isFile() && !info.isSymLink())
            total += info.size();
    }
    return total;
}

// Removes the history and leaves an empty, usable store. The order matters: wait for the start and
// the first load, stop the children, empty the cache and the table, then delete the folders those
// children worked in. Git need not be available for this.
std::optional<NoteHistoryResetError> GitNoteHistoryBackend::reset()
{
    startGroup.wait(); // before the storage lock, which the start's end takes
    const std::unique_lock<std::mutex> lock = lockStorage();
    cacheGroup.wait(); // a start-up load must not bring back what is removed here
    for (const RepoPtr& repo : allRepos())
        repo->terminate();
    replaceCache({});
    {
        QMutexLocker locker(&reposLock);
        workspaceRepos.clear();
        orphanRepo.reset();
    }
    // On an error the cache and table are already empty and the layout flag is unchanged; a
    // further call tries the removal again.
    if (std::optional<NoteHistoryResetError> error = removeOwnedEntries())
        return error;
    // Without this a later migrateMonorepoIfNeeded() would set out to split a repository that has
    // just been removed.
    legacyLayout = false;
    if (!QDir().mkpath(storagePath))
        return NoteHistoryResetError{QStringLiteral("Cannot create %1").arg(storagePath)};
    if (available) {
        RepoPtr orphans = makeOrphanRepo();
        QMutexLocker locker(&reposLock);
        orphanRepo = std::move(orphans);
    }
    return std::nullopt;
}

// Only what the history itself made: the storage folder may be one the user
// chose, holding files (or a repository) of their own.
std::optional<NoteHistoryResetError> GitNoteHistoryBackend::removeOwnedEntries()
{
    QStringList owned{HistoryLayout::workspacesFolder, HistoryLayout::orphansFolder, HistoryLayout::stagingFolder};
    // Ownership is checked with the help of git, so without git the repository at the root stays
    // where it is.
    if (available && MonorepoMigration::isOwnLegacyRepository(storagePath, gitPath))
        owned.append(HistoryLayout::gitFolder);
    // Stops at the first entry that cannot be removed; those before it are gone by then.
    for (const QString& name : owned) {
        const QString path = storagePath + QLatin1Char('/') + name;
        if (!HistoryLayout::removeEntry(path))
            return NoteHistoryResetError{QStringLiteral("Cannot remove %1").arg(path)};
    }
    return std::nullopt;
}

void GitNoteHistoryBackend::ensureWorkspaceRepos(const QList<FileTreeConfig>& trees)
{
    if (!isAvailable())
        return;
    const std::unique_lock<std::mutex> lock = lockStorage();
    for (const FileTreeConfig& tree : trees) {
        {
            // The table lock may be released between this test and the insertion, because the
            // storage lock is held throughout and, once the start is over, repositories are
            // registered only under it.
            QMutexLocker locker(&reposLock);
            if (workspaceRepos.count(tree.slug) > 0)
                continue;
        }
        if (RepoPtr repo = makeWorkspaceRepo(tree.slug)) {
            QMutexLocker locker(&reposLock);
            workspaceRepos[tree.slug] = std::move(repo);
        }
    }
}

// Forgets a workspace and deletes its folder. It waits for the start but does not ask for git, so
// it works without git too.
void GitNoteHistoryBackend::deleteWorkspaceRepo(const QString& slug)
{
    startGroup.wait(); // before the storage lock, which the start's end takes
    const std::unique_lock<std::mutex> lock = lockStorage();
    // Checked before anything is touched, since this path is deleted at the end.
    const std::optional<QString> folder = HistoryLayout::workspaceFolder(storagePath, slug);
    if (!folder) {
        AppLogger::log(QStringLiteral("refused workspace slug \"%1\"").arg(slug),
                       gitCategory, LogEntry::Level::warning);
        return;
    }
    // Keeps the repository alive past its removal from the table, so that its child is stopped
    // outside the table lock.
    RepoPtr removed;
    {
        QMutexLocker locker(&reposLock);
        if (const auto found = workspaceRepos.find(slug); found != workspaceRepos.end()) {
            removed = found->second;
            workspaceRepos.erase(found);
        }
    }
    if (removed)
        removed->terminate();
    cacheGroup.wait(); // a start-up load must not bring the keys back
    {
        // The closing slash matters: without it, deleting "ab" would also drop the revisions of
        // "abc".
        const QString prefix = workspaceKeyPrefix(slug) + QLatin1Char('/');
        QMutexLocker locker(&cacheLock);
        revisionCache.removeIf([&](const RevisionCache::iterator& it) { return it.key().startsWith(prefix); });
    }
    HistoryLayout::removeEntry(*folder);
    AppLogger::log(QStringLiteral("deleted workspace repo: %1").arg(slug), gitCategory, LogEntry::Level::info);
}

// Takes no storage lock, so it can stop a low-priority child while another call is holding that
// lock. Each process is taken from its repository and asked to end; this does not wait for it to
// do so.
void GitNoteHistoryBackend::terminateLowPriorityProcess()
{
    for (const RepoPtr& repo : allRepos()) {
        if (const std::shared_ptr<ChildProcess> process = repo->takeLowPriorityProcess())
            process->requestTermination();
    }
}


// ---- The old single repository ----

void GitNoteHistoryBackend::migrateMonorepoIfNeeded()
{
    // Takes the mutex directly instead of through lockStorage(), as a request need not wait for a
    // pending migration to finish; beginMigrationIfDue() turns down a second one.
    const std::lock_guard<std::mutex> lock(storageLock);
    if (!startFinished) {
        migrationRequested = true; // begun when the start is over
        return;
    }
    beginMigrationIfDue();
}

// The caller holds the storage lock, which guards the flags tested here.
void GitNoteHistoryBackend::beginMigrationIfDue()
{
    if (!available || !legacyLayout || migrationPending)
        return;
    // Set before the task starts, and before a start in the background lets
    // any call through, so that no record slips in ahead of it.
    migrationPending = true;
    AppLogger::log(QStringLiteral("Starting monorepo \u2192 per-workspace migration"),
                   gitCategory, LogEntry::Level::info);
    // If the back end goes away before the task runs, nothing has been changed and the migrated
    // flag is still unset, so the next start finds the old layout again.
    const std::weak_ptr<GitNoteHistoryBackend> weak = weak_from_this();
    runInBackground([weak] {
        if (const auto self = weak.lock())
            self->performMonorepoMigration();
    });
}

// Holds the storage lock throughout: records, resets and repository changes
// that arrive meanwhile wait and then act on the new tables, so none is lost.
void GitNoteHistoryBackend::performMonorepoMigration()
{
    // Locks the mutex itself: lockStorage() would wait for the pending flag, which is cleared only
    // at the end of this method.
    std::unique_lock<std::mutex> lock(storageLock);
    cacheGroup.wait(); // the old repository's own load has finished with it
    const MonorepoMigration::Outcome outcome = MonorepoMigration(storagePath, gitPath).run();
    // Both flags change only after a complete run. Otherwise the old layout stays in force, and a
    // later request or the next start can begin again.
    if (outcome.complete) {
        standardDefaults->set(migratedFlagKey, true);
        legacyLayout = false;
    }
    // Also done after an incomplete run, so that the workspaces which were created can be used.
    finalizeMonorepoMigration(outcome.createdSlugs);
    if (outcome.complete) {
        AppLogger::log(QStringLiteral("Monorepo migration complete: %1 workspaces").arg(outcome.createdSlugs.size()),
                       gitCategory, LogEntry::Level::info);
    } else {
        AppLogger::log(QStringLiteral("Monorepo migration incomplete \u2014 the old repository is kept for the next start"),
                       gitCategory, LogEntry::Level::warning);
    }
    // Cleared last and under the lock, once the tables and the cache are new; callers woken from
    // lockStorage() then find the finished state.
    migrationPending = false;
    lock.unlock();
    migrationFinished.notify_all();
}

// Registers the new repositories beside any that records or workspace changes
// registered before the migration began, and reloads the whole cache.
void GitNoteHistoryBackend::finalizeMonorepoMigration(const QStringList& createdSlugs)
{
    // The objects are built before the table lock is taken, so look-ups are held up only for the
    // moves.
    std::map<QString, RepoPtr> created;
    for (const QString& slug : createdSlugs) {
        if (RepoPtr repo = makeWorkspaceRepo(slug))
            created[slug] = std::move(repo);
    }
    RepoPtr orphans = makeOrphanRepo();
    {
        QMutexLocker locker(&reposLock);
        // An object already registered under the same slug gives way to the new one; whoever still
        // uses the old object keeps it alive through its own pointer.
        for (auto& [slug, repo] : created)
            workspaceRepos[slug] = std::move(repo);
        orphanRepo = std::move(orphans);
    }
    // Covers the repositories registered earlier as well. The caller holds the storage lock, so no
    // record can add a revision between the reading of the logs and the swap of the cache.
    loadAllRevisionCaches();
}
