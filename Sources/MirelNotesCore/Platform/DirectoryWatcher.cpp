#include "DirectoryWatcher.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSocketNotifier>
#include <QThreadPool>

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

// What the kernel reports for each watched folder. IN_MODIFY as well as
// IN_CLOSE_WRITE, so a writer that keeps its file open is seen too; no IN_ATTRIB,
// since a date or permission change alone changes no text.
constexpr std::uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// Below the root a name that became a link between the listing and the watch
// is not followed either.
constexpr std::uint32_t belowRootMask = watchMask | IN_DONT_FOLLOW;

const QString category = QStringLiteral("fileIO");

QString childPath(const QString& folder, const QByteArray& name)
{
    return folder.endsWith(u'/') ? folder + QFile::decodeName(name) : folder + u'/' + QFile::decodeName(name);
}

// A folder itself, not a link to one.
bool isRealFolder(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

struct DirectoryWatcher::Watches {
    // Guards everything below: walks add watches on other threads while the
    // owner reads events. Held across each inotify_add_watch, so an event of a
    // new watch is never looked up before the watch is known here.
    mutable std::mutex mutex;
    DirectoryWatcher* owner = nullptr; // none once stopped: walks then end and hand nothing back
    int descriptor = -1;
    AddWatchFunction addWatch;
    std::shared_ptr<std::atomic_bool> problemLogged;
    QHash<int, QString> pathByWatch; // the path each folder was reached by
    QHash<QString, int> watchByPath;
    int walks = 0; // begun, their findings not yet handed back
    bool limitReached = false;

    enum class Added { walk, skip, stopped };

    // Watches the folder. `walk` when it is watched now under this path, so
    // its entries are to be listed; a second way into a watched folder (a bind
    // mount) is not walked.
    Added add(const QString& path, std::uint32_t mask)
    {
        std::lock_guard lock(mutex);
        if (!owner)
            return Added::stopped;
        const int watch = addWatch(descriptor, QFile::encodeName(path).constData(), mask);
        if (watch < 0) {
            noteFailure(path, errno);
            return Added::skip;
        }
        if (const auto known = pathByWatch.constFind(watch); known != pathByWatch.cend())
            return *known == path ? Added::walk : Added::skip;
        pathByWatch.insert(watch, path);
        watchByPath.insert(path, watch);
        return Added::walk;
    }

    void forget(int watch) { watchByPath.remove(pathByWatch.take(watch)); }

    // Watches the real folders below `top` (and `top` itself unless it is
    // the root, watched already) and lists what they hold; runs on a pool
    // thread. The entries found, when asked for.
    QStringList walk(const QString& top, bool topWatched, bool reportContents)
    {
        QStringList found;
        QStringList folders;
        if (topWatched)
            list(top, reportContents, found, folders);
        else
            folders.append(top);
        while (!folders.isEmpty()) {
            const QString folder = folders.takeLast();
            const Added added = add(folder, belowRootMask);
            if (added == Added::stopped)
                return {};
            if (added == Added::walk)
                list(folder, reportContents, found, folders);
        }
        return found;
    }

    // Removes every watch: the root went away.
    void clear()
    {
        std::lock_guard lock(mutex);
        for (auto it = pathByWatch.cbegin(); it != pathByWatch.cend(); ++it)
            ::inotify_rm_watch(descriptor, it.key());
        pathByWatch.clear();
        watchByPath.clear();
    }

private:
    // A folder of a million files costs one name each, and a path only for
    // what is reported or walked.
    static void list(const QString& folder, bool reportContents, QStringList& found, QStringList& folders)
    {
        DIR* dir = ::opendir(QFile::encodeName(folder).constData());
        if (!dir)
            return; // gone again; one without read rights could not be watched either
        while (const dirent* item = ::readdir(dir)) {
            const char* name = item->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            const bool mayBeFolder = item->d_type == DT_DIR || item->d_type == DT_UNKNOWN;
            if (!reportContents && !mayBeFolder)
                continue;
            const QString path = childPath(folder, QByteArray(name));
            if (reportContents)
                found.append(path);
            if (mayBeFolder && (item->d_type == DT_DIR || isRealFolder(path)))
                folders.append(path);
        }
        ::closedir(dir);
    }

    // The mutex is held.
    void noteFailure(const QString& path, int error)
    {
        if (error == ENOENT || error == ENOTDIR)
            return; // gone again, or replaced by a file or a link
        if (error != ENOSPC) {
            AppLogger::logOnce(QStringLiteral("Not watching %1: %2").arg(path, qt_error_string(error)), category,
                               LogEntry::Level::warning);
            return;
        }
        if (std::exchange(limitReached, true))
            return;
        if (!problemLogged->exchange(true)) {
            AppLogger::log(QStringLiteral("Watch limit reached at ") + path
                               + QStringLiteral(": raise fs.inotify.max_user_watches to watch every folder"),
                           category, LogEntry::Level::warning);
        }
        QMetaObject::invokeMethod(owner, &DirectoryWatcher::watchLimitReached, Qt::QueuedConnection);
    }
};

DirectoryWatcher::DirectoryWatcher(std::chrono::milliseconds coalescingDelay, QObject* parent)
    : QObject(parent)
    , addWatch([](int inotify, const char* path, std::uint32_t mask) {
        return ::inotify_add_watch(inotify, path, mask);
    })
{
    batchTimer.setSingleShot(true);
    batchTimer.setInterval(coalescingDelay);
    connect(&batchTimer, &QTimer::timeout, this, &DirectoryWatcher::deliverBatch);
    rootPoll.setInterval(rootPollInterval);
    connect(&rootPoll, &QTimer::timeout, this, &DirectoryWatcher::lookForRoot);
}

DirectoryWatcher::~DirectoryWatcher()
{
    stop();
}

bool DirectoryWatcher::startRecursive(const QString& folder)
{
    return start(folder, true, {});
}

bool DirectoryWatcher::startRecursiveWhenThere(const QString& folder)
{
    return start(folder, true, {}, Missing::await);
}

bool DirectoryWatcher::startSingleFolder(const QString& folder, const QStringList& names)
{
    return start(folder, false, names);
}

bool DirectoryWatcher::start(const QString& folder, bool recursive, const QStringList& names, Missing missing)
{
    stop();
    rootLimitReached = false;
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QFileInfo info(path);
    const bool awaited = missing == Missing::await && !info.exists(); // a link to nothing counts
    if ((!awaited && !info.isDir()) || !openDescriptor())
        return false;
    recursiveMode = recursive;
    rootPath = path;
    nameFilter = QSet<QString>(names.cbegin(), names.cend());
    if (awaited) {
        rootPoll.start();
        return true;
    }
    if (!watchRoot(false)) {
        rootLimitReached = isWatchLimitReached();
        stop();
        return false;
    }
    return true;
}

bool DirectoryWatcher::openDescriptor()
{
    descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0) {
        // EMFILE here is the user's max_user_instances.
        if (!problemLogged->exchange(true))
            AppLogger::log(QStringLiteral("File watching unavailable: ") + qt_error_string(errno), category,
                           LogEntry::Level::warning);
        return false;
    }
    notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &DirectoryWatcher::readEvents);
    watches = std::make_shared<Watches>();
    watches->owner = this;
    watches->descriptor = descriptor;
    watches->addWatch = addWatch;
    watches->problemLogged = problemLogged;
    return true;
}

