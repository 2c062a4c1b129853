/*
 * Derives the texts a row shows from a note's URL and modification date, without touching the
 * disk.
 */
#include "NavigatorRow.h"

#include <QFileInfo>

QString NavigatorRow::displayName(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".md")) ? fileName.chopped(3) : fileName;
}

QString NavigatorRow::fileName(const RecentItem& item)
{
    return item.url.fileName();
}

QString NavigatorRow::folderName(const QUrl& url)
{
    // The inner path() is the parent folder and fileName() its last part: "/a/Notes/Plan.md" gives
    // "Notes".
    return QFileInfo(QFileInfo(url.toLocalFile()).path()).fileName();
}

QString NavigatorRow::relativeDate(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    // Negative for a future date, which the first test catches. 3599 seconds read "59m ago" and
    // 604799 read "6d ago".
    const qint64 seconds = date.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("Just now");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    if (seconds < 86400)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    if (seconds < 604800)
        return QString::number(seconds / 86400) + QStringLiteral("d ago");
    return locale.toString(date.toLocalTime().date(), QLocale::ShortFormat);
}
