/*
 * Walks folder trees on a pool thread and hands their nodes to a callback on the rescanner's own
 * thread. Each request gets a rising generation number, noted per cleaned root, and one pool task
 * that walks its trees in turn. The task queues finish(), which leaves out trees a newer request
 * has already delivered, applies the rest and then logs the slow walks. The generation maps have
 * no lock, so rescan() belongs on the rescanner's thread; the two sides share only the Lifetime
 * block.
 */
#include "FileTreeRescanner.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QDir>
#include <QThreadPool>

#include <mutex>

// Shared with the scans in flight: they ask it before each scan and hand their
// result back only while the rescanner lives. The lock keeps a result from
// being posted while the rescanner is being destroyed. The rescanner's end
// also stops the scans still listing, so that the quit, which waits on the
// thread pool, does not wait for a large tree's walk.
struct FileTreeRescanner::Lifetime {
    std::mutex mutex;
    FileTreeRescanner* owner = nullptr;
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);

    // The answer may be out of date once the lock is released: good enough to skip a walk, but
    // posting a result checks the owner again under the lock.
    bool isAlive()
    {
        std::lock_guard lock(mutex);
        return owner != nullptr;
    }
};

namespace {

std::chrono::nanoseconds steadyNow()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

QString treeName(const FileTreeConfig& config)
{
    if (config.label)
        return *config.label;
    return QDir(QDir::cleanPath(config.rootPath)).dirName();
}

void logSlowScans(const QList<FreshTreeScan>& scans)
{
    const double threshold = std::chrono::duration<double>(FileTreeRescanner::logThreshold).count();
    for (const FreshTreeScan& scan : scans) {
        if (scan.elapsed <= threshold)
            continue;
        const qint64 milliseconds = qint64(scan.elapsed * 1000);
        AppLogger::log(QStringLiteral("rescanFileTree: %1ms — %2").arg(milliseconds).arg(treeName(scan.config)),
                       QStringLiteral("fileIO"), LogEntry::Level::info, std::nullopt, scan.elapsed);
    }
}

// A tree's nodes. The vault's own tree also gives the vault's tree and image
// index, from the same walk. A root that is no absolute path names no folder.
QList<FileNode> scanTree(const DirectoryScanner& scanner, const FileTreeConfig& tree, const QString& vaultPath,
                         FileTreeRescanner::Result& result)
{
    if (!QDir::isAbsolutePath(tree.rootPath))
        return {};
    if (QDir::cleanPath(tree.rootPath) != vaultPath)
        return scanner.scan(fileUrl(tree.rootPath));
    std::optional<DirectoryScanner::FolderScan> scan = scanner.scanWithImages(fileUrl(tree.rootPath));
    // A failed walk gives an empty vault tree but no image index, so the receiver can tell it from
    // an empty vault. The nodes are copied out before the images are moved.
    result.vaultTree = scan ? scan->nodes : QList<FileNode>();
    result.vaultImages = scan ? std::optional(std::move(scan->images)) : std::nullopt;
    return *result.vaultTree;
}

} // namespace

// The clock is called from the pool thread, so one passed in must be callable there; an empty one
// falls back to the steady clock.
FileTreeRescanner::FileTreeRescanner(Apply apply, Clock clock, QObject* parent)
    : QObject(parent)
    , m_apply(std::move(apply))
    , m_clock(clock ? std::move(clock) : Clock(steadyNow))
    , m_lifetime(std::make_shared<Lifetime>())
{
    m_lifetime->owner = this;
}

FileTreeRescanner::~FileTreeRescanner()
{
    stop();
}

void FileTreeRescanner::stop()
{
    // Set before the lock is taken, so a walk under way can end early. Once the owner is cleared
    // nothing more is posted, and nothing sets it again: stopping is final, and stopping twice
    // does no harm.
    m_lifetime->stopped->store(true);
    std::lock_guard lock(m_lifetime->mutex);
    m_lifetime->owner = nullptr;
}

