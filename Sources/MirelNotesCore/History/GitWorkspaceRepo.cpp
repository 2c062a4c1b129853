/*
 * Keeps one git repository of note files and the revision cache read from it. Recording a note
 * checks its path and the repository's HEAD, writes the file, then adds and commits it. Loading
 * the cache takes the cheapest source that fits: the sidecar as it stands, the sidecar plus the
 * log since it was written, or the full log; the last two refresh the sidecar. Old contents come
 * from one long-lived cat-file process guarded by catFileLock, while processLock guards the
 * low-priority child that terminate() may stop from another thread.
 */
#include "GitWorkspaceRepo.h"

#include "MirelNotesCore/Platform/AtomicFile.h"

#include "GitLogParser.h"
#include "GitProbe.h"
#include "StrictUtf8.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>


namespace {

// Both limits are in seconds. The shorter one covers the logs and ancestry checks of a cache load.
constexpr double commandTimeout = 10;
constexpr double cacheLoadTimeout = 5;

// Nothing means the file could not be opened; an empty file gives empty bytes, and
// ensureExcludeLine() treats the two differently.
std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    return !AtomicFile::write(path, bytes);
}

// Trimming removes the newline git puts after a hash or a reference. Bytes that are not valid
// UTF-8 count as unreadable.
std::optional<QString> readTrimmedText(const QString& path)
{
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    const std::optional<QString> text = decodeStrictUtf8(*bytes);
    return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
}

// Takes full lower-case hashes only. Abbreviations, upper case and names such as "HEAD" fail, and
// so does text starting with "-", which git could read as an option.
bool isCommitHash(const QString& text)
{
    if (text.size() != 40 && text.size() != 64) // SHA-1 or SHA-256 repositories
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

// A reference name from HEAD must stay inside ".git/refs": a damaged HEAD must
// not make us read files elsewhere.
bool isBranchReference(const QString& name)
{
    return name.startsWith(QLatin1String("refs/")) && !name.split(QLatin1Char('/')).contains(QLatin1String(".."));
}

// Lines "<hash> <reference>" of ".git/packed-refs"; "#" starts the header, "^"
// the peeled commit of the tag above.
std::optional<QString> packedReference(const QByteArray& packed, const QString& name)
{
    const QByteArray wanted = name.toUtf8();
    for (const QByteArray& line : packed.split('\n')) {
        // In a line of a 40-digit hash and "refs/heads/main" the blank is at 40, so the first 40
        // characters are the hash and the name starts at 41. Lines without a blank give -1 and are
        // passed over.
        const qsizetype blank = line.indexOf(' ');
        if (blank > 0 && !line.startsWith('#') && !line.startsWith('^') && line.mid(blank + 1).trimmed() == wanted)
            return QString::fromLatin1(line.first(blank));
    }
    return std::nullopt;
}

// Plain components only: no empty ones, no "." or "..", nothing named ".git", and
// not the sidecar, which git ignores and we must not overwrite.
bool isRecordablePath(const QString& relPath)
{
    if (relPath.isEmpty() || relPath.startsWith(QLatin1Char('/')) || relPath.contains(QChar(0))
        || relPath == GitWorkspaceRepo::sidecarFileName)
        return false;
    const QStringList parts = relPath.split(QLatin1Char('/'));
    // Splitting "a//b" gives an empty middle part and "a/" an empty last one, so both are refused.
    return std::none_of(parts.begin(), parts.end(), [](const QString& part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")
            || part == QLatin1String(".git");
    });
}

// Keeps git from walking up into an enclosing repository (a git-managed home
// folder, say) when this folder's ".git" has gone.
QMap<QString, QString> withCeiling(QMap<QString, QString> env, const QString& repoPath)
{
    // Git does not look for a repository in a ceiling folder or above it. For "/h/ws/a" the
    // ceiling is "/h/ws", so only "/h/ws/a" itself is tried.
    env.insert(QStringLiteral("GIT_CEILING_DIRECTORIES"), QFileInfo(repoPath).absolutePath());
    return env;
}

} // namespace

