/*
 * Joins strings into folder paths without creating anything on disk: the developer flag picks the
 * folder name, which every other path builds on.
 */
#include "AppPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace AppPaths {

bool isDev()
{
    static const bool dev = qgetenv("MIREL_DEV") == "1";
    return dev;
}

QString folderName(bool dev)
{
    return dev ? QStringLiteral("MirelNotes-Dev") : QStringLiteral("MirelNotes");
}

QString applicationDataFolder(bool dev)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty base would otherwise give "/MirelNotes", a folder at the file system root.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + u'/' + folderName(dev);
}

QString applicationDataFolder()
{
    return applicationDataFolder(isDev());
}

QString noteHistoryFolder(bool dev)
{
    return applicationDataFolder(dev) + QStringLiteral("/NoteHistory");
}

} // namespace AppPaths
