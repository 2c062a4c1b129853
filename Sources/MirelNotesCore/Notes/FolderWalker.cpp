#include "FolderWalker.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <utility>

namespace FolderWalker {

struct WalkState {
    std::mutex mutex; // guards the counts and the links entered: a walk may run on several threads
    QString rootPath;
    qsizetype maxEntries = defaultMaxEntries;
    bool rootOnly = false; // rooted in the system's own trees
    qsizetype listed = 0;
    bool capReported = false;
    std::set<std::pair<quint64, quint64>> enteredThroughLinks;
    HiddenEntryVisitor hiddenEntries; // set before the walk lists
    StopFlag stop;                    // set before the walk lists

    bool isStopped() const { return stop && stop->load(std::memory_order_relaxed); }
};

namespace {

std::atomic<qint64> listings{0};

FolderId folderId(const struct stat& status)
{
    return {static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino)};
}

qint64 modificationMSecs(const struct stat& status)
{
    return qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
}

// A name the file system gave us that does not decode and encode back to the same
// bytes names a different file once it is a QString.
std::optional<QString> decodedName(const QByteArray& raw)
{
    QString name = QFile::decodeName(raw);
    if (QFile::encodeName(name) != raw)
        return std::nullopt;
    return name;
}

// The path of an entry named `name` in the folder at `folderPath`. The root
// folder "/" already ends in the separator; a doubled one would read as a host
// name once the path becomes a file URL.
// Sized exactly: the tree holds one for every file for as long as the file is
// there, and a path appended to would keep room for nearly as much again.
QString childPath(const QString& folderPath, const QString& name)
{
    const bool addSlash = !folderPath.endsWith(u'/');
    QString path;
    path.reserve(folderPath.size() + (addSlash ? 1 : 0) + name.size());
    path.append(folderPath);
    if (addSlash)
        path.append(u'/');
    path.append(name);
    return path;
}

void reportUnnamable(const QString& folderPath, const QByteArray& raw)
{
    static QMutex mutex;
    static QSet<QByteArray> reported;
    // Keyed by the raw bytes: names that differ only in their invalid bytes
    // decode alike but are different entries.
    const QByteArray key = QFile::encodeName(folderPath) + '/' + raw;
    {
        QMutexLocker locker(&mutex);
        if (reported.contains(key))
            return;
        reported.insert(key);
    }
    AppLogger::log(QStringLiteral("Skipped an entry whose name is not valid UTF-8: ")
                       + childPath(folderPath, QString::fromUtf8(raw)),
                   QStringLiteral("fileIO"), LogEntry::Level::warning);
}

// Logs a message once per process, also when several walks meet it.
void logOnce(const QString& message)
{
    AppLogger::logOnce(message, QStringLiteral("fileIO"), LogEntry::Level::warning);
}

// One more entry for the walk; false once its cap is reached (logged once).
bool countEntry(WalkState& walk)
{
    std::lock_guard lock(walk.mutex);
    if (walk.listed < walk.maxEntries) {
        ++walk.listed;
        return true;
    }
    if (!std::exchange(walk.capReported, true))
        logOnce(QStringLiteral("Stopped listing %1 after %2 entries").arg(walk.rootPath).arg(walk.maxEntries));
    return false;
}

bool isLinkIntoSystemTree(const Entry& entry)
{
    if (!entry.isLink)
        return false;
    const QString target = QFileInfo(entry.path).canonicalFilePath();
    if (target.isEmpty() || !PathGuard::isSystemTree(target))
        return false;
    logOnce(QStringLiteral("Not following the link %1: it leads to %2").arg(entry.path, target));
    return true;
}

// False when the walk entered that folder through a link before.
bool enterThroughLink(WalkState& walk, const FolderId& folder)
{
    std::lock_guard lock(walk.mutex);
    return walk.enteredThroughLinks.insert({folder.device, folder.inode}).second;
}

bool isLinkEntry(int folderFd, const dirent& item)
{
    if (item.d_type != DT_UNKNOWN)
        return item.d_type == DT_LNK;
    struct stat status {};
    return fstatat(folderFd, item.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
}

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// At most this many entries left out are logged a minute, each path once: a
// folder of a hundred thousand pipes must not flood the log.
constexpr int maxLeftOutLinesPerMinute = 50;

// Logs what a listing met at an entry, once per path; past the minute's
// share, one line says that more went unlogged, and the paths not logged are
// logged when they are met again in a later minute.
void reportEntry(const QString& path, const QString& message)
{
    static QMutex mutex;
    static QSet<QString> reported;
    static QElapsedTimer minute;
    static int linesThisMinute = 0;
    QString line = message;
    {
        QMutexLocker locker(&mutex);
        if (reported.contains(path))
            return;
        if (!minute.isValid() || minute.hasExpired(60'000)) {
            minute.start();
            linesThisMinute = 0;
        }
        if (linesThisMinute > maxLeftOutLinesPerMinute)
            return;
        if (++linesThisMinute > maxLeftOutLinesPerMinute)
            line = QStringLiteral("More entries of folder listings are left out or unreadable; they are not logged "
                                  "for a minute");
        else
            reported.insert(path);
    }
    AppLogger::log(line, QStringLiteral("fileIO"), LogEntry::Level::warning);
}

void reportLeftOut(const QString& path, const QString& reason)
{
    reportEntry(path, QStringLiteral("Left out %1: %2").arg(path, reason));
}

// Why an entry of this listed type is never listed; empty for the others.
QString specialTypeReason(unsigned char type)
{
    switch (type) {
    case DT_FIFO:
        return QStringLiteral("it is a pipe");
    case DT_SOCK:
        return QStringLiteral("it is a socket");
    case DT_CHR:
    case DT_BLK:
        return QStringLiteral("it is a device");
    default:
        return QString();
    }
}

// Why a link (or an entry of unknown type) leading to this is never listed.
QString specialModeReason(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("it leads to a pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("it leads to a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it leads to a device");
    return QStringLiteral("it is no file or folder");
}

// Reads the status of what the entry leads to. An entry the listing gave as
// no link is read as itself, not followed: another program may have put a
// link there since, and the entry then counts as the link it now is, so that
// its kind and identity always go with whether it is one.
int statEntry(int folderFd, const char* name, Entry& entry, struct stat& status)
{
    if (entry.isLink)
        return fstatat(folderFd, name, &status, 0);
    if (fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
        return 0;
    entry.isLink = true;
    return fstatat(folderFd, name, &status, 0);
}

// The entry's kind, date and identity from stat (following links). False when
// the entry turned out to be a special file (logged).
bool readAttributes(int folderFd, const char* name, Dates dates, Entry& entry)
{
    struct stat status {};
    if (statEntry(folderFd, name, entry, status) != 0) {
        // Unreadable: a file without a date. A link leading nowhere is no news.
        const int error = errno;
        if (error != ENOENT)
            reportEntry(entry.path, QStringLiteral("Cannot read the kind and date of %1, listed as a file: %2")
                                        .arg(entry.path, qt_error_string(error)));
        return true;
    }
    if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) {
        reportLeftOut(entry.path, specialModeReason(status.st_mode));
        return false;
    }
    entry.isDirectory = S_ISDIR(status.st_mode);
    if (entry.isDirectory)
        entry.folderId = folderId(status);
    if (dates == Dates::read)
        entry.modifiedMSecs = modificationMSecs(status);
    return true;
}

// The folder opened for listing, only when it is the very folder the walk
// found there (its device and inode): a path along which another program
// swapped a link since would list a folder elsewhere, outside the tree.
DIR* openListed(const Folder& folder)
{
    const int fd = ::open(QFile::encodeName(folder.path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    if (!folder.chain.empty() && (fstat(fd, &status) != 0 || folderId(status) != folder.chain.back())) {
        ::close(fd);
        errno = ENOENT; // as if it went away: it is no longer the folder found
        return nullptr;
    }
    DIR* dir = fdopendir(fd);
    if (!dir)
        ::close(fd);
    return dir;
}

void visitBelow(const Folder& folder, Dates dates, const std::function<bool(const Entry&)>& visit)
{
    for (const Entry& entry : entries(folder, dates)) {
        if (!visit(entry))
            continue;
        if (const std::optional<Folder> sub = descend(folder, entry))
            visitBelow(*sub, dates, visit);
    }
}

} // namespace

std::optional<Folder> open(const QString& path, qsizetype maxEntries)
{
    struct stat status {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    auto walk = std::make_shared<WalkState>();
    walk->rootPath = path;
    walk->maxEntries = maxEntries;
    walk->rootOnly = PathGuard::isSystemTree(QFileInfo(path).canonicalFilePath());
    if (walk->rootOnly)
        logOnce(QStringLiteral("Listing only the folder %1 itself: it lies in the system's own trees").arg(path));
    return Folder{path, {folderId(status)}, std::move(walk), false};
}

void visitHiddenEntries(const Folder& root, HiddenEntryVisitor visitor)
{
    if (root.walk)
        root.walk->hiddenEntries = std::move(visitor);
}

void stopWhen(const Folder& root, StopFlag stop)
{
    if (root.walk)
        root.walk->stop = std::move(stop);
}

QList<Entry> entries(const Folder& folder, Dates dates)
{
    if (folder.walk && folder.walk->isStopped())
        return {};
    DIR* dir = openListed(folder);
    if (!dir) {
        // A folder that went away meanwhile is no news; one that stays shut is.
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR)
            logOnce(QStringLiteral("Cannot list the folder %1: %2").arg(folder.path, qt_error_string(error)));
        return {};
    }
    listings.fetch_add(1, std::memory_order_relaxed);
    const int fd = dirfd(dir);
    QList<Entry> result;
    const HiddenEntryVisitor* hidden =
        folder.walk && folder.walk->hiddenEntries && !folder.reachedThroughLink ? &folder.walk->hiddenEntries : nullptr;
    while (const dirent* item = readdir(dir)) {
        if (folder.walk && folder.walk->isStopped())
            break;
        if (item->d_name[0] == '.') {
            if (hidden && !isDotOrDotDot(item->d_name))
                (*hidden)(fd, folder.path, item->d_name);
            continue;
        }
        const QByteArray raw(item->d_name);
        const std::optional<QString> name = decodedName(raw);
        if (!name) {
            reportUnnamable(folder.path, raw);
            continue;
        }
        if (const QString special = specialTypeReason(item->d_type); !special.isEmpty()) {
            reportLeftOut(childPath(folder.path, *name), special);
            continue;
        }
        Entry entry{childPath(folder.path, *name), *name, false, std::nullopt, {}, isLinkEntry(fd, *item)};
        // A plain file's kind is known from the listing; its date needs a stat.
        const bool knownFile = item->d_type == DT_REG;
        if ((!knownFile || dates == Dates::read) && !readAttributes(fd, item->d_name, dates, entry))
            continue;
        if (folder.walk && !countEntry(*folder.walk))
            break;
        result.append(std::move(entry));
    }
    closedir(dir);
    return result;
}

std::optional<Folder> descend(const Folder& folder, const Entry& entry)
{
    if (!entry.isDirectory || std::ranges::find(folder.chain, entry.folderId) != folder.chain.end()
        || (folder.walk && folder.walk->rootOnly))
        return std::nullopt;
    if (entry.isLink) {
        if (isLinkIntoSystemTree(entry))
            return std::nullopt;
        if (folder.walk && !enterThroughLink(*folder.walk, entry.folderId))
            return std::nullopt;
    }
    Folder sub{entry.path, folder.chain, folder.walk, folder.reachedThroughLink || entry.isLink};
    sub.chain.push_back(entry.folderId);
    return sub;
}

bool forEach(const QString& rootPath, Dates dates, const std::function<bool(const Entry&)>& visit,
             qsizetype maxEntries)
{
    const std::optional<Folder> root = open(rootPath, maxEntries);
    if (!root)
        return false;
    visitBelow(*root, dates, visit);
    return true;
}

std::optional<Folder> openBelow(const QString& rootPath, const QString& folderPath, qsizetype maxEntries)
{
    std::optional<Folder> folder = open(rootPath, maxEntries);
    if (!folder || folderPath == rootPath)
        return folder;
    if (!folderPath.startsWith(rootPath.endsWith(u'/') ? rootPath : rootPath + u'/'))
        return std::nullopt;
    const QStringList names = folderPath.sliced(rootPath.size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        const QString path = childPath(folder->path, name);
        struct stat status {};
        if (stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return std::nullopt;
        folder->path = path;
        folder->chain.push_back(folderId(status));
    }
    return folder;
}

qint64 listingCount()
{
    return listings.load(std::memory_order_relaxed);
}

} // namespace FolderWalker
