#include "Trash.h"

#include "MirelNotesCore/Platform/AppLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

const QString logCategory = QStringLiteral("fileIO");

// Qt 6.4 does not stop when it cannot set up the home trash: it then moves the
// item into "files" beneath the working folder (or a trash at the top of the
// mount) and reports success. So the home trash is made before every move, and
// the move is not tried without it.
bool ensureHomeTrash(QString* reason)
{
    const QString trash = Trash::homeTrashPath();
    const QDir dir;
    // A fresh account may not have the data folder yet; it is made as any program would.
    if (!QFileInfo(trash).isDir() && !dir.mkpath(QFileInfo(trash).path())) {
        *reason = QStringLiteral("the data folder %1 cannot be made").arg(QFileInfo(trash).path());
        return false;
    }
    if (!QFileInfo(trash).isDir()
        && !dir.mkdir(trash, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
        && !QFileInfo(trash).isDir()) {
        *reason = QStringLiteral("the trash folder %1 cannot be made").arg(trash);
        return false;
    }
    for (const QString& sub : {QStringLiteral("/files"), QStringLiteral("/info")}) {
        if (!dir.mkpath(trash + sub) || !QFileInfo(trash + sub).isDir()) {
            *reason = QStringLiteral("the trash folder %1 cannot be made").arg(trash + sub);
            return false;
        }
    }
    return true;
}

bool removeItem(const QString& path, const QFileInfo& info)
{
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// Qt reports where it put the item; an item it put anywhere but a trash (a
// fault seen with a missing home trash) goes back where it was.
bool movedIntoTrash(const QString& original, const QString& reported, QString* refusal)
{
    if (Trash::isInTrashFiles(reported))
        return true;
    const bool restored = QFile::rename(reported, original);
    *refusal = restored ? QStringLiteral("the item was moved to %1, which is no trash; it was moved back").arg(reported)
                        : QStringLiteral("the item was moved to %1, which is no trash, and stays there").arg(reported);
    return false;
}

} // namespace

namespace Trash {

QString homeTrashPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

bool isInTrashFiles(const QString& path)
{
    const QFileInfo item(QDir::cleanPath(path));
    const QFileInfo files(item.path());
    if (files.fileName() != QLatin1String("files"))
        return false;
    const QFileInfo trash(files.path());
    if (trash.absoluteFilePath() == QDir::cleanPath(homeTrashPath()))
        return true;
    const QString uid = QString::number(::getuid());
    return trash.fileName() == QStringLiteral(".Trash-") + uid
        || (trash.fileName() == uid && QFileInfo(trash.path()).fileName() == QLatin1String(".Trash"));
}

Result moveToTrash(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {Result::Outcome::failed, path, QStringLiteral("nothing exists at %1").arg(path)};

    // An item its folder will not let go of cannot be removed in any way: a
    // failure, not something to offer to delete permanently.
    if (!QFileInfo(info.absolutePath()).isWritable())
        return {Result::Outcome::failed, path, QStringLiteral("the folder %1 does not allow changes").arg(info.absolutePath())};

    QString refusal;
    if (ensureHomeTrash(&refusal)) {
        QFile item(path);
        if (item.moveToTrash()) {
            const QString reported = QFileInfo(item.fileName()).absoluteFilePath();
            if (movedIntoTrash(path, reported, &refusal))
                return {Result::Outcome::trashed, reported, QString()};
            if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
                return {Result::Outcome::failed, reported, refusal}; // it could not be moved back
        } else {
            refusal = item.errorString();
        }
    }
    return {Result::Outcome::refused, path, refusal};
}

Result removePermanently(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {Result::Outcome::failed, path, QStringLiteral("nothing exists at %1").arg(path)};
    if (!removeItem(path, info))
        return {Result::Outcome::failed, path, QStringLiteral("removing %1 failed").arg(path)};
    AppLogger::log(QStringLiteral("Removed permanently: %1").arg(path), logCategory, LogEntry::Level::info);
    return {Result::Outcome::removed, path, QString()};
}

} // namespace Trash