// `env` is built from `repoPath`, and members are initialised in the order of their declaration,
// so `repoPath` must stay declared before `env`.
GitWorkspaceRepo::GitWorkspaceRepo(const QString& slug, const QString& repoURL, const QString& gitProgram,
                                   const QMap<QString, QString>& environment)
    : repoSlug(slug)
    , repoPath(QDir::cleanPath(QFileInfo(repoURL).absoluteFilePath()))
    , gitPath(gitProgram)
    , env(withCeiling(environment, repoPath))
{
    prepareRepository();
}

// Runs at each construction. An existing repository keeps its branch and configuration; only the
// exclude line is brought up to date.
void GitWorkspaceRepo::prepareRepository()
{
    QDir().mkpath(repoPath);
    const QFileInfo gitFolder(repoPath + QStringLiteral("/.git"));
    if (gitFolder.isSymLink() || (gitFolder.exists() && !gitFolder.isDir()))
        return; // leads elsewhere: nothing is written through it
    if (!gitFolder.exists()) {
        // "main" is also the branch to which admitsCommit() resets a damaged HEAD, so the two
        // names must agree.
        git({QStringLiteral("init"), QStringLiteral("--initial-branch=main")}, {0}, commandTimeout);
        // The address is more than the committer's identity: isOwnRepository() later recognises
        // our repositories by it.
        git({QStringLiteral("config"), QStringLiteral("user.email"), authorEmail}, {0}, commandTimeout);
        git({QStringLiteral("config"), QStringLiteral("user.name"), authorName}, {0}, commandTimeout);
    }
    QDir().mkpath(repoPath + QStringLiteral("/.git/info"));
    ensureExcludeLine();
}

void GitWorkspaceRepo::ensureExcludeLine() const
{
    // Compared and extended as bytes, so lines that are not UTF-8 survive.
    const QString path = repoPath + QStringLiteral("/.git/info/exclude");
    const QByteArray name = sidecarFileName.toUtf8();
    const std::optional<QByteArray> old = readFile(path);
    // The name anywhere in the file counts as present, so repeated calls add nothing. The newline
    // put before it keeps it off an unfinished last line; at worst it leaves a blank line, which
    // git ignores.
    if (!old)
        writeAtomically(path, name + '\n');
    else if (!old->contains(name))
        writeAtomically(path, *old + '\n' + name + '\n');
}

// Runs one git command in the repository folder and blocks until it ends or `timeout` seconds
// pass. No exit status means that it did not start, could not be read or was stopped for time.
GitCommandResult GitWorkspaceRepo::run(const QStringList& args, double timeout, bool isLowPriority)
{
    const std::shared_ptr<ChildProcess> child = ChildProcess::start({gitPath, args, repoPath, env});
    if (!child)
        return {};
    // Registered before collect() blocks, because only then can terminate(), called from another
    // thread, reach the child while it runs.
    if (isLowPriority) {
        QMutexLocker locker(&processLock);
        lowPriorityProcess = child;
    }
    const GitCommandResult result = GitProbe::collect(child, timeout);
    if (isLowPriority)
        clearLowPriorityProcess(child);
    if (result.timedOut) {
        const QString name = args.isEmpty() ? QStringLiteral("?") : args.first();
        log(QStringLiteral("git %1 timed out after %2s").arg(name).arg(qint64(timeout)), LogEntry::Level::warning);
    }
    return result;
}

