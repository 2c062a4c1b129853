/*
 * Tests a path against a folder by its text, then asks lstat about the parts below it.
 */
#include "FolderReach.h"

#include <QFile>

#include <sys/stat.h>

namespace {

bool isLink(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

bool FolderReach::isWatchedWith(const QString& path, const QString& folder)
{
    if (path != folder && !path.startsWith(folder + u'/'))
        return false;
    // Stops at the folder's own length, so the folder itself may be a link.
    for (QString below = path; below.size() > folder.size(); below.truncate(below.lastIndexOf(u'/'))) {
        if (isLink(below))
            return false;
    }
    return true;
}
