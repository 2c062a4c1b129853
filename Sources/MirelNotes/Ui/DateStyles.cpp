#include "DateStyles.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

enum class DatePatternKind { medium, history, timeWithSeconds };

// Formatting runs for every list row, log line and header refresh; the pattern
// work only once per locale. Locked: list rows may be formatted on a worker.
QString cachedDatePattern(DatePatternKind kind, const QLocale& locale)
{
    static QMutex lock;
    static QHash<QString, QString> patterns;
    const QString key = QString::number(int(kind)) + locale.name();
    const QMutexLocker locker(&lock);
    auto found = patterns.constFind(key);
    if (found == patterns.constEnd()) {
        QString pattern;
        switch (kind) {
        case DatePatternKind::medium:
            pattern = DateStyles::mediumDatePattern(locale);
            break;
        case DatePatternKind::history:
            pattern = DateStyles::historyDatePattern(locale);
            break;
        case DatePatternKind::timeWithSeconds:
            pattern = DateStyles::timeWithSecondsPattern(locale);
            break;
        }
        found = patterns.insert(key, pattern);
    }
    return *found;
}

QString cachedMediumDatePattern(const QLocale& locale)
{
    return cachedDatePattern(DatePatternKind::medium, locale);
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

QString DateStyles::historyDatePattern(const QLocale& locale)
{
    // The year with the separator that joins it to the day or month; East
    // Asian patterns carry the year's own sign after it.
    static const QRegularExpression year(QStringLiteral("[,.]?\\s*y+[\\x{5E74}\\x{B144}]?\\s*"));
    QString date = mediumDatePattern(locale);
    date.remove(year);
    return date.trimmed() + QStringLiteral(", ") + locale.timeFormat(QLocale::ShortFormat);
}

QString DateStyles::historyDate(const QDateTime& moment, const QLocale& locale)
{
    return locale.toString(moment.toLocalTime(), cachedDatePattern(DatePatternKind::history, locale));
}

QString DateStyles::timeWithSecondsPattern(const QLocale& locale)
{
    // The minutes with the separator before them; seconds follow, joined alike.
    static const QRegularExpression minutes(QStringLiteral("([^A-Za-z']?)(mm?)"));
    QString pattern = locale.timeFormat(QLocale::ShortFormat);
    if (pattern.contains(QLatin1Char('s')))
        return pattern;
    const QRegularExpressionMatch match = minutes.match(pattern);
    if (!match.hasMatch())
        return pattern;
    const QString separator = match.captured(1).isEmpty() ? QStringLiteral(":") : match.captured(1);
    pattern.insert(match.capturedEnd(2), separator + QStringLiteral("ss"));
    return pattern;
}

QString DateStyles::timeWithSeconds(const QDateTime& moment, const QLocale& locale)
{
    return locale.toString(moment.toLocalTime().time(), cachedDatePattern(DatePatternKind::timeWithSeconds, locale));
}