// Folds every failure into an empty string: no start, time-out, an exit code outside
// `allowedExitCodes`, or output that is not UTF-8. A caller that must tell these from a successful
// empty answer has to use run(). With `returnExitCode` the result is the code as text, such as
// "1", and `allowedExitCodes` is not looked at.
QString GitWorkspaceRepo::git(const QStringList& args, const QSet<int>& allowedExitCodes, double timeout,
                              bool isLowPriority, bool returnExitCode)
{
    const GitCommandResult result = run(args, timeout, isLowPriority);
    if (!result.exitStatus)
        return {};
    if (returnExitCode)
        return QString::number(*result.exitStatus);
    if (!allowedExitCodes.contains(*result.exitStatus))
        return {};
    return decodeStrictUtf8(result.output).value_or(QString());
}

void GitWorkspaceRepo::clearLowPriorityProcess(const std::shared_ptr<ChildProcess>& process)
{
    QMutexLocker locker(&processLock);
    // Another low-priority command may have registered its child meanwhile; the comparison keeps
    // this one's end from dropping that child.
    if (lowPriorityProcess == process)
        lowPriorityProcess.reset();
}

// Hands the child over and empties the slot in one step, so a second caller gets null and the
// termination happens outside the lock.
std::shared_ptr<ChildProcess> GitWorkspaceRepo::takeLowPriorityProcess()
{
    QMutexLocker locker(&processLock);
    return std::exchange(lowPriorityProcess, nullptr);
}

// Returns true only when `git commit` exits with 0. If the text equals the last version and
// nothing else is staged, git finds nothing to commit, exits with 1, and the result is false.
bool GitWorkspaceRepo::record(const QString& relPath, const QString& content)
{
    // A folder of the work tree may have been replaced by a link leading out.
    const std::optional<QString> filePath
        = isRecordablePath(relPath) ? PathGuard::resolveInside(repoPath, relPath) : std::nullopt;
    if (!filePath) {
        log(QStringLiteral("record refused: %1 — path leaves the repository").arg(relPath), LogEntry::Level::warning);
        return false;
    }
    if (!QFileInfo::exists(repoPath + QStringLiteral("/.git"))) {
        log(QStringLiteral("record refused: %1 — no .git in %2").arg(relPath, repoPath), LogEntry::Level::warning);
        return false;
    }
    // Comes before the write, so a refused commit leaves the note's file in the work tree as it
    // was.
    if (!admitsCommit())
        return false;
    QDir().mkpath(QFileInfo(*filePath).absolutePath());
    if (!writeAtomically(*filePath, content.toUtf8())) {
        // Committing now would record the old text (or whatever else is staged) as this version.
        log(QStringLiteral("record failed: %1 — cannot write the file").arg(relPath), LogEntry::Level::warning);
        return false;
    }
    // After "--" a note named "-A" is taken as a path and not as an option.
    git({QStringLiteral("add"), QStringLiteral("--"), relPath}, {0}, commandTimeout);
    // The summary is the UTC time, a dash and the last path component: "work/plan.md" contributes
    // "plan.md".
    const QString message = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QStringLiteral(" \u2014 ")
        + relPath.section(QLatin1Char('/'), -1);
    const QString author = QStringLiteral("--author=%1 <%2>").arg(authorName, authorEmail);
    // Asks for the exit code, because the text git prints does not matter here; that is why the
    // set of allowed codes can be empty.
    return git({QStringLiteral("commit"), QStringLiteral("-m"), message, author}, {}, commandTimeout, false, true)
        == QLatin1String("0");
}

// isDir() follows links, so a link to a folder has to be ruled out separately. A ".git" that is a
// file, as in linked work trees, names a folder elsewhere and fails too.
bool GitWorkspaceRepo::isGitFolderPlain() const
{
    const QFileInfo gitFolder(repoPath + QStringLiteral("/.git"));
    return !gitFolder.isSymLink() && gitFolder.isDir();
}

