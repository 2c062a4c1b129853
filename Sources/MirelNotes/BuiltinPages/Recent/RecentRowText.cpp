/*
 * Builds row and header texts from the arguments alone, the current time included, so equal input
 * gives equal text.
 */
#include "RecentRowText.h"

#include <QFileInfo>
#include <QTimeZone>

namespace RecentRowText {

QString displayName(const QString& name)
{
    static const QString extension = QStringLiteral(".md");
    return name.endsWith(extension) ? name.chopped(extension.size()) : name;
}

QString treePath(const RecentItem& item, const QList<FileTreeConfig>& fileTrees)
{
    QString root = item.treeConfig ? item.treeConfig->rootPath
                   : fileTrees.isEmpty() ? QString()
                                         : fileTrees.first().rootPath;
    const QString path = item.url.toLocalFile();
    const QString suffix = QFileInfo(path).suffix();
    // Cuts whatever the last suffix is, with its dot: "a.b.md" becomes "a.b".
    const QString notePath = suffix.isEmpty() ? path : path.chopped(suffix.size() + 1);
    if (root.isEmpty()) // no tree to be inside of (an unreadable tree list)
        return notePath;
    // The closing slash stops root "/notes" from matching "/notes2/a".
    if (!root.endsWith(u'/'))
        root.append(u'/');
    return notePath.startsWith(root) ? notePath.mid(root.size()) : notePath;
}

QString relativeDate(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    // Division rounds down, so 7199 seconds reads "1h ago"; exactly 604800 gives the date.
    const qint64 seconds = date.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("Just now");
    if (seconds < 3600)
        return QStringLiteral("%1m ago").arg(seconds / 60);
    if (seconds < 86400)
        return QStringLiteral("%1h ago").arg(seconds / 3600);
    if (seconds < 604800)
        return QStringLiteral("%1d ago").arg(seconds / 86400);
    // Converted to the zone of `now`, so the calendar day is the reader's and not that of the
    // stored time.
    return locale.toString(date.toTimeZone(now.timeZone()).date(), QLocale::ShortFormat);
}

} // namespace RecentRowText
