#include "NoteHistoryStore.h"

#include "MirelNotesCore/Platform/ContentHash.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>

#include <algorithm>
#include <chrono>

namespace {

const QString workspacesPrefix = QStringLiteral("workspaces/");

// "." and ".." resolved, symbolic links left alone.
QString standardizedPath(const QString& path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// The text after the file name's last dot; a name that starts with its only
// dot (".profile") has no extension.
QString pathExtension(const QString& path)
{
    const QString name = path.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.mid(dot + 1) : QString();
}

// The tree whose root holds the path; the longest stored root wins, the
// earlier tree on a tie.
const FileTreeConfig* containingTree(const QString& path, const QList<FileTreeConfig>& fileTrees)
{
    const FileTreeConfig* best = nullptr;
    for (const FileTreeConfig& tree : fileTrees) {
        const QString prefix = tree.rootPath.endsWith(u'/') ? tree.rootPath : tree.rootPath + u'/';
        if (path.startsWith(prefix) && (!best || tree.rootPath.size() > best->rootPath.size()))
            best = &tree;
    }
    return best;
}

QString relativePath(const QString& path, const FileTreeConfig& tree)
{
    return path.mid(tree.rootPath.size() + (tree.rootPath.endsWith(u'/') ? 0 : 1));
}

} // namespace

double NoteHistoryStore::steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

NoteHistoryStore::NoteHistoryStore(std::shared_ptr<UserDefaults> defaults, Clock clockSource, QObject* parent)
    : QObject(parent)
    , standardDefaults(std::move(defaults))
    , clock(std::move(clockSource))
    , lastHash(decodeLastHashes(this->standardDefaults->object(lastHashesKey)))
{
}

NoteHistoryStore::~NoteHistoryStore()
{
    // The hashes of the records run now would otherwise be written by queued
    // calls that die with the store.
    writeQueue.waitUntilIdle();
    const QMap<QString, QString> hashes = [this] {
        std::lock_guard lock(hashMutex);
        return lastHash;
    }();
    if (hashes != decodeLastHashes(standardDefaults->object(lastHashesKey)))
        persistLastHashes(hashes);
}

std::shared_ptr<NoteHistoryBackend> NoteHistoryStore::backend() const
{
    return currentBackend.load();
}

void NoteHistoryStore::setBackend(std::shared_ptr<NoteHistoryBackend> backend)
{
    currentBackend.store(std::move(backend));
    emit backendChanged();
}

bool NoteHistoryStore::isEnabled() const
{
    return enabled.load();
}

void NoteHistoryStore::setEnabled(bool isEnabled)
{
    enabled.store(isEnabled);
}

double NoteHistoryStore::minimumInterval() const
{
    return interval.load();
}

void NoteHistoryStore::setMinimumInterval(double seconds)
{
    interval.store(seconds);
}

void NoteHistoryStore::setOnSeeded(std::function<void(const QString&)> callback)
{
    onSeeded = std::move(callback);
}

bool NoteHistoryStore::record(const QString& path, const QList<FileTreeConfig>& fileTrees, const QString& content,
                              bool bypassInterval)
{
    if (!enabled.load())
        return false;
    std::shared_ptr<NoteHistoryBackend> backend = availableBackend();
    if (!backend)
        return false;
    RecordJob job{path, fileTrees, content, fileKey(path, fileTrees), ContentHash::sha256(content), bypassInterval,
                  std::move(backend)};
    writeQueue.post([this, job = std::move(job)] { decideAndRecord(job); });
    return true;
}

bool NoteHistoryStore::waitForQueuedRecords(QDeadlineTimer deadline)
{
    return writeQueue.waitUntilIdle(deadline);
}

// Runs on the write queue. The hash and the next allowed time are stored before
// the back end records, so a failed commit is not retried by the next save of
// the same text.
void NoteHistoryStore::decideAndRecord(const RecordJob& job)
{
    std::optional<QString> previousHash;
    {
        std::lock_guard lock(hashMutex);
        if (const auto found = lastHash.constFind(job.key); found != lastHash.constEnd())
            previousHash = *found;
    }
    if (previousHash == job.hash)
        return;
    if (!job.bypassInterval && !intervalAllows(job.key))
        return;
    if (!previousHash)
        seed(job);
    const QMap<QString, QString> hashes = storeRecorded(job.key, job.hash);
    job.backend->record(job.key, job.content);
    QMetaObject::invokeMethod(this, [this, hashes] { persistLastHashes(hashes); }, Qt::QueuedConnection);
}

bool NoteHistoryStore::intervalAllows(const QString& key) const
{
    if (interval.load() < 0)
        return false;
    std::lock_guard lock(hashMutex);
    const auto found = nextAllowed.constFind(key);
    return found == nextAllowed.constEnd() || clock() >= *found;
}

// Before a note's first record, its newest text in another workspace of the same
// root folder becomes its first version, so its history starts where the other
// copy's left off.
void NoteHistoryStore::seed(const RecordJob& job)
{
    const std::optional<KeyComponents> components = workspaceKeyComponents(job.key);
    if (!components)
        return;
    const auto tree = std::find_if(job.fileTrees.cbegin(), job.fileTrees.cend(),
                                   [&](const FileTreeConfig& t) { return t.slug == components->slug; });
    if (tree == job.fileTrees.cend())
        return;
    const std::optional<QString> seedText
        = job.backend->latestSeedContent(components->relPath, components->slug, tree->rootPath);
    if (!seedText || ContentHash::sha256(*seedText) == job.hash)
        return;
    job.backend->record(job.key, *seedText);
    QMetaObject::invokeMethod(
        this,
        [this, path = job.path] {
            if (onSeeded)
                onSeeded(path);
        },
        Qt::QueuedConnection);
}

QMap<QString, QString> NoteHistoryStore::storeRecorded(const QString& key, const QString& hash)
{
    const double seconds = interval.load();
    std::lock_guard lock(hashMutex);
    lastHash.insert(key, hash);
    if (seconds >= 0)
        nextAllowed.insert(key, clock() + seconds);
    return lastHash;
}

// GUI thread: the standard defaults get the whole map after every record.
// The map iterates in key order, so each insertion appends to the JSON object
// (inserting 10,000 keys in hash order cost 40 ms in NoteHistoryStoreBench).
// Encoding a map of texts cannot fail.
void NoteHistoryStore::persistLastHashes(const QMap<QString, QString>& hashes)
{
    QJsonObject json;
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it)
        json.insert(it.key(), it.value());
    standardDefaults->set(lastHashesKey, QJsonDocument(json).toJson(QJsonDocument::Compact));
}