QList<FileTreeConfig> FileTreeRescanner::affectedTrees(const QList<FileTreeConfig>& trees,
                                                       const QStringList& changedPaths)
{
    // No paths means the change is not pinned down, so every tree counts as affected.
    if (changedPaths.isEmpty())
        return trees;
    QList<FileTreeConfig> affected;
    for (const FileTreeConfig& tree : trees) {
        const bool touched = std::any_of(changedPaths.cbegin(), changedPaths.cend(), [&tree](const QString& path) {
            // Compared as plain text: the changed paths must be written in the same form as the
            // root.
            return path.startsWith(tree.rootPath);
        });
        if (touched)
            affected.append(tree);
    }
    return affected;
}

void FileTreeRescanner::rescan(const QList<FileTreeConfig>& trees, const QString& vaultPath,
                               const std::optional<FolderScanSettings>& settings)
{
    const std::shared_ptr<Lifetime> lifetime = m_lifetime;
    const Clock clock = m_clock;
    const quint64 generation = ++m_generation;
    for (const FileTreeConfig& tree : trees)
        m_startedGeneration.insert(QDir::cleanPath(tree.rootPath), generation);
    // The task holds copies and the shared Lifetime, not the rescanner itself, which may be gone
    // before the task runs.
    QThreadPool::globalInstance()->start([trees, vaultPath = QDir::cleanPath(vaultPath), settings, lifetime, clock,
                                          generation] {
        Result result;
        const DirectoryScanner scanner(settings, lifetime->stopped);
        for (const FileTreeConfig& tree : trees) {
            if (!lifetime->isAlive())
                return;
            const std::chrono::nanoseconds start = clock();
            QList<FileNode> nodes = scanTree(scanner, tree, vaultPath, result);
            const double elapsed = std::chrono::duration<double>(clock() - start).count();
            result.scans.append({tree, std::move(nodes), elapsed});
        }
        // Held across the post, so the owner cannot go between the check and the call. The queued
        // call runs finish() on the owner's thread.
        std::lock_guard lock(lifetime->mutex);
        if (FileTreeRescanner* owner = lifetime->owner) {
            QMetaObject::invokeMethod(
                owner, [owner, result = std::move(result), generation, vaultPath] { owner->finish(result, generation, vaultPath); },
                Qt::QueuedConnection);
        }
    });
}

bool FileTreeRescanner::isWalking(const QString& root) const
{
    // A root never requested reads 0 on both sides and is not walking. The root must be given
    // cleaned, as the maps are keyed.
    return m_startedGeneration.value(root) > m_appliedGeneration.value(root);
}

std::optional<FileTreeRescanner::Result> FileTreeRescanner::freshPart(const Result& result, quint64 generation,
                                                                      const QString& vaultPath)
{
    Result fresh;
    for (const FreshTreeScan& scan : result.scans) {
        quint64& applied = m_appliedGeneration[QDir::cleanPath(scan.config.rootPath)];
        // If request 5 delivered this root first, request 4 arriving later is skipped here. An
        // equal number passes, so a root listed twice in one request keeps both scans.
        if (applied > generation)
            continue;
        applied = generation;
        fresh.scans.append(scan);
    }
    // Nothing is applied when every tree was outdated; a request that had no trees still reaches
    // the callback, with an empty result.
    if (fresh.scans.isEmpty() && !result.scans.isEmpty())
        return std::nullopt;
    // The vault's tree and images go along only if this request's scan of the vault root was the
    // one just accepted.
    if (result.vaultTree && m_appliedGeneration.value(vaultPath) == generation) {
        fresh.vaultTree = result.vaultTree;
        fresh.vaultImages = result.vaultImages;
    }
    return fresh;
}

void FileTreeRescanner::finish(const Result& result, quint64 generation, const QString& vaultPath)
{
    const std::optional<Result> fresh = freshPart(result, generation, vaultPath);
    if (!fresh)
        return;
    m_apply(*fresh);
    logSlowScans(fresh->scans);
}
