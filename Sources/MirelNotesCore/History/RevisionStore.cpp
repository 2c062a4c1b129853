/*
 * Keeps timed copies of note texts on disk and gives them back for listing, diffing and restoring.
 * A note's path becomes a key, the path map turns the key into an identifier, and the identifier
 * names the folder with the manifest and snapshot files. Calls about a note compute the key on the
 * caller's thread, then leave the disk work to the queue: captures are posted and forgotten, the
 * rest wait through onQueue. The private helpers expect to run inside such a job already, except
 * for the loading done by the constructor. A snapshot file is written before its manifest entry,
 * and pruning deletes it after.
 */
#include "RevisionStore.h"

#include "RevisionPathMap.h"
#include "SnapshotRetention.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/AppPaths.h"
#include "MirelNotesCore/Platform/AtomicFile.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

// Failed writes, deletions and refused paths are logged under the first category, unreadable or
// damaged data under the second.
const QString savesCategory = QStringLiteral("saves");
const QString fileIOCategory = QStringLiteral("fileIO");
const QString pathMapName = QStringLiteral("pathMap.json");

QString newIdentifier()
{
    // Gives 36 characters without braces, the length isWellFormedUUID demands. Notes and single
    // snapshots both take their identifiers from here.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Identifiers come from a file anyone may edit; only the 8-4-4-4-12 form of
// hexadecimal digits is ever used as a folder name.
bool isWellFormedUUID(const QString& id)
{
    // The length test is needed because fromString also accepts the 38-character form in braces,
    // which would be a different folder name for the same value.
    return id.size() == 36 && !QUuid::fromString(id).isNull();
}

RevisionStoreError fileError(QFileDevice::FileError code, const QString& description)
{
    return RevisionStoreError{RevisionStoreError::fileDomain, int(code), description};
}

// The result is inverted compared with a bool: an empty optional means the bytes were written, a
// filled one carries the error.
std::optional<RevisionStoreError> writeAtomically(const QString& path, const QByteArray& bytes)
{
    const std::optional<AtomicFile::Failure> failure = AtomicFile::write(path, bytes);
    if (!failure)
        return std::nullopt;
    return fileError(failure->code, path + QStringLiteral(": ") + failure->reason);
}

// For writes whose failure is logged here; true means written, the opposite sense of
// writeAtomically's optional.
bool writeLogged(const QString& path, const QByteArray& bytes)
{
    const std::optional<RevisionStoreError> error = writeAtomically(path, bytes);
    if (error)
        AppLogger::log(QStringLiteral("Revision store: could not write ") + error->description,
                       savesCategory, LogEntry::Level::warning);
    return !error;
}

// The bytes of a file, nothing when it is missing or unreadable; only a file
// that exists but cannot be read is logged.
std::optional<QByteArray> readBytes(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        AppLogger::log(QStringLiteral("Revision store: could not read ") + path,
                       fileIOCategory, LogEntry::Level::warning);
        return std::nullopt;
    }
    // An empty file gives an empty array, not a missing value, so the snapshot of an empty note
    // still counts as readable.
    return file.readAll();
}

std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    // A leading byte-order mark is part of the note's text and stays in it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    // The decoder call returns a lazy object, and the conversion to QString does the decoding.
    // With auto here, hasError would be asked before any byte was looked at.
    QString text = decoder(bytes);
    // A single invalid byte, such as 0xFF, rejects the whole text; otherwise replacement
    // characters could be restored into the note.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A file or a link (even a dangling one) holds the name.
bool isOccupied(const QString& path)
{
    // QFileInfo::exists follows links and is false for a dangling one, hence the second test.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Moves a damaged file out of the way under "<name>.unreadable-<time>" (a
// counter after the time when taken), as the settings do, so nothing is lost
// and the name is free for a fresh file.
bool setAside(const QString& path)
{
    const QString base =
        path + QStringLiteral(".unreadable-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The first try uses the bare time, the next ones end in "-2", "-3" and so on up to "-100".
    // After that the file stays where it is and the caller gets false.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString target = attempt == 1 ? base : base + u'-' + QString::number(attempt);
        if (isOccupied(target))
            continue;
        if (!QFile::rename(path, target))
            return false;
        AppLogger::log(QStringLiteral("Revision store: set aside the unreadable %1 as %2").arg(path, target),
                       fileIOCategory, LogEntry::Level::warning);
        return true;
    }
    return false;
}

} // namespace

