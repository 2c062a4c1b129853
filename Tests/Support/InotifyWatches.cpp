#include "InotifyWatches.h"

#include <QDir>
#include <QFile>

namespace MirelTest {

int inotifyWatchCount()
{
    int count = 0;
    const QDir descriptors(QStringLiteral("/proc/self/fdinfo"));
    for (const QString& name : descriptors.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        QFile info(descriptors.filePath(name));
        if (!info.open(QIODevice::ReadOnly))
            continue; // closed meanwhile
        for (const QByteArray& line : info.readAll().split('\n'))
            count += line.startsWith("inotify wd:");
    }
    return count;
}

} // namespace MirelTest