// `git check-ref-format --branch` alone would take "@{-1}" forms, which name
// another branch, and names with "..", which git rejects only as a ref.
bool GitWorkspaceRepo::isSafeBranchName(const QString& name)
{
    // A leading "-" would reach git as an option in the call below.
    if (name.isEmpty() || name.contains(QStringLiteral("..")) || name.contains(u'@') || name.startsWith(u'-'))
        return false;
    const QString gitDir = repoPath + QStringLiteral("/.git");
    // A commit writes the branch's file and its reflog, so both paths must stay inside ".git".
    for (const QString& file : {QStringLiteral("refs/heads/"), QStringLiteral("logs/refs/heads/")}) {
        if (!PathGuard::isInside(gitDir, gitDir + u'/' + file + name))
            return false;
    }
    return run({QStringLiteral("check-ref-format"), QStringLiteral("--branch"), name}, commandTimeout).exitStatus == 0;
}

// Returns nothing when HEAD can be committed on, otherwise the reason, worded to fit into
// admitsCommit()'s log message. HEAD may hold a bare commit hash or name a branch under
// "refs/heads/".
std::optional<QString> GitWorkspaceRepo::repositoryFault()
{
    if (!isGitFolderPlain())
        return QStringLiteral("its .git is not a folder of its own");
    const QString headPath = repoPath + QStringLiteral("/.git/HEAD");
    const std::optional<QByteArray> bytes = QFileInfo(headPath).isSymLink() ? std::nullopt : readFile(headPath);
    const std::optional<QString> head = bytes ? decodeStrictUtf8(*bytes) : std::nullopt;
    if (head) {
        // Only one final newline is removed, not all white space: "ref: refs/heads/main " with a
        // trailing blank gives the branch "main ", which git rejects as a name.
        const QString line = head->endsWith(u'\n') ? head->chopped(1) : *head;
        const QString branchPrefix = QStringLiteral("ref: refs/heads/");
        if (isCommitHash(line) || (line.startsWith(branchPrefix) && isSafeBranchName(line.mid(branchPrefix.size()))))
            return std::nullopt;
    }
    return QStringLiteral("its repository's HEAD is damaged");
}

bool GitWorkspaceRepo::isOwnRepository()
{
    // Read as a file: with a damaged HEAD git takes the folder for no repository.
    const QString email = git({QStringLiteral("config"), QStringLiteral("--file"), repoPath + QStringLiteral("/.git/config"),
                               QStringLiteral("--get"), QStringLiteral("user.email")},
                              {0}, commandTimeout);
    return email.trimmed() == authorEmail;
}

// Decides whether record() may go on, and mends HEAD where that is allowed. The check is repeated
// for each record because the files can change between two calls.
bool GitWorkspaceRepo::admitsCommit()
{
    const std::optional<QString> fault = repositoryFault();
    if (!fault) {
        faultReported = false;
        return true;
    }
    // A repair needs both: a plain ".git", so the write does not go through a link, and our own
    // address in its configuration, so that somebody else's repository keeps its HEAD.
    const bool repairable = isGitFolderPlain() && isOwnRepository();
    // exchange() returns the old value, so a lasting fault is logged once and not at each record;
    // a later check without a fault arms the message again.
    if (!faultReported.exchange(true)) {
        log(QStringLiteral("History paused for %1: %2%3")
                .arg(repoSlug, *fault, repairable ? QStringLiteral("; set it back to main") : QString()),
            LogEntry::Level::error);
    }
    if (!repairable || !writeAtomically(repoPath + QStringLiteral("/.git/HEAD"), "ref: refs/heads/main\n"))
        return false;
    // Judged afresh after the repair, since the new HEAD must pass the same tests.
    return !repositoryFault();
}