bool DirectoryWatcher::watchRoot(bool reportContents)
{
    // The root may be a link: it is followed to its folder.
    if (watches->add(rootPath, watchMask) != Watches::Added::walk)
        return false;
    if (!recursiveMode) {
        if (reportContents)
            reportEntries(rootPath);
        return true;
    }
    if (PathGuard::isSystemTree(QFileInfo(rootPath).canonicalFilePath())) {
        AppLogger::logOnce(
            QStringLiteral("Watching only the folder %1 itself: it lies in the system's own trees").arg(rootPath),
            category, LogEntry::Level::warning);
        if (reportContents)
            reportEntries(rootPath);
        return true;
    }
    beginWalk(rootPath, reportContents);
    return true;
}

void DirectoryWatcher::stop()
{
    batchTimer.stop();
    rootPoll.stop();
    pendingPaths.clear();
    pendingEverything = false;
    if (watches) {
        // After this no walk adds a watch or hands anything back.
        std::lock_guard lock(watches->mutex);
        watches->owner = nullptr;
    }
    watches.reset();
    if (notifier) {
        // Not deleted at once: stop() may run while the notifier is delivering.
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }
    if (descriptor >= 0) {
        ::close(descriptor); // releases every watch of the descriptor
        descriptor = -1;
    }
    rootPath.clear();
    nameFilter.clear();
}

qsizetype DirectoryWatcher::watchedFolderCount() const
{
    if (!watches)
        return 0;
    std::lock_guard lock(watches->mutex);
    return watches->pathByWatch.size();
}

bool DirectoryWatcher::isWatchLimitReached() const
{
    if (!watches)
        return rootLimitReached;
    std::lock_guard lock(watches->mutex);
    return watches->limitReached;
}

bool DirectoryWatcher::isWalking() const
{
    if (!watches)
        return false;
    std::lock_guard lock(watches->mutex);
    return watches->walks > 0;
}

void DirectoryWatcher::handleEventsForTesting(QByteArrayView records)
{
    handleEvents(records);
}

void DirectoryWatcher::setAddWatchFunctionForTesting(AddWatchFunction function)
{
    addWatch = std::move(function);
    if (watches) {
        std::lock_guard lock(watches->mutex);
        watches->addWatch = addWatch;
    }
}

void DirectoryWatcher::readEvents()
{
    // Room for many records per read; one record is at most
    // sizeof(inotify_event) + NAME_MAX + 1 bytes, far below this.
    alignas(inotify_event) std::array<char, 64 * 1024> buffer;
    while (descriptor >= 0) {
        const ssize_t length = ::read(descriptor, buffer.data(), buffer.size());
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return; // EAGAIN: the queue is empty
        handleEvents(QByteArrayView(buffer.data(), length));
    }
}

