#include "DateStyles.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

// Formatting runs for every list row and header refresh; the pattern work only
// once per locale. Locked: list rows may be formatted on a worker.
QString cachedMediumDatePattern(const QLocale& locale)
{
    static QMutex lock;
    static QHash<QString, QString> patterns;
    const QString key = locale.name();
    const QMutexLocker locker(&lock);
    auto found = patterns.constFind(key);
    if (found == patterns.constEnd())
        found = patterns.insert(key, DateStyles::mediumDatePattern(locale));
    return *found;
}

} // namespace

QString DateStyles::mediumDatePattern(const QLocale& locale)
{
    // The weekday with the separator that joins it to the rest, on either side.
    static const QRegularExpression weekday(QStringLiteral("dddd[,.]?\\s*|[,.]?\\s*dddd"));
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    pattern.remove(weekday);
    pattern.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return pattern.trimmed();
}

QString DateStyles::mediumDate(const QDateTime& moment, const QLocale& locale)
{
    return locale.toString(moment.toLocalTime().date(), cachedMediumDatePattern(locale));
}

QString DateStyles::mediumDateShortTime(const QDateTime& moment, const QLocale& locale)
{
    const QDateTime local = moment.toLocalTime();
    return locale.toString(local.date(), cachedMediumDatePattern(locale)) + QLatin1Char(' ')
           + locale.toString(local.time(), QLocale::ShortFormat);
}
