#include "RevisionStore.h"

#include "MirelNotesCore/Platform/AtomicFile.h"

#include "RevisionPathMap.h"
#include "SnapshotRetention.h"
#include "MirelNotesCore/Platform/PathGuard.h"
#include "MirelNotesCore/Settings/AppLogger.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace {

// Both texts' lines with their hashes, so that the search compares two
// numbers first and touches the characters only of lines that may be equal.
struct HashedLines {
    HashedLines(const QStringList& oldLines, const QStringList& newLines)
        : a(oldLines), b(newLines), hashesA(hashes(oldLines)), hashesB(hashes(newLines))
    {
    }

    bool equal(int x, int y) const
    {
        return hashesA[std::size_t(x)] == hashesB[std::size_t(y)] && a[x] == b[y];
    }

    std::span<const std::size_t> hashesOfA() const { return hashesA; }
    std::span<const std::size_t> hashesOfB() const { return hashesB; }

    const QStringList& a;
    const QStringList& b;

private:
    static std::vector<std::size_t> hashes(const QStringList& lines)
    {
        std::vector<std::size_t> result;
        result.reserve(std::size_t(lines.size()));
        for (const QString& line : lines)
            result.push_back(qHash(line));
        return result;
    }

    std::vector<std::size_t> hashesA;
    std::vector<std::size_t> hashesB;
};

// The rows of the diagonal table after each finished step. Row e holds the
// furthest x on the diagonals -e, -e + 2, ..., e: the only entries that the
// next step (and the backtrack through it) can read. Rows sit end to end in one
// flat sequence, so the trace of D steps takes D(D + 1)/2 integers. The sequence
// is a deque, whose fixed-size blocks never move: a vector would copy itself on
// growth and for a moment hold twice the trace or more.
class SearchTrace {
public:
    void appendRow(const std::vector<int>& v, int offset, int step)
    {
        for (int k = -step; k <= step; k += 2)
            values.push_back(v[std::size_t(offset + k)]);
    }

    // Diagonal k of row `step`; a diagonal the row does not hold (any diagonal
    // before the first step) reads 0.
    int at(int step, int k) const
    {
        if (k < -step || k > step)
            return 0;
        const std::size_t rowStart = std::size_t(step) * std::size_t(step + 1) / 2;
        return values[rowStart + std::size_t((k + step) / 2)];
    }

private:
    std::deque<std::int32_t> values;
};

struct SearchResult {
    SearchTrace trace;
    int editSteps = 0;
};

// The step-d move onto diagonal k comes down from k + 1 (an insertion) when k is
// the lowest diagonal or k + 1 reaches further than k - 1; otherwise right from
// k - 1 (a deletion), which also wins a tie.
bool comesDown(int k, int step, int below, int above)
{
    return k == -step || (k != step && below < above);
}

// Greedy forward search; nothing when it would take more than `maxSteps` steps.
std::optional<SearchResult> forwardSearch(const HashedLines& lines, int maxSteps)
{
    const int n = int(lines.a.size());
    const int m = int(lines.b.size());
    const int lastStep = std::min(n + m, maxSteps);
    const int offset = lastStep + 1;
    std::vector<int> v(std::size_t(2 * offset + 1), 0);
    SearchResult result;
    for (int d = 0; d <= lastStep; ++d) {
        for (int k = -d; k <= d; k += 2) {
            const int below = v[std::size_t(offset + k - 1)];
            const int above = v[std::size_t(offset + k + 1)];
            int x = comesDown(k, d, below, above) ? above : below + 1;
            int y = x - k;
            while (x < n && y < m && lines.equal(x, y)) {
                ++x;
                ++y;
            }
            v[std::size_t(offset + k)] = x;
            if (x >= n && y >= m) {
                result.editSteps = d;
                return result;
            }
        }
        result.trace.appendRow(v, offset, d);
    }
    return std::nullopt;
}

