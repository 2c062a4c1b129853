/*
 * Deletes staged files that interrupted saves left behind, judging each by its name, its type and
 * its modification time against a cutoff. The check runs as a visitor for hidden entries, handed
 * either to a walk made elsewhere or to the one started here, which goes through the folder tree
 * only so that the visitor meets its entries. The load time serves as a cutoff that spares files
 * staged by the running process.
 */
#include "SaveLeftovers.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/StagedFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>

namespace {

// Taken when the library is loaded, before any save can start.
const QDateTime loadTime = QDateTime::currentDateTimeUtc();

qint64 modifiedMSecs(const struct stat& status)
{
    // Nanoseconds are cut to whole milliseconds: 12 s and 345,678,901 ns give 12345.
    return qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
}

// True when the entry was a leftover older than `beforeMSecs` and is gone.
bool removeIfStale(int folderDescriptor, const QString& folderPath, const char* name, qint64 beforeMSecs)
{
    // Most hidden entries are no leftover: the marker is looked for in the
    // raw bytes before anything is decoded.
    static const QByteArray marker = QFile::encodeName(StagedFile::nameMarker);
    if (!std::strstr(name, marker.constData()))
        return false;
    const QString fileName = QFile::decodeName(name);
    if (!StagedFile::isStagedName(fileName))
        return false;
    struct stat status {};
    // A symbolic link is examined itself, not its target, so it fails the regular-file test. A
    // file modified in the very millisecond of the cutoff stays.
    if (::fstatat(folderDescriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
        || modifiedMSecs(status) >= beforeMSecs)
        return false;
    if (::unlinkat(folderDescriptor, name, 0) != 0)
        return false;
    AppLogger::log(QStringLiteral("Removed a left-over save file: ") + folderPath + u'/' + fileName,
                   QStringLiteral("fileIO"), LogEntry::Level::info);
    return true;
}

void listBelow(const FolderWalker::Folder& folder)
{
    for (const FolderWalker::Entry& entry : FolderWalker::entries(folder, FolderWalker::Dates::skip)) {
        // Linked folders are not entered, which keeps the recursion inside the tree and free of
        // loops.
        if (!entry.isDirectory || entry.isLink)
            continue;
        if (const std::optional<FolderWalker::Folder> sub = FolderWalker::descend(folder, entry))
            listBelow(*sub);
    }
}

} // namespace

namespace SaveLeftovers {

QDateTime processStart()
{
    return loadTime;
}

FolderWalker::HiddenEntryVisitor remover(const QDateTime& before)
{
    const qint64 beforeMSecs = before.toMSecsSinceEpoch();
    // The cutoff is captured by value, so the visitor may outlive `before`.
    return [beforeMSecs](int folderDescriptor, const QString& folderPath, const char* name) {
        removeIfStale(folderDescriptor, folderPath, name, beforeMSecs);
    };
}

int removeStale(const QString& folder, const QDateTime& before)
{
    const std::optional<FolderWalker::Folder> root = folder.isEmpty() ? std::nullopt : FolderWalker::open(folder);
    if (!root)
        return 0;
    const qint64 beforeMSecs = before.toMSecsSinceEpoch();
    // Shared with the visitor, so the count stays valid for as long as any copy of it exists.
    auto removed = std::make_shared<std::atomic_int>(0);
    // Must be set before the walk, since listBelow itself removes nothing.
    FolderWalker::visitHiddenEntries(*root, [beforeMSecs, removed](int descriptor, const QString& path, const char* name) {
        if (removeIfStale(descriptor, path, name, beforeMSecs))
            ++*removed;
    });
    listBelow(*root);
    return removed->load();
}

} // namespace SaveLeftovers