std::shared_ptr<NoteHistoryBackend> NoteHistoryStore::availableBackend() const
{
    std::shared_ptr<NoteHistoryBackend> backend = currentBackend.load();
    return backend && backend->isAvailable() ? backend : nullptr;
}

QList<NoteRevision> NoteHistoryStore::revisions(const QString& path, const QList<FileTreeConfig>& fileTrees) const
{
    const std::shared_ptr<NoteHistoryBackend> backend = availableBackend();
    return backend ? backend->revisions(fileKey(path, fileTrees)) : QList<NoteRevision>();
}

std::optional<QString> NoteHistoryStore::content(const QString& path, const QList<FileTreeConfig>& fileTrees,
                                                 const NoteRevision& revision) const
{
    const std::shared_ptr<NoteHistoryBackend> backend = availableBackend();
    return backend ? backend->content(fileKey(path, fileTrees), revision) : std::nullopt;
}

std::optional<QString> NoteHistoryStore::lastRecordedHash(const QString& path,
                                                          const QList<FileTreeConfig>& fileTrees) const
{
    const QString key = fileKey(path, fileTrees);
    std::lock_guard lock(hashMutex);
    const auto found = lastHash.constFind(key);
    return found == lastHash.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

void NoteHistoryStore::cancelLowPriorityOp() const
{
    if (const std::shared_ptr<NoteHistoryBackend> backend = currentBackend.load())
        backend->terminateLowPriorityProcess();
}

QString NoteHistoryStore::fileKey(const QString& path, const QList<FileTreeConfig>& fileTrees)
{
    const QString standardized = standardizedPath(path);
    if (const FileTreeConfig* tree = containingTree(standardized, fileTrees))
        return workspacesPrefix + tree->slug + u'/' + relativePath(standardized, *tree);
    const QString extension = pathExtension(standardized);
    return QStringLiteral("orphans/") + ContentHash::sha256(standardized)
        + (extension.isEmpty() ? QString() : u'.' + extension);
}

std::optional<NoteHistoryStore::KeyComponents> NoteHistoryStore::workspaceKeyComponents(const QString& fileKey)
{
    if (!fileKey.startsWith(workspacesPrefix))
        return std::nullopt;
    const QString rest = fileKey.mid(workspacesPrefix.size());
    const qsizetype slash = rest.indexOf(u'/');
    if (slash <= 0 || slash == rest.size() - 1)
        return std::nullopt;
    return KeyComponents{rest.left(slash), rest.mid(slash + 1)};
}

QMap<QString, QString> NoteHistoryStore::decodeLastHashes(const QVariant& stored)
{
    if (stored.typeId() != QMetaType::QByteArray)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray());
    QMap<QString, QString> hashes;
    const QJsonObject json = document.object();
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        if (!it->isString())
            return {};
        hashes.insert(it.key(), it->toString());
    }
    return hashes;
}