// `keyPrefix` is applied only to logs parsed now. Keys from the sidecar come back as stored, so
// one repository must be loaded with the same prefix each time.
RevisionCache GitWorkspaceRepo::loadRevisionCache(const QString& keyPrefix)
{
    // HEAD is read once, before any log, and every log is pinned to it: a commit
    // landing meanwhile then leaves the sidecar older than HEAD (brought up to date
    // next time) instead of holding a revision it claims not to have seen.
    const std::optional<QString> head = readHEADSHA();
    std::optional<SidecarCache> sidecar = head ? readSidecar(*head) : std::nullopt;
    // An equal hash means that no commit was added since the sidecar was written, so no git
    // process is needed.
    if (sidecar && sidecar->headSHA == *head) {
        log(QStringLiteral("cache: sidecar hit \u2014 %1 files (skipped git log)").arg(sidecar->revisions.size()),
            LogEntry::Level::info);
        return std::move(sidecar->revisions);
    }
    if (sidecar) {
        if (std::optional<RevisionCache> updated = loadNewRevisions(std::move(*sidecar), *head, keyPrefix))
            return std::move(*updated);
    }
    return loadFullLog(head, keyPrefix);
}

// Each commit prints a "COMMIT" line with hash, author date and summary, followed by the paths it
// changed. Without `revisions` git starts from HEAD; a failure or time-out shows as empty output.
GitWorkspaceRepo::TimedLog GitWorkspaceRepo::runNameOnlyLog(const QStringList& revisions)
{
    QStringList args{QStringLiteral("log"), QStringLiteral("--format=COMMIT %H|||%aI|||%s"),
                     QStringLiteral("--name-only")};
    if (!revisions.isEmpty())
        args << revisions << QStringLiteral("--"); // never read as a path
    QElapsedTimer timer;
    timer.start();
    TimedLog timed;
    timed.output = git(args, {0}, cacheLoadTimeout);
    // Read once so that both figures agree: 1,250,400,000 ns become 1250 whole milliseconds for
    // the message and 1.2504 seconds for the log entry's duration.
    const qint64 nanoseconds = timer.nsecsElapsed();
    timed.milliseconds = nanoseconds / 1'000'000;
    timed.seconds = double(nanoseconds) / 1e9;
    return timed;
}

RevisionCache GitWorkspaceRepo::loadFullLog(const std::optional<QString>& head, const QString& keyPrefix)
{
    const TimedLog timed = runNameOnlyLog(head ? QStringList{*head} : QStringList());
    // A repository without commits makes git fail, which also arrives here as empty text.
    // Returning before writeSidecar() keeps an empty result from being stored as the history at
    // this HEAD.
    if (timed.output.trimmed().isEmpty()) {
        log(QStringLiteral("cache: %1ms \u2014 empty repo").arg(timed.milliseconds), LogEntry::Level::info,
            timed.seconds);
        return {};
    }
    GitLogParser::ParsedLog parsed = GitLogParser::parseNameOnlyLog(timed.output, keyPrefix);
    log(QStringLiteral("cache: %1ms \u2014 %2 commits, %3 file-revisions")
            .arg(timed.milliseconds)
            .arg(parsed.commits)
            .arg(parsed.fileRevisions),
        LogEntry::Level::info, timed.seconds);
    if (head)
        writeSidecar(parsed.revisions, *head);
    return parsed.revisions;
}