// Walks back from the end through the trace and emits the script in order.
QList<DiffLine> backtrack(const SearchResult& search, const QStringList& a, const QStringList& b)
{
    QList<DiffLine> reversed;
    int x = int(a.size());
    int y = int(b.size());
    for (int d = search.editSteps; d >= 0; --d) {
        const int k = x - y;
        const int previousK = comesDown(k, d, search.trace.at(d - 1, k - 1), search.trace.at(d - 1, k + 1))
            ? k + 1
            : k - 1;
        const int previousX = search.trace.at(d - 1, previousK);
        const int previousY = previousX - previousK;
        for (; x > previousX && y > previousY; --x, --y)
            reversed.append({DiffLine::Kind::unchanged, a[x - 1]});
        if (d > 0) {
            reversed.append(x == previousX ? DiffLine{DiffLine::Kind::added, b[previousY]}
                                           : DiffLine{DiffLine::Kind::removed, a[previousX]});
        }
        x = previousX;
        y = previousY;
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

// The number of leading and of trailing lines the two texts share; the two
// never overlap.
struct CommonEnds {
    qsizetype prefix = 0;
    qsizetype suffix = 0;
};

CommonEnds commonEnds(const QStringList& a, const QStringList& b)
{
    const qsizetype shorter = std::min(a.size(), b.size());
    CommonEnds ends;
    while (ends.prefix < shorter && a[ends.prefix] == b[ends.prefix])
        ++ends.prefix;
    while (ends.suffix < shorter - ends.prefix && a[a.size() - 1 - ends.suffix] == b[b.size() - 1 - ends.suffix])
        ++ends.suffix;
    return ends;
}

// True when no script between the middles (the texts without their common
// ends) can have at most `maxSteps` edits. Every middle line without an equal
// line in the other middle is an edit, so counting lines by hash gives a lower
// bound on the edits (a collision can only lower it). This spares a rewrite of
// every line, such as a change of all line endings, the search up to the
// ceiling.
bool certainlyAbove(int maxSteps, const HashedLines& lines, const CommonEnds& ends)
{
    const auto middle = [&ends](std::span<const std::size_t> hashes) {
        return hashes.subspan(std::size_t(ends.prefix), hashes.size() - std::size_t(ends.prefix + ends.suffix));
    };
    const std::span<const std::size_t> middleA = middle(lines.hashesOfA());
    const std::span<const std::size_t> middleB = middle(lines.hashesOfB());
    if (middleA.size() + middleB.size() <= std::size_t(maxSteps))
        return false;
    std::unordered_map<std::size_t, qsizetype> unmatched;
    for (std::size_t hash : middleA)
        ++unmatched[hash];
    std::size_t matches = 0;
    for (std::size_t hash : middleB) {
        const auto found = unmatched.find(hash);
        if (found != unmatched.end() && found->second > 0) {
            --found->second;
            ++matches;
        }
    }
    return middleA.size() + middleB.size() - 2 * matches > std::size_t(maxSteps);
}

// A correct but not shortest script for texts too different to search: the
// common leading and trailing lines kept, everything between replaced.
QList<DiffLine> replaceMiddle(const QStringList& a, const QStringList& b, const CommonEnds& ends)
{
    QList<DiffLine> result;
    result.reserve(a.size() + b.size() - ends.prefix - ends.suffix);
    for (qsizetype i = 0; i < ends.prefix; ++i)
        result.append({DiffLine::Kind::unchanged, a[i]});
    for (qsizetype i = ends.prefix; i < a.size() - ends.suffix; ++i)
        result.append({DiffLine::Kind::removed, a[i]});
    for (qsizetype i = ends.prefix; i < b.size() - ends.suffix; ++i)
        result.append({DiffLine::Kind::added, b[i]});
    for (qsizetype i = a.size() - ends.suffix; i < a.size(); ++i)
        result.append({DiffLine::Kind::unchanged, a[i]});
    return result;
}

QList<DiffLine> allUnchanged(const QStringList& lines)
{
    QList<DiffLine> result;
    result.reserve(lines.size());
    for (const QString& line : lines)
        result.append({DiffLine::Kind::unchanged, line});
    return result;
}

} // namespace

QList<DiffLine> RevisionStore::myersDiff(const QString& oldText, const QString& newText)
{
    const QStringList a = oldText.split(u'\n');
    if (oldText == newText)
        return allUnchanged(a);
    const QStringList b = newText.split(u'\n');
    const CommonEnds ends = commonEnds(a, b);
    // Line positions are ints in the search; texts with more lines than that
    // could never be searched within the ceiling anyway.
    if (a.size() + b.size() > INT_MAX / 2)
        return replaceMiddle(a, b, ends);
    const HashedLines lines(a, b);
    if (certainlyAbove(myersMaxEditSteps, lines, ends))
        return replaceMiddle(a, b, ends);
    const std::optional<SearchResult> search = forwardSearch(lines, myersMaxEditSteps);
    return search ? backtrack(*search, a, b) : replaceMiddle(a, b, ends);
}

// The snapshot store.

namespace {

const QString savesCategory = QStringLiteral("saves");
const QString fileIOCategory = QStringLiteral("fileIO");
const QString pathMapName = QStringLiteral("pathMap.json");

void logWarning(const QString& message, const QString& category)
{
    AppLogger::log(message, category, LogEntry::Level::warning, std::nullopt, std::nullopt);
}

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Identifiers come from a file anyone may edit; only the 8-4-4-4-12 form of
// hexadecimal digits is ever used as a folder name.
bool isWellFormedUUID(const QString& id)
{
    return id.size() == 36 && !QUuid::fromString(id).isNull();
}

RevisionStoreError fileError(QFileDevice::FileError code, const QString& description)
{
    return RevisionStoreError{RevisionStoreError::fileDomain, int(code), description};
}

std::optional<RevisionStoreError> writeAtomically(const QString& path, const QByteArray& bytes)
{
    const std::optional<AtomicFile::Failure> failure = AtomicFile::write(path, bytes);
    if (!failure)
        return std::nullopt;
    return fileError(failure->code, path + QStringLiteral(": ") + failure->reason);
}

bool writeLogged(const QString& path, const QByteArray& bytes)
{
    const std::optional<RevisionStoreError> error = writeAtomically(path, bytes);
    if (error)
        logWarning(QStringLiteral("Revision store: could not write ") + error->description, savesCategory);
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
        logWarning(QStringLiteral("Revision store: could not read ") + path, fileIOCategory);
        return std::nullopt;
    }
    return file.readAll();
}

std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    // A leading byte-order mark is part of the note's text and stays in it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A file or a link (even a dangling one) holds the name.
bool isOccupied(const QString& path)
{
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
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString target = attempt == 1 ? base : base + u'-' + QString::number(attempt);
        if (isOccupied(target))
            continue;
        if (!QFile::rename(path, target))
            return false;
        logWarning(QStringLiteral("Revision store: set aside the unreadable %1 as %2").arg(path, target), fileIOCategory);
        return true;
    }
    return false;
}

} // namespace

