#pragma once

#include "BatchCatFile.h"
#include "NoteRevision.h"
#include "SidecarCache.h"

#include "MirelNotesCore/Platform/ChildProcess.h"
#include "MirelNotesCore/Platform/LogEntry.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

// What one git command gave: its termination status (nothing when it could not
// start or ran out of time), everything it wrote to standard output, and whether
// it timed out. Lets a caller tell a failure from an empty output.
struct GitCommandResult {
    std::optional<int> exitStatus;
    QByteArray output;
    bool timedOut = false;
};

// One git repository of the note history: a folder whose work tree holds the
// recorded versions of notes at their relative paths. Runs short git commands
// synchronously, keeps one batch reader for old contents, and keeps the revision
// cache's sidecar file ".mirel_rev_cache.json" beside the work tree.
//
// Safe to use from several threads: commands of one repository are not
// serialised (git's own lock decides), the batch reader has its own lock.
class GitWorkspaceRepo {
public:
    // Committer and author of every recorded version; ".invalid" is a domain
    // reserved never to exist, so the address can never reach anyone.
    static inline const QString authorName = QStringLiteral("MirelNotes");
    static inline const QString authorEmail = QStringLiteral("history@mirelnotes.invalid");
    static inline const QString sidecarFileName = QStringLiteral(".mirel_rev_cache.json");

    // Creates the folder, and a configured repository in it unless it already
    // holds ".git"; makes sure git ignores the sidecar. Never fails.
    GitWorkspaceRepo(const QString& slug, const QString& repoURL, const QString& gitPath,
                     const QMap<QString, QString>& env);

    GitWorkspaceRepo(const GitWorkspaceRepo&) = delete;
    GitWorkspaceRepo& operator=(const GitWorkspaceRepo&) = delete;

    const QString& slug() const { return repoSlug; }
    const QString& repoURL() const { return repoPath; }

    // Runs git with these arguments in the repository folder. A child that runs
    // past `timeout` seconds is terminated and logged. With `isLowPriority` it
    // occupies the low-priority slot while it runs.
    GitCommandResult run(const QStringList& args, double timeout, bool isLowPriority = false);
    // With `returnExitCode`: the termination status as decimal text. Otherwise the
    // standard output when the status is in `allowedExitCodes` and the output is
    // UTF-8. The empty text for every failure.
    QString git(const QStringList& args, const QSet<int>& allowedExitCodes, double timeout,
                bool isLowPriority = false, bool returnExitCode = false);
    // Empties the low-priority slot if it holds this very process.
    void clearLowPriorityProcess(const std::shared_ptr<ChildProcess>& process);
    // Empties the low-priority slot and hands over what it held.
    std::shared_ptr<ChildProcess> takeLowPriorityProcess();

    // Writes the text as the file at `relPath` and commits it; true only when a
    // commit was made. Refused (and logged) for a path that is absolute, empty or
    // steps out of the work tree, when the folder holds no ".git", and when the
    // file cannot be written. Also refused while the repository is unsafe to
    // move a ref in (repositoryFault()): git follows a symbolic HEAD, a
    // "gitdir:" file and a linked ".git" wherever they lead when it writes the
    // branch and its log. Told once as "History paused for <slug>: …"; in a
    // repository this program made, a damaged HEAD is set back to
    // "ref: refs/heads/main" and the record goes on.
    bool record(const QString& relPath, const QString& content);
    // Why no ref may be moved here, or nothing: ".git" is a link or no folder,
    // or HEAD is neither a commit hash nor "ref: refs/heads/<name>" with a
    // plain branch name whose files stay inside ".git".
    std::optional<QString> repositoryFault();
    // The revision cache of the whole repository, keys made with `keyPrefix`: from
    // the sidecar while HEAD is unchanged; from the sidecar and the log of the
    // commits since, when HEAD only moved forward along one line; else from one
    // full log.
    RevisionCache loadRevisionCache(const QString& keyPrefix);
    // The newest commit that touched `relPath`, stored under `fileKey`.
    std::optional<NoteRevision> fetchLatestRevision(const QString& relPath, const QString& fileKey);
    // The commit HEAD names, read from git's files (the loose reference, else the
    // packed list) without starting git; nothing when it is not a commit hash.
    std::optional<QString> readHEADSHA() const;
    // The sidecar's cache when it exists, decodes and was written at HEAD.
    std::optional<RevisionCache> loadSidecar() const;
    // Stores the cache with the current HEAD; nothing without a HEAD commit.
    void writeSidecar(const RevisionCache& cache) const;

    // The text of `relPath` at the revision's commit; a miss is logged.
    std::optional<QString> content(const QString& relPath, const NoteRevision& revision);
    // Stops the batch reader and the low-priority command.
    void terminate();

private:
    // One run of the whole-repository log format, with how long it took.
    struct TimedLog {
        QString output;
        qint64 milliseconds = 0;
        double seconds = 0;
    };

    void prepareRepository();
    bool isGitFolderPlain() const;
    bool isSafeBranchName(const QString& name);
    // True when the repository may take a commit now, repairing our own.
    bool admitsCommit();
    // Local identity set when this program made the repository.
    bool isOwnRepository();
    TimedLog runNameOnlyLog(const QStringList& revisions);
    RevisionCache loadFullLog(const std::optional<QString>& head, const QString& keyPrefix);
    std::optional<RevisionCache> loadNewRevisions(SidecarCache sidecar, const QString& head, const QString& keyPrefix);
    bool isLinearDescendant(const QString& ancestor, const QString& head);
    std::optional<SidecarCache> readSidecar(const QString& head) const;
    void ensureExcludeLine() const;
    void writeSidecar(const RevisionCache& cache, const QString& headSHA) const;
    void log(const QString& message, LogEntry::Level level, std::optional<double> duration = std::nullopt) const;

    const QString repoSlug;
    const QString repoPath;
    const QString gitPath;
    const QMap<QString, QString> env;

    BatchCatFile catFile;
    QMutex catFileLock; // guards catFile
    std::shared_ptr<ChildProcess> lowPriorityProcess;
    QMutex processLock; // guards lowPriorityProcess only
    std::atomic<bool> faultReported = false;
};