// Must not be called from a job already on the queue: that job would wait for a second one that
// cannot start before it ends. The return type is deduced, so this definition has to stand above
// its uses in the file.
template <typename Work>
auto RevisionStore::onQueue(Work work) const
{
    using Result = std::invoke_result_t<Work&>;
    // A packaged_task can only be moved; the shared pointer gives the posted lambda something it
    // can copy. The task also carries an exception thrown by the work to the future, where get()
    // throws it again on the caller's thread.
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::future<Result> result = task->get_future();
    queue.post([task] { (*task)(); });
    // Blocking here is what lets callers pass lambdas that capture their locals by reference:
    // those locals outlive the job.
    return result.get();
}

QString RevisionStore::defaultFolder(bool isDev)
{
    return AppPaths::applicationDataFolder(isDev) + QStringLiteral("/revisions");
}

// A folder that cannot be created is only logged, and the store is still built; later writes then
// report their own failures. The map is loaded on the constructing thread, before any job has been
// posted.
RevisionStore::RevisionStore(const QString& folder, Clock clockSource)
    : baseFolder(QDir::cleanPath(folder)), clock(std::move(clockSource))
{
    if (!QDir().mkpath(baseFolder))
        AppLogger::log(QStringLiteral("Revision store: could not create ") + baseFolder,
                       savesCategory, LogEntry::Level::warning);
    loadPathMap();
}

void RevisionStore::loadPathMap()
{
    const std::optional<QString> path = PathGuard::resolveInside(baseFolder, pathMapName);
    // No map file is the normal state of a new store: the map stays empty and nothing is logged or
    // rebuilt.
    if (!path || !isOccupied(*path))
        return;
    const std::optional<QByteArray> bytes = readBytes(*path);
    // A file that cannot be read and one that does not decode take the same way from here on.
    if (std::optional<QMap<QString, QString>> map = bytes ? RevisionPathMap::decode(*bytes) : std::nullopt) {
        pathMap = std::move(*map);
        return;
    }
    // Written over as it is, the map would give every note a new identifier
    // and leave its earlier snapshots unreachable.
    if (!setAside(*path)) {
        AppLogger::log(QStringLiteral("Revision store: unreadable path map ") + *path,
                       fileIOCategory, LogEntry::Level::warning);
        return;
    }
    // Rebuilding relies on the currentPath that captures and renames store in each manifest. The
    // result is written at once, so the next start finds a readable map.
    pathMap = pathMapFromManifests();
    writePathMap();
    AppLogger::log(QStringLiteral("Revision store: rebuilt the path map from %1 manifests").arg(pathMap.size()),
                   fileIOCategory, LogEntry::Level::warning);
}

