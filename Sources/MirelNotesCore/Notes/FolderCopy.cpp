/*
 * Copies one file, folder or link by first handling the item itself and then, for a real folder,
 * working through its contents with a list of folders still to do. The small helpers each return
 * no value on success and a reason on failure, which copyItem turns into a Result. Failure of the
 * top item ends the copy as failed, while failures further down are gathered and the rest is still
 * copied. Nothing is rolled back, so an incomplete copy stays on disk.
 */
#include "FolderCopy.h"

#include "NoteNaming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The path with links resolved as far as it exists; a missing path stays as written.
QString resolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

bool isSameOrBeneath(const QString& path, const QString& base)
{
    // The separator keeps /v/notes-old from counting as beneath /v/notes; a base of "/" already
    // ends in one and must not get a second.
    const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    return path == base || path.startsWith(prefix);
}

std::optional<QString> copyLink(const QString& source, const QString& target)
{
    QByteArray text(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(QFile::encodeName(source).constData(), text.data(), size_t(text.size()));
    // readlink cuts a long text silently and adds no terminator, so a completely filled buffer is
    // refused as possibly cut; truncate below then ends the text at its true length.
    if (length < 0 || length >= text.size())
        return QStringLiteral("the link cannot be read: %1").arg(qt_error_string(errno));
    text.truncate(length);
    if (::symlink(text.constData(), QFile::encodeName(target).constData()) != 0)
        return QStringLiteral("the link cannot be made: %1").arg(qt_error_string(errno));
    return std::nullopt;
}

std::optional<QString> copyFile(const QString& source, const QString& target)
{
    QFile file(source);
    if (!file.copy(target))
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> makeFolder(const QString& target)
{
    if (!QDir().mkdir(target))
        return QStringLiteral("the folder cannot be made");
    return std::nullopt;
}

// Copies one entry; a folder is only made here, its entries are the caller's.
std::optional<QString> copyEntry(const QFileInfo& source, const QString& target)
{
    // Links are tested first because isDir and isFile follow them: a link to a folder would
    // otherwise be made as a real folder.
    if (source.isSymLink())
        return copyLink(source.filePath(), target);
    if (source.isDir())
        return makeFolder(target);
    if (source.isFile())
        return copyFile(source.filePath(), target);
    return QStringLiteral("not a file, folder or link");
}

// Copies everything beneath the folder `source` into the folder `target`, made
// already; the entries that could not be copied come back.
QList<FolderCopy::Failure> copyFolderEntries(const QString& source, const QString& target)
{
    QList<FolderCopy::Failure> failures;
    // Folders made so far whose entries are still to copy. Links are never
    // entered, so each folder of the source is listed once.
    std::vector<std::pair<QString, QString>> pending{{source, target}};
    while (!pending.empty()) {
        // Taken by value, since pop_back destroys the element.
        const auto [from, to] = pending.back();
        pending.pop_back();
        // An unreadable folder would list as empty and its missing contents would go unreported.
        if (!QFileInfo(from).isReadable()) {
            failures.append({from, QStringLiteral("the folder cannot be read")});
            continue;
        }
        // QDir::System brings in broken links and special files, so that they are copied or
        // reported rather than passed over.
        const QFileInfoList entries = QDir(from).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString entryTarget = to + QLatin1Char('/') + entry.fileName();
            // A folder that could not be made is not queued, so it yields one failure that stands
            // for everything beneath it.
            if (const std::optional<QString> reason = copyEntry(entry, entryTarget))
                failures.append({entry.filePath(), *reason});
            else if (entry.isDir() && !entry.isSymLink())
                pending.emplace_back(entry.filePath(), entryTarget);
        }
    }
    return failures;
}

FolderCopy::Result failed(const QString& path, const QString& reason)
{
    return {FolderCopy::Result::Status::failed, {{path, reason}}};
}

} // namespace

namespace FolderCopy {

bool isWithinItem(const QString& itemPath, const QString& folder)
{
    const QFileInfo item(itemPath);
    // Only the parent is resolved and the item's own name put back: with /l linking to /v, the
    // item /l/a becomes /v/a, which contains the folder /v/a/b.
    const QString itemLocation = QDir::cleanPath(resolved(item.absolutePath()) + QLatin1Char('/') + item.fileName());
    return isSameOrBeneath(resolved(folder), itemLocation);
}

Result copyItem(const QString& source, const QString& target)
{
    const QFileInfo top(source);
    if (!NoteNaming::isTaken(source))
        return failed(source, QStringLiteral("nothing exists there"));
    if (NoteNaming::isTaken(target))
        return failed(source, QStringLiteral("%1 already exists").arg(target));
    // Must come before anything is made, or the new folder would turn up in the listing of its own
    // source.
    if (isWithinItem(source, QFileInfo(target).absolutePath()))
        return failed(source, QStringLiteral("the target lies within the item itself"));
    if (const std::optional<QString> reason = copyEntry(top, target))
        return failed(source, *reason);

    Result result{Result::Status::copied, {}};
    if (top.isDir() && !top.isSymLink())
        result.failures = copyFolderEntries(source, target);
    if (!result.failures.isEmpty())
        result.status = Result::Status::incomplete;
    return result;
}

} // namespace FolderCopy