template <typename Work>
auto RevisionStore::onQueue(Work work) const
{
    using Result = std::invoke_result_t<Work&>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::future<Result> result = task->get_future();
    queue.post([task] { (*task)(); });
    return result.get();
}

QString RevisionStore::defaultFolder(bool isDev)
{
    const QString application = isDev ? QStringLiteral("MirelNotes-Dev") : QStringLiteral("MirelNotes");
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + application
        + QStringLiteral("/revisions");
}

RevisionStore::RevisionStore(const QString& folder, Clock clock)
    : baseFolder(QDir::cleanPath(folder)), clock(std::move(clock))
{
    if (!QDir().mkpath(baseFolder))
        logWarning(QStringLiteral("Revision store: could not create ") + baseFolder, savesCategory);
    loadPathMap();
}

void RevisionStore::loadPathMap()
{
    const std::optional<QString> path = PathGuard::resolveInside(baseFolder, pathMapName);
    if (!path || !isOccupied(*path))
        return;
    const std::optional<QByteArray> bytes = readBytes(*path);
    if (std::optional<QMap<QString, QString>> map = bytes ? RevisionPathMap::decode(*bytes) : std::nullopt) {
        pathMap = std::move(*map);
        return;
    }
    // Written over as it is, the map would give every note a new identifier
    // and leave its earlier snapshots unreachable.
    if (!setAside(*path)) {
        logWarning(QStringLiteral("Revision store: unreadable path map ") + *path, fileIOCategory);
        return;
    }
    pathMap = pathMapFromManifests();
    writePathMap();
    logWarning(QStringLiteral("Revision store: rebuilt the path map from %1 manifests").arg(pathMap.size()),
               fileIOCategory);
}

QMap<QString, QString> RevisionStore::pathMapFromManifests() const
{
    QMap<QString, QString> map;
    QMap<QString, double> newest; // per path, the latest snapshot of the note kept
    for (const QString& id : QDir(baseFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const std::optional<FileManifest> manifest = isWellFormedUUID(id) ? readManifest(id) : std::nullopt;
        if (!manifest || manifest->fileUUID != id || manifest->currentPath.isEmpty())
            continue;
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
        return manifest ? manifest->snapshots : QList<Snapshot>();
    });
}

std::optional<QString> RevisionStore::content(const Snapshot& snapshot, const QString& notePath,
                                              const QString& workspaceRoot) const
{
    const QString key = relativePath(notePath, workspaceRoot);
    return onQueue([&] { return textOnQueue(snapshot, key); });
}

std::optional<RevisionStoreError> RevisionStore::restore(const Snapshot& snapshot, const QString& notePath,
                                                         const QString& workspaceRoot)
{
    const QString key = relativePath(notePath, workspaceRoot);
    return onQueue([&]() -> std::optional<RevisionStoreError> {
        const std::optional<QString> text = textOnQueue(snapshot, key);
        if (!text) {
            return RevisionStoreError{RevisionStoreError::storeDomain, RevisionStoreError::contentNotFound,
                                      QStringLiteral("Snapshot content not found")};
        }
        std::optional<RevisionStoreError> error = writeAtomically(notePath, text->toUtf8());
        if (error)
            logWarning(QStringLiteral("Revision store: could not restore ") + error->description, savesCategory);
        return error;
    });
}