QMap<QString, QString> RevisionStore::pathMapFromManifests() const
{
    QMap<QString, QString> map;
    QMap<QString, double> newest; // per path, the latest snapshot of the note kept
    for (const QString& id : QDir(baseFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const std::optional<FileManifest> manifest = isWellFormedUUID(id) ? readManifest(id) : std::nullopt;
        // A folder counts only when its manifest names that same folder, so a copy under another
        // identifier is ignored.
        if (!manifest || manifest->fileUUID != id || manifest->currentPath.isEmpty())
            continue;
        // The last entry is taken as the newest, since captures append. A manifest without
        // snapshots gets -1 and so loses to one with a capture at, say, 100.
        const double latest = manifest->snapshots.isEmpty() ? -1 : manifest->snapshots.constLast().timestamp;
        // Two folders claiming one path: the one captured last is the note's.
        if (map.contains(manifest->currentPath) && newest.value(manifest->currentPath) >= latest)
            continue;
        map.insert(manifest->currentPath, id);
        newest.insert(manifest->currentPath, latest);
    }
    return map;
}

RevisionStore::~RevisionStore() = default;

// With the root "/v/notes", "/v/notes/a/b.md" becomes "a/b.md", while "/v/notes-old/c.md" keeps
// its full path. Both arguments are made absolute first, so a relative path depends on the current
// directory.
QString RevisionStore::relativePath(const QString& notePath, const QString& workspaceRoot)
{
    const QString note = QDir::cleanPath(QFileInfo(notePath).absoluteFilePath());
    const QString root = QDir::cleanPath(QFileInfo(workspaceRoot).absoluteFilePath());
    // The root with its "/": a sibling folder whose name merely extends the
    // root's name is outside it and must not share its notes' keys.
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return note.startsWith(prefix) ? note.mid(prefix.size()) : note;
}

void RevisionStore::captureSnapshot(const QString& notePath, const QString& content, const QString& workspaceRoot,
                                    const QString& trigger)
{
    // The key is computed before posting, and text and trigger are captured by value, because the
    // caller's arguments may be gone when the job runs.
    queue.post([this, key = relativePath(notePath, workspaceRoot), content, trigger] {
        captureOnQueue(key, content, trigger);
    });
}

bool RevisionStore::waitForQueuedCaptures(QDeadlineTimer deadline) const
{
    return queue.waitUntilIdle(deadline);
}

void RevisionStore::fileRenamed(const QString& oldPath, const QString& newPath, const QString& workspaceRoot)
{
    const QString oldKey = relativePath(oldPath, workspaceRoot);
    const QString newKey = relativePath(newPath, workspaceRoot);
    // Only the mapping and the manifest's currentPath change; the folder keeps its name. With
    // "a.md" mapped to X, a rename to "b.md" leaves "b.md" mapped to X and every snapshot in
    // place. A note that was never captured has no identifier, and nothing happens.
    onQueue([&] {
        const std::optional<QString> id = lookUpUUID(oldKey);
        if (!id)
            return;
        pathMap.remove(oldKey);
        pathMap.insert(newKey, *id);
        writePathMap();
        if (std::optional<FileManifest> manifest = readManifest(*id)) {
            manifest->currentPath = newKey;
            saveManifest(*manifest);
        }
    });
}

QList<Snapshot> RevisionStore::snapshots(const QString& notePath, const QString& workspaceRoot) const
{
    const QString key = relativePath(notePath, workspaceRoot);
    return onQueue([&]() -> QList<Snapshot> {
        const std::optional<QString> id = lookUpUUID(key);
        const std::optional<FileManifest> manifest = id ? readManifest(*id) : std::nullopt;
        // An unknown note and an unreadable manifest look the same to the caller: an empty list.
        return manifest ? manifest->snapshots : QList<Snapshot>();
    });
}

std::optional<QString> RevisionStore::content(const Snapshot& snapshot, const QString& notePath,
                                              const QString& workspaceRoot) const
{
    const QString key = relativePath(notePath, workspaceRoot);
    // The snapshot supplies only the file name and expected size; the folder comes from what the
    // key maps to at the time the job runs.
    return onQueue([&] { return textOnQueue(snapshot, key); });
}

std::optional<RevisionStoreError> RevisionStore::restore(const Snapshot& snapshot, const QString& notePath,
                                                         const QString& workspaceRoot)
{
    const QString key = relativePath(notePath, workspaceRoot);
    // Reading the snapshot and writing the note form one job, so no pruning or clearing can come
    // between them. A missing text is reported in the store's own domain, a failed write in the
    // file domain.
    return onQueue([&]() -> std::optional<RevisionStoreError> {
        const std::optional<QString> text = textOnQueue(snapshot, key);
        if (!text) {
            return RevisionStoreError{RevisionStoreError::storeDomain, RevisionStoreError::contentNotFound,
                                      QStringLiteral("Snapshot content not found")};
        }
        std::optional<RevisionStoreError> error = writeAtomically(notePath, text->toUtf8());
        if (error)
            AppLogger::log(QStringLiteral("Revision store: could not restore ") + error->description,
                           savesCategory, LogEntry::Level::warning);
        return error;
    });
}

QList<DiffLine> RevisionStore::diff(const Snapshot& from, const Snapshot& to, const QString& notePath,
                                    const QString& workspaceRoot) const
{
    const QString key = relativePath(notePath, workspaceRoot);
    // Both texts are read in one job, so they come from the same state of the store.
    const auto [oldText, newText] = onQueue([&] {
        return std::pair(textOnQueue(from, key).value_or(QString()), textOnQueue(to, key).value_or(QString()));
    });
    // Diffing runs on the caller's thread so that a long diff never holds up captures.
    return myersDiff(oldText, newText);
}

QList<DiffLine> RevisionStore::diffFromPrevious(const Snapshot& snapshot, const QList<Snapshot>& allSnapshots,
                                                const QString& notePath, const QString& workspaceRoot) const
{
    // Matches by identifier, so a snapshot from an earlier listing is still found in a fresh one.
    const auto found = std::find_if(allSnapshots.cbegin(), allSnapshots.cend(),
                                    [&snapshot](const Snapshot& entry) { return entry.id == snapshot.id; });
    if (found == allSnapshots.cend())
        return {};
    if (found != allSnapshots.cbegin())
        return diff(*std::prev(found), snapshot, notePath, workspaceRoot);
    QList<DiffLine> lines;
    // Splitting keeps empty parts: "a\nb\n" gives three added lines, the last one empty, and an
    // empty or missing text gives one empty line.
    for (const QString& line : content(snapshot, notePath, workspaceRoot).value_or(QString()).split(u'\n'))
        lines.append(DiffLine{DiffLine::Kind::added, line});
    return lines;
}

// Sums file sizes rather than occupied blocks, and includes the path map, the manifests and files
// that were set aside.
qint64 RevisionStore::diskUsage() const
{
    return onQueue([this] {
        // Without QDir::Hidden the walk neither counts hidden files nor enters
        // hidden folders; links are neither counted nor followed.
        QDirIterator files(baseFolder, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        qint64 total = 0;
        while (files.hasNext()) {
            files.next();
            total += files.fileInfo().size();
        }
        return total;
    });
}

std::optional<RevisionStoreError> RevisionStore::clearAll()
{
    return onQueue([this]() -> std::optional<RevisionStoreError> {
        QDir folder(baseFolder);
        // Returning before the map is cleared keeps the notes whose folders survived a partial
        // deletion reachable in memory.
        if (folder.exists() && !folder.removeRecursively())
            return fileError(QFileDevice::RemoveError, QStringLiteral("Could not delete ") + baseFolder);
        if (!QDir().mkpath(baseFolder))
            return fileError(QFileDevice::WriteError, QStringLiteral("Could not create ") + baseFolder);
        pathMap.clear();
        writePathMap();
        return std::nullopt;
    });
}

void RevisionStore::pruneAll()
{
    onQueue([this] {
        // One moment serves all notes, so the ages of their snapshots are measured alike however
        // long the pass takes.
        const QDateTime now = clock();
        const QList<QString> ids = pathMap.values();
        // The set makes sure that an identifier mapped from two paths is pruned once.
        for (const QString& id : QSet<QString>(ids.cbegin(), ids.cend()))
            prune(id, now);
    });
}

std::optional<QString> RevisionStore::lookUpUUID(const QString& key) const
{
    const auto found = pathMap.constFind(key);
    // Returns a copy, which fileRenamed depends on: it removes the old key and then still uses the
    // identifier.
    return found == pathMap.cend() ? std::nullopt : std::optional<QString>(*found);
}

std::optional<QString> RevisionStore::resolveUUID(const QString& key, bool createIfNeeded)
{
    if (std::optional<QString> id = lookUpUUID(key); id || !createIfNeeded)
        return id;
    // The folder and the manifest come with the first capture, the only caller
    // that makes identifiers.
    const QString id = newIdentifier();
    pathMap.insert(key, id);
    // The mapping reaches the disk before the note's folder exists. If the capture fails
    // afterwards, the next one finds no manifest and manifestForCapture starts it under this
    // identifier.
    writePathMap();
    return id;
}

bool RevisionStore::saveManifest(const FileManifest& manifest) const
{
    const std::optional<QString> path = manifestPath(manifest.fileUUID);
    if (!path) {
        AppLogger::log(QStringLiteral("Revision store: refused manifest path for ") + manifest.fileUUID,
                       savesCategory, LogEntry::Level::warning);
        return false;
    }
    return writeLogged(*path, manifest.encoded());
}

void RevisionStore::captureOnQueue(const QString& key, const QString& content, const QString& trigger)
{
    const std::optional<QString> id = resolveUUID(key, true);
    const std::optional<QString> folder = id ? noteFolder(*id) : std::nullopt;
    std::optional<FileManifest> manifest = folder ? manifestForCapture(*id, key) : std::nullopt;
    if (!manifest)
        return;
    // Only the newest snapshot is compared, so the texts A, B, A give three snapshots. When the
    // newest one is missing or damaged, the read gives nothing, which differs from any text, and
    // the capture goes ahead.
    if (!manifest->snapshots.isEmpty() && readSnapshot(*id, manifest->snapshots.constLast()) == content)
        return;
    // The file name and size are placeholders, filled in below once the free name and the encoded
    // bytes are known.
    Snapshot snapshot{newIdentifier(), Snapshot::timestampOf(clock()), QString(), 0, trigger};
    snapshot.filename = freeFilename(*folder, *manifest, snapshot.unixSeconds());
    const QByteArray bytes = content.toUtf8();
    // Counts UTF-8 bytes, not characters: "é" counts as 2. readSnapshot compares this number with
    // the file's size.
    snapshot.byteSize = bytes.size();
    // Creates the note's own folder too when it is missing. A failure needs no return here, since
    // the write below then fails and ends the capture.
    if (!QDir().mkpath(*folder + QStringLiteral("/snapshots")))
        AppLogger::log(QStringLiteral("Revision store: could not create ") + *folder,
                       savesCategory, LogEntry::Level::warning);
    const std::optional<QString> path = snapshotPath(*id, snapshot.filename);
    const std::optional<RevisionStoreError> error =
        path ? writeAtomically(*path, bytes) : fileError(QFileDevice::OpenError, snapshot.filename);
    if (error) {
        // No entry for a text that is not on disk: the list would offer a
        // snapshot that can be neither shown nor restored.
        AppLogger::log(QStringLiteral("Revision store: could not write snapshot ") + error->description,
                       savesCategory, LogEntry::Level::warning);
        return;
    }
    // If the manifest cannot be saved now, the new file stays on disk without an entry, and
    // freeFilename steps around its name in later captures.
    manifest->snapshots.append(snapshot);
    saveManifest(*manifest);
}

std::optional<FileManifest> RevisionStore::manifestForCapture(const QString& id, const QString& key) const
{
    const std::optional<QString> path = manifestPath(id);
    // A new note, or one whose folder was cleared or deleted since it was
    // mapped: start over under the same identifier.
    if (path && !isOccupied(*path))
        return FileManifest{id, key, {}};
    if (std::optional<FileManifest> manifest = readManifest(id))
        return manifest;
    // Left in place, it would keep the note from ever being captured again.
    if (path && setAside(*path))
        return FileManifest{id, key, {}};
    AppLogger::log(QStringLiteral("Revision store: unreadable manifest of ") + key + QStringLiteral(", not captured"),
                   fileIOCategory, LogEntry::Level::warning);
    return std::nullopt;
}

QString RevisionStore::freeFilename(const QString& folder, const FileManifest& manifest, qint64 unixSeconds) const
{
    // Both the list and the disk are checked. A listed name whose file is gone must not be reused,
    // or the old entry would point at the new text; a file without an entry must not be
    // overwritten.
    QSet<QString> named;
    for (const Snapshot& snapshot : manifest.snapshots)
        named.insert(snapshot.filename);
    // Never overwrite: a second capture within one second gets "<secs>-2.md".
    const QString stem = QString::number(unixSeconds);
    for (int copy = 1;; ++copy) {
        const QString name = stem + (copy > 1 ? u'-' + QString::number(copy) : QString()) + QStringLiteral(".md");
        if (!named.contains(name) && !isOccupied(folder + QStringLiteral("/snapshots/") + name))
            return name;
    }
}

// Missing, unreadable and undecodable all give nothing; manifestForCapture tells the first case
// apart by testing the path beforehand.
std::optional<FileManifest> RevisionStore::readManifest(const QString& id) const
{
    const std::optional<QString> path = manifestPath(id);
    const std::optional<QByteArray> bytes = path ? readBytes(*path) : std::nullopt;
    return bytes ? FileManifest::decode(*bytes) : std::nullopt;
}

std::optional<QString> RevisionStore::readSnapshot(const QString& id, const Snapshot& snapshot) const
{
    const std::optional<QString> path = snapshotPath(id, snapshot.filename);
    const std::optional<QByteArray> bytes = path ? readBytes(*path) : std::nullopt;
    if (!bytes)
        return std::nullopt;
    // A size of 0 is valid and matches an empty file, so snapshots of empty notes pass.
    if (bytes->size() != snapshot.byteSize) {
        // Cut short or changed since the capture: restoring it would write a
        // damaged text over the note.
        AppLogger::log(QStringLiteral("Revision store: damaged snapshot %1 (%2 bytes, %3 expected)")
                       .arg(*path)
                       .arg(bytes->size())
                       .arg(snapshot.byteSize), fileIOCategory, LogEntry::Level::warning);
        return std::nullopt;
    }
    return decodeUtf8(*bytes);
}

std::optional<QString> RevisionStore::textOnQueue(const Snapshot& snapshot, const QString& key) const
{
    const std::optional<QString> id = lookUpUUID(key);
    return id ? readSnapshot(*id, snapshot) : std::nullopt;
}

void RevisionStore::prune(const QString& id, const QDateTime& now) const
{
    std::optional<FileManifest> manifest = readManifest(id);
    if (!manifest)
        return;
    const QList<Snapshot> all = manifest->snapshots;
    manifest->snapshots = SnapshotRetention::pruned(all, now);
    // Equal counts are taken to mean that nothing was dropped, which spares rewriting the
    // manifest.
    if (manifest->snapshots.size() == all.size())
        return;
    // The thinned list first: when it cannot be written, every file the old
    // list names stays.
    if (!saveManifest(*manifest))
        return;
    // Files are kept by name, not by entry: if two entries share a file and one of them stays, the
    // file stays too.
    QSet<QString> kept;
    for (const Snapshot& snapshot : manifest->snapshots)
        kept.insert(snapshot.filename);
    for (const Snapshot& snapshot : all) {
        const std::optional<QString> path = kept.contains(snapshot.filename) ? std::nullopt
                                                                             : snapshotPath(id, snapshot.filename);
        // A file that is already gone is passed over without a warning.
        if (path && isOccupied(*path) && !QFile::remove(*path))
            AppLogger::log(QStringLiteral("Revision store: could not delete ") + *path,
                           savesCategory, LogEntry::Level::warning);
    }
}

// Rewrites the whole map each time. A failure is only logged, and the map in memory stays in force
// for this run.
void RevisionStore::writePathMap() const
{
    if (const std::optional<QString> path = PathGuard::resolveInside(baseFolder, pathMapName))
        writeLogged(*path, RevisionPathMap::encode(pathMap));
    else
        AppLogger::log(QStringLiteral("Revision store: refused path map path in ") + baseFolder,
                       savesCategory, LogEntry::Level::warning);
}

std::optional<QString> RevisionStore::noteFolder(const QString& id) const
{
    return isWellFormedUUID(id) ? PathGuard::resolveInside(baseFolder, id) : std::nullopt;
}

std::optional<QString> RevisionStore::manifestPath(const QString& id) const
{
    return isWellFormedUUID(id) ? PathGuard::resolveInside(baseFolder, id + QStringLiteral("/manifest.json"))
                                : std::nullopt;
}

std::optional<QString> RevisionStore::snapshotPath(const QString& id, const QString& filename) const
{
    // The file name may come from a manifest on disk or from a Snapshot handed in by a caller, so
    // it is checked here, where both routes meet.
    if (!isWellFormedUUID(id) || !PathGuard::isPlainName(filename))
        return std::nullopt;
    return PathGuard::resolveInside(baseFolder, id + QStringLiteral("/snapshots/") + filename);
}