// A full log of a large repository can outlast its time-out on every start; the
// commits since the sidecar was written are few. Nothing when the sidecar cannot
// be extended or the shorter log fails: the full log then decides.
std::optional<RevisionCache> GitWorkspaceRepo::loadNewRevisions(SidecarCache sidecar, const QString& head,
                                                                const QString& keyPrefix)
{
    // The hash comes from a file and goes into git's arguments, so its form is checked before any
    // command uses it.
    if (!isCommitHash(sidecar.headSHA) || !isLinearDescendant(sidecar.headSHA, head))
        return std::nullopt;
    // "old..new" selects the commits reachable from the new HEAD but not from the old one.
    const TimedLog timed = runNameOnlyLog({sidecar.headSHA + QStringLiteral("..") + head});
    if (timed.output.trimmed().isEmpty())
        return std::nullopt; // the range holds at least one commit, so this failed
    const GitLogParser::ParsedLog parsed = GitLogParser::parseNameOnlyLog(timed.output, keyPrefix);
    for (auto it = parsed.revisions.cbegin(); it != parsed.revisions.cend(); ++it) {
        QList<NoteRevision>& list = sidecar.revisions[it.key()];
        // Logs run from newest to oldest, so the new part goes in front: r5, r4 joined with r3, r1
        // gives r5, r4, r3, r1. A note first recorded in this range starts from the empty list
        // that operator[] creates.
        list = it.value() + list;
    }
    log(QStringLiteral("cache: %1ms \u2014 incremental: %2 commits, %3 file-revisions since %4")
            .arg(timed.milliseconds)
            .arg(parsed.commits)
            .arg(parsed.fileRevisions)
            .arg(sidecar.headSHA.left(8)),
        LogEntry::Level::info, timed.seconds);
    // Stored under the new HEAD, so the next load finds an exact match if nothing is committed
    // before it.
    writeSidecar(sidecar.revisions, head);
    return std::move(sidecar.revisions);
}

// Only along a line of single-parent commits does the log of `ancestor..head` come
// out exactly as the front of the full log: below a merge, git orders the two
// sides by date, so new commits may fall between older ones.
bool GitWorkspaceRepo::isLinearDescendant(const QString& ancestor, const QString& head)
{
    const GitCommandResult descends =
        run({QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), ancestor, head}, cacheLoadTimeout);
    // Git exits with 0 for an ancestor and 1 for none. A missing status, as after a time-out, also
    // differs from 0 and leads to the full log.
    if (descends.exitStatus != 0)
        return false;
    const GitCommandResult merges = run({QStringLiteral("rev-list"), QStringLiteral("--merges"),
                                         QStringLiteral("--max-count=1"), ancestor + QStringLiteral("..") + head,
                                         QStringLiteral("--")},
                                        cacheLoadTimeout);
    // rev-list exits with 0 whether or not it finds a merge, so the empty output is what proves
    // that there is none; one hit would settle it, hence the count of 1.
    return merges.exitStatus == 0 && merges.output.trimmed().isEmpty();
}

// Asks git for the newest commit that touched the path. A path without commits gives empty output
// and therefore no revision.
std::optional<NoteRevision> GitWorkspaceRepo::fetchLatestRevision(const QString& relPath, const QString& fileKey)
{
    const QString output = git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%H|||%aI|||%s"),
                                QStringLiteral("--"), relPath},
                               {0}, commandTimeout);
    const std::optional<GitLogParser::Commit> commit = GitLogParser::parseCommitFields(output.trimmed());
    if (!commit || commit->hash.isEmpty())
        return std::nullopt;
    return NoteRevision{commit->hash, fileKey, commit->date, commit->summary};
}

// Resolves HEAD by reading git's files instead of starting git, which is what makes a sidecar hit
// cheap.
std::optional<QString> GitWorkspaceRepo::readHEADSHA() const
{
    const QString gitDir = repoPath + QStringLiteral("/.git/");
    const std::optional<QString> head = readTrimmedText(gitDir + QStringLiteral("HEAD"));
    if (!head)
        return std::nullopt;
    if (!head->startsWith(QLatin1String("ref: ")))
        return isCommitHash(*head) ? head : std::nullopt;
    // Skips the five characters of "ref: ", so "ref: refs/heads/main" gives "refs/heads/main".
    const QString name = head->mid(5).trimmed();
    if (!isBranchReference(name))
        return std::nullopt;
    // The branch's own file is tried first because it overrides the packed list, where an older
    // hash may remain.
    std::optional<QString> sha = readTrimmedText(gitDir + name);
    if (!sha) {
        // `git gc` and `git pack-refs` move branch heads into the packed list.
        if (const std::optional<QByteArray> packed = readFile(gitDir + QStringLiteral("packed-refs")))
            sha = packedReference(*packed, name);
    }
    // A new branch without commits is in neither place and gives nothing.
    return sha && isCommitHash(*sha) ? sha : std::nullopt;
}

