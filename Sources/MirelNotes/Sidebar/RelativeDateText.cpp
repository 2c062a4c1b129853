/*
 * Turns the signed distance between two moments into a short text. Elapsed seconds and calendar
 * days in `now`'s zone are measured side by side, and the checks run from the nearest case to the
 * farthest, so each relies on the ones before it having failed.
 */
#include "RelativeDateText.h"

#include <QTimeZone>

#include <cstdlib>

namespace {

constexpr qint64 minute = 60;
constexpr qint64 hour = 60 * minute;
constexpr qint64 dayLimit = 7;

QString counted(qint64 count, const char* singular, const char* plural, bool future)
{
    const QString amount = count == 1 ? QStringLiteral("1 %1").arg(QLatin1String(singular))
                                      : QStringLiteral("%1 %2").arg(count).arg(QLatin1String(plural));
    return future ? QStringLiteral("in %1").arg(amount) : QStringLiteral("%1 ago").arg(amount);
}

// Within the same calendar day (or less than an hour away across midnight).
QString withinDay(qint64 seconds, bool future)
{
    if (seconds < minute)
        return QStringLiteral("just now");
    if (seconds < hour)
        return counted(seconds / minute, "minute", "minutes", future);
    return counted(seconds / hour, "hour", "hours", future);
}

} // namespace

QString relativeDateText(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    if (!date.isValid() || !now.isValid())
        return {};
    const qint64 delta = now.secsTo(date);
    const bool future = delta > 0;
    const qint64 seconds = std::llabs(delta);
    const QDate day = date.toTimeZone(now.timeZone()).date();
    const qint64 days = now.date().daysTo(day);
    // Ten to midnight seen at ten past is one calendar day back but only 1200 seconds, so it reads
    // "20 minutes ago", not "yesterday".
    if (days == 0 || seconds < hour)
        return withinDay(seconds, future);
    if (days == -1)
        return QStringLiteral("yesterday");
    if (days == 1)
        return QStringLiteral("tomorrow");
    // Distances of two days or more get here: -6 gives "6 days ago", while -7 falls through to the
    // short date.
    if (std::llabs(days) < dayLimit)
        return counted(std::llabs(days), "day", "days", future);
    return locale.toString(day, QLocale::ShortFormat);
}