QList<DiffLine> RevisionStore::diff(const Snapshot& from, const Snapshot& to, const QString& notePath,
                                    const QString& workspaceRoot) const
{
    const QString key = relativePath(notePath, workspaceRoot);
    const auto [oldText, newText] = onQueue([&] {
        return std::pair(textOnQueue(from, key).value_or(QString()), textOnQueue(to, key).value_or(QString()));
    });
    // Diffing runs on the caller's thread so that a long diff never holds up captures.
    return myersDiff(oldText, newText);
}

QList<DiffLine> RevisionStore::diffFromPrevious(const Snapshot& snapshot, const QList<Snapshot>& allSnapshots,
                                                const QString& notePath, const QString& workspaceRoot) const
{
    const auto found = std::find_if(allSnapshots.cbegin(), allSnapshots.cend(),
                                    [&snapshot](const Snapshot& entry) { return entry.id == snapshot.id; });
    if (found == allSnapshots.cend())
        return {};
    if (found != allSnapshots.cbegin())
        return diff(*std::prev(found), snapshot, notePath, workspaceRoot);
    QList<DiffLine> lines;
    for (const QString& line : content(snapshot, notePath, workspaceRoot).value_or(QString()).split(u'\n'))
        lines.append(DiffLine{DiffLine::Kind::added, line});
    return lines;
}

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
        const QDateTime now = clock();
        const QList<QString> ids = pathMap.values();
        for (const QString& id : QSet<QString>(ids.cbegin(), ids.cend()))
            prune(id, now);
    });
}

std::optional<QString> RevisionStore::lookUpUUID(const QString& key) const
{
    const auto found = pathMap.constFind(key);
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
    writePathMap();
    return id;
}

bool RevisionStore::saveManifest(const FileManifest& manifest) const
{
    const std::optional<QString> path = manifestPath(manifest.fileUUID);
    if (!path) {
        logWarning(QStringLiteral("Revision store: refused manifest path for ") + manifest.fileUUID, savesCategory);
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
    if (!manifest->snapshots.isEmpty() && readSnapshot(*id, manifest->snapshots.constLast()) == content)
        return;
    Snapshot snapshot{newIdentifier(), Snapshot::timestampOf(clock()), QString(), 0, trigger};
    snapshot.filename = freeFilename(*folder, *manifest, snapshot.unixSeconds());
    const QByteArray bytes = content.toUtf8();
    snapshot.byteSize = bytes.size();
    if (!QDir().mkpath(*folder + QStringLiteral("/snapshots")))
        logWarning(QStringLiteral("Revision store: could not create ") + *folder, savesCategory);
    const std::optional<QString> path = snapshotPath(*id, snapshot.filename);
    const std::optional<RevisionStoreError> error =
        path ? writeAtomically(*path, bytes) : fileError(QFileDevice::OpenError, snapshot.filename);
    if (error) {
        // No entry for a text that is not on disk: the list would offer a
        // snapshot that can be neither shown nor restored.
        logWarning(QStringLiteral("Revision store: could not write snapshot ") + error->description, savesCategory);
        return;
    }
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
    logWarning(QStringLiteral("Revision store: unreadable manifest of ") + key + QStringLiteral(", not captured"),
               fileIOCategory);
    return std::nullopt;
}

QString RevisionStore::freeFilename(const QString& folder, const FileManifest& manifest, qint64 unixSeconds) const
{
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
    if (bytes->size() != snapshot.byteSize) {
        // Cut short or changed since the capture: restoring it would write a
        // damaged text over the note.
        logWarning(QStringLiteral("Revision store: damaged snapshot %1 (%2 bytes, %3 expected)")
                       .arg(*path)
                       .arg(bytes->size())
                       .arg(snapshot.byteSize),
                   fileIOCategory);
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
    if (manifest->snapshots.size() == all.size())
        return;
    // The thinned list first: when it cannot be written, every file the old
    // list names stays.
    if (!saveManifest(*manifest))
        return;
    QSet<QString> kept;
    for (const Snapshot& snapshot : manifest->snapshots)
        kept.insert(snapshot.filename);
    for (const Snapshot& snapshot : all) {
        const std::optional<QString> path = kept.contains(snapshot.filename) ? std::nullopt
                                                                             : snapshotPath(id, snapshot.filename);
        if (path && isOccupied(*path) && !QFile::remove(*path))
            logWarning(QStringLiteral("Revision store: could not delete ") + *path, savesCategory);
    }
}

void RevisionStore::writePathMap() const
{
    if (const std::optional<QString> path = PathGuard::resolveInside(baseFolder, pathMapName))
        writeLogged(*path, RevisionPathMap::encode(pathMap));
    else
        logWarning(QStringLiteral("Revision store: refused path map path in ") + baseFolder, savesCategory);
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
    if (!isWellFormedUUID(id) || !PathGuard::isPlainName(filename))
        return std::nullopt;
    return PathGuard::resolveInside(baseFolder, id + QStringLiteral("/snapshots/") + filename);
}