// Takes the sidecar only on an exact HEAD match and, unlike loadRevisionCache(), neither extends
// it nor falls back to a log.
std::optional<RevisionCache> GitWorkspaceRepo::loadSidecar() const
{
    const std::optional<QString> head = readHEADSHA();
    if (!head)
        return std::nullopt;
    std::optional<SidecarCache> sidecar = readSidecar(*head);
    if (!sidecar || sidecar->headSHA != *head)
        return std::nullopt;
    return std::move(sidecar->revisions);
}

// The decoded sidecar, whatever HEAD it was written at; a damaged one and one
// written at another HEAD are logged.
std::optional<SidecarCache> GitWorkspaceRepo::readSidecar(const QString& head) const
{
    const std::optional<QByteArray> bytes = readFile(repoPath + QLatin1Char('/') + sidecarFileName);
    if (!bytes)
        return std::nullopt;
    std::optional<SidecarCache> sidecar = SidecarCache::decode(*bytes);
    if (!sidecar) {
        log(QStringLiteral("sidecar: corrupt \u2014 will rebuild"), LogEntry::Level::info);
        return std::nullopt;
    }
    // A sidecar from another HEAD is still returned, because loadRevisionCache() may extend it;
    // callers must compare `headSHA` before using its revisions as current.
    if (sidecar->headSHA != head) {
        log(QStringLiteral("sidecar: HEAD mismatch (cached=%1, current=%2) \u2014 will rebuild")
                .arg(sidecar->headSHA.left(8), head.left(8)),
            LogEntry::Level::info);
    }
    return sidecar;
}

// Stamps the cache with HEAD as read now, so the caller's cache must already hold the commits up
// to it. Without a readable HEAD nothing is written.
void GitWorkspaceRepo::writeSidecar(const RevisionCache& cache) const
{
    if (const std::optional<QString> head = readHEADSHA())
        writeSidecar(cache, *head);
}

void GitWorkspaceRepo::writeSidecar(const RevisionCache& cache, const QString& headSHA) const
{
    // The result is ignored: the sidecar only saves time, and its revisions can be read from the
    // log again.
    writeAtomically(repoPath + QLatin1Char('/') + sidecarFileName, SidecarCache{headSHA, cache}.encode());
}

std::optional<QString> GitWorkspaceRepo::content(const QString& relPath, const NoteRevision& revision)
{
    BatchCatFile::Result result;
    {
        // One process serves all callers, so the lock spans the start and the whole exchange;
        // otherwise two requests could mix their answers.
        QMutexLocker locker(&catFileLock);
        catFile.ensureRunning(gitPath, repoPath, env);
        // "<hash>:<path>" is git's name for the file as it was in that commit.
        result = catFile.read(revision.id + QLatin1Char(':') + relPath);
    }
    if (result.content)
        return result.content;
    log(QStringLiteral("cat-file miss %1 \u2014 %2").arg(relPath, result.note), LogEntry::Level::warning);
    return std::nullopt;
}

// The two locks are taken one after the other, not nested. A later content() call starts cat-file
// again through ensureRunning().
void GitWorkspaceRepo::terminate()
{
    {
        QMutexLocker locker(&catFileLock);
        catFile.terminate();
    }
    // Only asks the child to stop; the thread blocked in run() still collects its exit and clears
    // up.
    if (const std::shared_ptr<ChildProcess> process = takeLowPriorityProcess())
        process->requestTermination();
}

// The slug in front tells apart the messages of several repositories logged under "git".
// `duration` is in seconds.
void GitWorkspaceRepo::log(const QString& message, LogEntry::Level level, std::optional<double> duration) const
{
    AppLogger::log(QLatin1Char('[') + repoSlug + QStringLiteral("] ") + message, QStringLiteral("git"), level,
                   std::nullopt, duration);
}
