#include "SaveLeftovers.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Taken when the library is loaded, before any save can start.
const QDateTime loadTime = QDateTime::currentDateTimeUtc();

int removeIn(const QDir& folder, const QDateTime& before)
{
    int removed = 0;
    const QFileInfoList files =
        folder.entryInfoList({QStringLiteral("*") + StagedFile::nameMarker + QStringLiteral("*")},
                             QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
        if (!StagedFile::isStagedName(file.fileName()) || file.lastModified() >= before)
            continue;
        if (QFile::remove(file.filePath())) {
            ++removed;
            AppLogger::log(QStringLiteral("Removed a left-over save file: ") + file.filePath(),
                           QStringLiteral("fileIO"),
                           LogEntry::Level::info);
        }
    }
    for (const QFileInfo& sub : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
        removed += removeIn(QDir(sub.filePath()), before);
    return removed;
}

} // namespace

namespace SaveLeftovers {

QDateTime processStart()
{
    return loadTime;
}

int removeStale(const QString& folder, const QDateTime& before)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    return removeIn(QDir(folder), before);
}

} // namespace SaveLeftovers