void DirectoryWatcher::handleEvents(QByteArrayView records)
{
    constexpr auto headerSize = qsizetype(sizeof(inotify_event));
    qsizetype offset = 0;
    while (descriptor >= 0 && records.size() - offset >= headerSize) {
        inotify_event header{};
        std::memcpy(&header, records.data() + offset, sizeof header);
        const qsizetype nameStart = offset + headerSize;
        if (qsizetype(header.len) > records.size() - nameStart)
            return; // a cut record: the kernel never gives one
        const char* name = records.data() + nameStart;
        handleEvent(header.wd, header.mask, QFile::decodeName(QByteArray(name, qstrnlen(name, header.len))));
        offset = nameStart + header.len;
    }
}

void DirectoryWatcher::handleEvent(int watch, std::uint32_t mask, const QString& name)
{
    if (mask & IN_Q_OVERFLOW) {
        handleOverflow();
        return;
    }
    QString folderPath;
    {
        std::lock_guard lock(watches->mutex);
        const auto found = watches->pathByWatch.constFind(watch);
        if (found == watches->pathByWatch.cend())
            return; // a watch we have already let go
        folderPath = *found;
        if (mask & IN_IGNORED)
            watches->forget(watch);
    }
    const bool isRoot = folderPath == rootPath;
    if (name.isEmpty()) {
        if (mask & (IN_DELETE_SELF | IN_MOVE_SELF))
            report(folderPath);
        // A root moved away keeps its watch, which would report its new place
        // under the old path.
        if (isRoot && (mask & (IN_IGNORED | IN_MOVE_SELF)))
            handleRootGone();
        return;
    }
    if (!nameFilter.isEmpty() && !nameFilter.contains(name))
        return;
    const QString path = folderPath + QLatin1Char('/') + name;
    report(path);
    if (!recursiveMode)
        return;
    if (mask & (IN_DELETE | IN_MOVED_FROM))
        unwatchTree(path);
    if (mask & (IN_CREATE | IN_MOVED_TO))
        handleFolderAppeared(path);
}

void DirectoryWatcher::handleFolderAppeared(const QString& path)
{
    // A link to a folder is reported, never entered.
    if (isRealFolder(path))
        beginWalk(path, true);
}

void DirectoryWatcher::handleOverflow()
{
    pendingEverything = true;
    if (!batchTimer.isActive())
        batchTimer.start();
    // Folders made while events were lost have no watch yet.
    if (recursiveMode && !rootPoll.isActive())
        beginWalk(rootPath, false);
}

void DirectoryWatcher::handleRootGone()
{
    if (rootPoll.isActive())
        return;
    watches->clear();
    rootPoll.start();
}

void DirectoryWatcher::lookForRoot()
{
    if (QFileInfo(rootPath).isDir() && watchRoot(true)) {
        report(rootPath);
        rootPoll.stop();
    }
}

void DirectoryWatcher::beginWalk(const QString& top, bool reportContents)
{
    {
        std::lock_guard lock(watches->mutex);
        ++watches->walks;
    }
    QThreadPool::globalInstance()->start([walked = watches, top, topWatched = top == rootPath, reportContents] {
        const QStringList found = walked->walk(top, topWatched, reportContents);
        std::lock_guard lock(walked->mutex);
        // The owner cannot be destroyed while the lock is held; once it is,
        // the queued call goes with it.
        if (DirectoryWatcher* owner = walked->owner) {
            QMetaObject::invokeMethod(
                owner, [owner, walked, found] { owner->walkFinished(walked, found); }, Qt::QueuedConnection);
        }
    });
}

void DirectoryWatcher::walkFinished(const std::shared_ptr<Watches>& walked, const QStringList& found)
{
    if (walked != watches)
        return; // a walk of an earlier start
    for (const QString& path : found)
        report(path);
    std::lock_guard lock(watches->mutex);
    --watches->walks;
}

void DirectoryWatcher::reportEntries(const QString& folder)
{
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : names) {
        if (nameFilter.isEmpty() || nameFilter.contains(name))
            report(folder + u'/' + name);
    }
}

void DirectoryWatcher::unwatchTree(const QString& path)
{
    std::lock_guard lock(watches->mutex);
    if (!watches->watchByPath.contains(path))
        return;
    const QString below = path + QLatin1Char('/');
    QList<int> gone;
    for (auto it = watches->pathByWatch.cbegin(); it != watches->pathByWatch.cend(); ++it) {
        if (*it == path || it->startsWith(below))
            gone.append(it.key());
    }
    for (const int watch : gone) {
        // A folder moved out of the tree keeps its kernel watches until removed.
        ::inotify_rm_watch(descriptor, watch);
        watches->forget(watch);
    }
}

void DirectoryWatcher::report(const QString& path)
{
    pendingPaths.insert(path);
    if (!batchTimer.isActive())
        batchTimer.start();
}

void DirectoryWatcher::deliverBatch()
{
    QStringList paths(pendingPaths.cbegin(), pendingPaths.cend());
    paths.sort();
    const bool everything = pendingEverything;
    pendingPaths.clear();
    pendingEverything = false;
    Q_EMIT changed(paths, everything);
}
