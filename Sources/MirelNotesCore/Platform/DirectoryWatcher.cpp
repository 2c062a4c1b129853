#include "DirectoryWatcher.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

// What the kernel reports for each watched folder. IN_MODIFY as well as
// IN_CLOSE_WRITE, so a writer that keeps its file open is seen too; no IN_ATTRIB,
// since a date or permission change alone changes no text.
constexpr std::uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

const QString category = QStringLiteral("fileIO");

} // namespace

DirectoryWatcher::DirectoryWatcher(std::chrono::milliseconds coalescingDelay, QObject* parent)
    : QObject(parent)
    , addWatch([](int inotify, const char* path, std::uint32_t mask) {
        return ::inotify_add_watch(inotify, path, mask);
    })
{
    batchTimer.setSingleShot(true);
    batchTimer.setInterval(coalescingDelay);
    connect(&batchTimer, &QTimer::timeout, this, &DirectoryWatcher::deliverBatch);
}

DirectoryWatcher::~DirectoryWatcher()
{
    stop();
}

bool DirectoryWatcher::startRecursive(const QString& folder)
{
    return start(folder, true, {});
}

bool DirectoryWatcher::startSingleFolder(const QString& folder, const QStringList& names)
{
    return start(folder, false, names);
}

bool DirectoryWatcher::start(const QString& folder, bool recursive, const QStringList& names)
{
    stop();
    limitReached = false;
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!QFileInfo(path).isDir() || !openDescriptor())
        return false;
    recursiveMode = recursive;
    rootPath = path;
    nameFilter = QSet<QString>(names.cbegin(), names.cend());
    watchTree(path, false);
    if (folderByWatch.isEmpty()) {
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
        logProblemOnce(QStringLiteral("File watching unavailable: ") + qt_error_string(errno));
        return false;
    }
    notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &DirectoryWatcher::readEvents);
    return true;
}

void DirectoryWatcher::stop()
{
    batchTimer.stop();
    pendingPaths.clear();
    pendingEverything = false;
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
    folderByWatch.clear();
    watchByPath.clear();
    pathByCanonical.clear();
    rootPath.clear();
    nameFilter.clear();
}

void DirectoryWatcher::handleEventsForTesting(QByteArrayView records)
{
    handleEvents(records);
}

void DirectoryWatcher::setAddWatchFunctionForTesting(AddWatchFunction function)
{
    addWatch = std::move(function);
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
    const auto found = folderByWatch.constFind(watch);
    if (found == folderByWatch.cend())
        return; // a watch we have already let go
    if (mask & IN_IGNORED) {
        forgetWatch(watch);
        return;
    }
    const QString folderPath = found->path;
    if (name.isEmpty()) {
        if (mask & (IN_DELETE_SELF | IN_MOVE_SELF))
            report(folderPath);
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
    // Also true for a link to a folder, which the kernel reports as no folder.
    if (QFileInfo(path).isDir())
        watchTree(path, true);
}

void DirectoryWatcher::handleOverflow()
{
    pendingEverything = true;
    if (!batchTimer.isActive())
        batchTimer.start();
    // Folders made while events were lost have no watch yet.
    if (recursiveMode)
        watchTree(rootPath, false);
}

void DirectoryWatcher::watchTree(const QString& top, bool reportContents)
{
    QStringList folders{top};
    while (!folders.isEmpty()) {
        const QString folder = folders.takeLast();
        if (!watchFolder(folder) || (!reportContents && !recursiveMode))
            continue;
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo& entry : entries) {
            if (reportContents)
                report(entry.filePath());
            if (recursiveMode && entry.isDir())
                folders.append(entry.filePath());
        }
    }
}

bool DirectoryWatcher::watchFolder(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false; // gone again, or a dangling link
    if (const auto known = pathByCanonical.constFind(canonical); known != pathByCanonical.cend())
        return *known == path; // a second way into a watched folder (a link loop) is not walked
    const int watch = addWatch(descriptor, QFile::encodeName(path).constData(), watchMask);
    if (watch < 0) {
        if (errno == ENOSPC)
            noteWatchLimit(path);
        return false;
    }
    if (folderByWatch.contains(watch))
        return false; // the same folder under another canonical path (a bind mount)
    folderByWatch.insert(watch, {path, canonical});
    watchByPath.insert(path, watch);
    pathByCanonical.insert(canonical, path);
    return true;
}

void DirectoryWatcher::unwatchTree(const QString& path)
{
    if (!watchByPath.contains(path))
        return;
    const QString below = path + QLatin1Char('/');
    QList<int> watches;
    for (auto it = folderByWatch.cbegin(); it != folderByWatch.cend(); ++it) {
        if (it->path == path || it->path.startsWith(below))
            watches.append(it.key());
    }
    for (const int watch : watches) {
        // A folder moved out of the tree keeps its kernel watches until removed.
        ::inotify_rm_watch(descriptor, watch);
        forgetWatch(watch);
    }
}

void DirectoryWatcher::forgetWatch(int watch)
{
    const WatchedFolder folder = folderByWatch.take(watch);
    watchByPath.remove(folder.path);
    if (pathByCanonical.value(folder.canonical) == folder.path)
        pathByCanonical.remove(folder.canonical);
}

void DirectoryWatcher::noteWatchLimit(const QString& path)
{
    if (limitReached)
        return;
    limitReached = true;
    logProblemOnce(QStringLiteral("Watch limit reached at ") + path
                   + QStringLiteral(": raise fs.inotify.max_user_watches to watch every folder"));
    QMetaObject::invokeMethod(this, &DirectoryWatcher::watchLimitReached, Qt::QueuedConnection);
}

void DirectoryWatcher::logProblemOnce(const QString& message)
{
    if (problemLogged)
        return;
    problemLogged = true;
    AppLogger::log(message, category, LogEntry::Level::warning);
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
