/*
 * Pins down the wording of a date relative to a given moment. The moment and the locale are both
 * passed in, so no result depends on the clock or the settings of the machine. Seconds, minutes
 * and hours are measured by elapsed time, days by the calendar.
 */
#include "MirelNotes/Sidebar/RelativeDateText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Noon on a fixed day, so that the day boundaries sit twelve hours away.
const QDateTime now(QDate(2026, 3, 18), QTime(12, 0), Qt::UTC);

TEST(RelativeDateText, NamesTheLargestWholeUnitOnEachSideOfEveryBoundary)
{
    // Negative values lie in the future. With now at noon on the 18th, 12 * 3600 + 1 seconds back
    // is 23:59:59 on the 17th, hence "yesterday" after little more than twelve hours; 36 * 3600 +
    // 1 back is 23:59:59 on the 16th, hence "2 days ago".
    const struct {
        qint64 secondsAgo;
        const char* text;
    } cases[] = {
        {0, "just now"},
        {59, "just now"},
        {60, "1 minute ago"},
        {119, "1 minute ago"},
        {120, "2 minutes ago"},
        {3599, "59 minutes ago"},
        {3600, "1 hour ago"},
        {7200, "2 hours ago"},
        {12 * 3600, "12 hours ago"},         // midnight of the same day
        {12 * 3600 + 1, "yesterday"},        // a second before midnight
        {36 * 3600, "yesterday"},            // the start of yesterday
        {36 * 3600 + 1, "2 days ago"},
        {6 * 86400, "6 days ago"},
        {-59, "just now"},
        {-60, "in 1 minute"},
        {-3 * 3600, "in 3 hours"},
        {-(12 * 3600), "tomorrow"},          // the next midnight
        {-(3 * 86400), "in 3 days"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relativeDateText(now.addSecs(-c.secondsAgo), now, QLocale::c()), QLatin1String(c.text))
            << c.secondsAgo;
}

TEST(RelativeDateText, LessThanAnHourAcrossMidnightCountsMinutes)
{
    // 00:10 less 30 minutes is 23:40 on the day before, yet the minutes win over "yesterday".
    const QDateTime justAfterMidnight(QDate(2026, 3, 18), QTime(0, 10), Qt::UTC);
    EXPECT_EQ(relativeDateText(justAfterMidnight.addSecs(-30 * 60), justAfterMidnight, QLocale::c()),
              QStringLiteral("30 minutes ago"));
}

TEST(RelativeDateText, AWeekAndMoreShowsTheLocalesShortDate)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // Seven days is the first distance shown as a date, since six still reads "6 days ago".
    for (const QDateTime& date : {now.addDays(-7), now.addDays(-400), now.addDays(9)})
        EXPECT_EQ(relativeDateText(date, now, locale), locale.toString(date.date(), QLocale::ShortFormat));
}

TEST(RelativeDateText, DatesFarAwayAndInvalidOnesDrawWithoutTrouble)
{
    const QLocale locale = QLocale::c();
    EXPECT_FALSE(relativeDateText(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), now, locale).isEmpty());
    EXPECT_FALSE(relativeDateText(QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC), now, locale).isEmpty());
    // A default QDateTime is invalid and gives an empty text.
    EXPECT_TRUE(relativeDateText(QDateTime(), now, locale).isEmpty());
}

} // namespace
