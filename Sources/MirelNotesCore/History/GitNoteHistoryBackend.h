#pragma once

#include "GitWorkspaceRepo.h"
#include "NoteHistoryBackend.h"
#include "SeedLookup.h"
#include "SidecarCache.h"

#include "MirelNotesCore/Settings/FileTreeConfig.h"

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <condition_variable>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

class UserDefaults;

// The note history kept in git: one repository per workspace below
// "workspaces"/<slug> of the storage folder, one for notes outside every
// workspace in "orphans", and an in-memory index of every note's revisions
// (the revision cache), filled from all repositories in parallel at start-up
// and kept current after each commit, so that listing a history never waits
// for git.
//
// Locks, taken in this order when nested:
// - `storageLock`: held by everything that creates, fills or removes
//   repositories on disk (records, the migration of the old single repository,
//   reset, ensureWorkspaceRepos, deleteWorkspaceRepo), so none of them sees
//   another half done; a pending migration also makes them wait for its end;
// - `reposLock`: the table of repositories;
// - `cacheLock`: the revision cache.
// Readers of the cache first wait until the start-up load is over (`cacheGroup`).
// The start-up load takes neither `storageLock` nor `reposLock` while it runs
// git, so the waits above cannot close a circle.
class GitNoteHistoryBackend final : public NoteHistoryBackend,
                                    public std::enable_shared_from_this<GitNoteHistoryBackend> {
    struct ConstructionKey {};

public:
    static inline const QString defaultGitPath = QStringLiteral("/usr/bin/git");
    static constexpr int defaultConcurrentCacheLoads = 8;

    // Checks git, prepares the storage folder and starts loading the revision
    // cache in the background. Never fails: without a working git the back end is
    // unavailable and nothing is created on disk. The standard defaults record
    // that the old single repository has been migrated.
    static std::shared_ptr<GitNoteHistoryBackend> create(const QString& storageURL,
                                                         const std::optional<QSet<QString>>& knownSlugs,
                                                         std::shared_ptr<UserDefaults> standardDefaults,
                                                         const QString& gitPath = defaultGitPath);
    // Told, on the thread that starts the back end, whether git works; the
    // start is not over until it returns.
    using Started = std::function<void(bool available)>;
    // What create() does, with the check of git and the storage folder's
    // set-up on a thread of their own: they run git processes, which the
    // window's thread must not wait for at start. Returns at once; every call
    // that needs them (availability, records, reads, repository changes) waits
    // until they are over, and a migration asked for meanwhile starts then.
    static std::shared_ptr<GitNoteHistoryBackend> startInBackground(const QString& storageURL,
                                                                    const std::optional<QSet<QString>>& knownSlugs,
                                                                    std::shared_ptr<UserDefaults> standardDefaults,
                                                                    Started started = {},
                                                                    const QString& gitPath = defaultGitPath);

    GitNoteHistoryBackend(ConstructionKey, const QString& storageURL, const std::optional<QSet<QString>>& knownSlugs,
                          std::shared_ptr<UserDefaults> standardDefaults, const QString& gitPath);
    ~GitNoteHistoryBackend() override;
    GitNoteHistoryBackend(const GitNoteHistoryBackend&) = delete;
    GitNoteHistoryBackend& operator=(const GitNoteHistoryBackend&) = delete;

    QString displayName() const override { return QStringLiteral("Git"); }
    QString storageURL() const override { return storagePath; }
    bool isAvailable() const override;
    // Returns once the start is over.
    void waitForStart() const;

    void record(const QString& fileKey, const QString& content) override;
    QList<NoteRevision> revisions(const QString& fileKey) override;
    std::optional<QString> content(const QString& fileKey, const NoteRevision& revision) override;
    qint64 diskUsage() override;
    std::optional<NoteHistoryResetError> reset() override;
    std::optional<QString> latestSeedContent(const QString& relativePath, const QString& excludingSlug,
                                             const QString& rootPath) override;
    void terminateLowPriorityProcess() override;

    // Creates and registers a repository for every tree whose slug has none.
    void ensureWorkspaceRepos(const QList<FileTreeConfig>& trees);
    // Unregisters and deletes one workspace's repository and its cached revisions.
    void deleteWorkspaceRepo(const QString& slug);

    // How many repositories the cache load reads at once; below 1 is stored as 1.
    int maxConcurrentCacheLoads() const;
    void setMaxConcurrentCacheLoads(int width);

    // Starts splitting the old single repository at the storage root into
    // per-workspace repositories, in the background, when it is due. Returns at once.
    void migrateMonorepoIfNeeded();

    static PathHashFingerprints pathHashFingerprints(const QString& rootPath);

private:
    friend struct GitNoteHistoryBackendTestAccess;
    using RepoPtr = std::shared_ptr<GitWorkspaceRepo>;

    // Which revision caches start() leaves to loadCaches().
    enum class CacheLoad { none, legacy, workspaces };
    CacheLoad start();
    // Loads them, off the caller's thread, and opens the wait on them.
    void loadCaches(CacheLoad load);
    // Ends the start: opens the waits on it and begins a migration asked for meanwhile.
    void finishStart();
    // Starts the migration when it is due; storageLock held.
    void beginMigrationIfDue();
    bool verifyGit() const;
    bool isLegacyLayout() const;
    void loadLegacyCache();
    void setupWorkspaceRepos();
    QList<std::pair<RepoPtr, QString>> reposWithKeyPrefixes();
    QList<RepoPtr> allRepos();
    std::optional<std::pair<RepoPtr, QString>> repoAndRelPath(const QString& fileKey, bool create);
    RepoPtr makeWorkspaceRepo(const QString& slug);
    RepoPtr makeOrphanRepo() const;
    void updateCacheAfterCommit(const QString& fileKey, GitWorkspaceRepo& repo, const QString& relPath);
    void loadAllRevisionCaches();
    void replaceCache(RevisionCache cache);
    QList<NoteRevision> cachedRevisions(const QString& fileKey);
    QList<SeedLookup::Candidate> seedCandidates(const QStringList& slugs, const QString& relPath,
                                                const QString& excludingSlug, const PathHashFingerprints& fingerprints);
    std::optional<QString> latestSeedContentFromDisk(const QString& relPath, const QString& excludingSlug,
                                                     const PathHashFingerprints& expectedHashes);
    std::optional<NoteHistoryResetError> removeOwnedEntries();
    std::unique_lock<std::mutex> lockStorage();
    void performMonorepoMigration();
    void finalizeMonorepoMigration(const QStringList& createdSlugs);

    const QString storagePath;
    const std::optional<QSet<QString>> known;
    const std::shared_ptr<UserDefaults> standardDefaults;
    const QString gitPath;
    bool available = false; // fixed once start() has checked git (startGroup)

    std::mutex storageLock;
    std::condition_variable migrationFinished;
    bool migrationPending = false; // guarded by storageLock
    bool legacyLayout = false;     // the old single repository is in use; guarded by storageLock

    std::map<QString, RepoPtr> workspaceRepos; // guarded by reposLock
    RepoPtr orphanRepo;                        // guarded by reposLock
    QMutex reposLock;

    RevisionCache revisionCache; // guarded by cacheLock
    QMutex cacheLock;

    // Opened once, when the first load of the revision cache is over.
    std::latch cacheGroup{1};
    QThreadPool cacheLoadQueue;
    // Opened once start() is over; `available` and `legacyLayout` are fixed then.
    std::latch startGroup{1};
    bool startFinished = false;      // guarded by storageLock
    bool migrationRequested = false; // guarded by storageLock
    // Runs start() for startInBackground(); joined before anything else goes.
    std::thread starter;
};
