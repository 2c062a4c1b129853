// Medium dates built on each locale's long pattern.
#include "MirelNotes/Ui/DateStyles.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Each locale is checked in three steps: the pattern, the date it formats, and that date followed
// by a short time. A wrong result can so be traced to the pattern or to the formatting.
TEST(DateStyles, TheMediumDateIsTheLongOneWithoutWeekdayAndWithShortMonths)
{
    // The moment is in the system's own zone, so a conversion to local time leaves the day and the
    // clock as written.
    const QDateTime moment(QDate(2026, 12, 14), QTime(13, 35), QTimeZone::systemTimeZone());
    struct Row {
        QLocale locale;
        QString pattern, date;
    };
    const Row rows[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("MMM d, yyyy"), QStringLiteral("Dec 14, 2026")},
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("d. MMM yyyy"), QStringLiteral("14. Dez. 2026")},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), QStringLiteral("d MMM yyyy"), QStringLiteral("14 Dec 2026")},
        {QLocale::c(), QStringLiteral("d MMM yyyy"), QStringLiteral("14 Dec 2026")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(DateStyles::mediumDatePattern(row.locale), row.pattern) << row.locale.name().toStdString();
        EXPECT_EQ(DateStyles::mediumDate(moment, row.locale), row.date) << row.locale.name().toStdString();
        // The time part is taken from the locale itself, so only the order and the single space
        // between date and time are fixed here.
        EXPECT_EQ(DateStyles::mediumDateShortTime(moment, row.locale),
                  row.date + u' ' + row.locale.toString(QTime(13, 35), QLocale::ShortFormat))
            << row.locale.name().toStdString();
    }
}

TEST(DateStyles, HistoryDatesAndLogTimesIn12And24HourLocales)
{
    // The single-digit day, minutes and seconds show the padding: 15:07:09 becomes 3:07:09 on a
    // 12-hour clock. The morning time separates "HH" from "H", as 9 is written 09 in German and 9
    // in Finnish.
    const QDateTime afternoon(QDate(2026, 3, 5), QTime(15, 7, 9), QTimeZone::systemTimeZone());
    const QDateTime morning(QDate(2026, 3, 5), QTime(9, 4, 5), QTimeZone::systemTimeZone());
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    const QLocale fi(QLocale::Finnish, QLocale::Finland);
    // Qt's own pattern decides the space before AM/PM; the rest is ours.
    const QString usSpace = us.timeFormat(QLocale::ShortFormat).mid(4, 1);
    // In a pattern such as "h:mm AP" positions 0 to 3 hold "h:mm", so the character at position 4
    // is the space, which need not be the plain one. It is reused in each expected US text.
    struct Row {
        QLocale locale;
        QString historyPattern, history, timePattern, afternoonTime, morningTime;
    };
    // The German month has no full stop here, unlike "Dez." above, because the short form of this
    // month is the whole word. The Finnish row takes its day and month from Qt and fixes only the
    // comma and the dotted time.
    const Row rows[] = {
        {us, QStringLiteral("MMM d, h:mm") + usSpace + QStringLiteral("AP"),
         QStringLiteral("Mar 5, 3:07") + usSpace + QStringLiteral("PM"), QStringLiteral("h:mm:ss") + usSpace + "AP",
         QStringLiteral("3:07:09") + usSpace + QStringLiteral("PM"), QStringLiteral("9:04:05") + usSpace + "AM"},
        {de, QStringLiteral("d. MMM, HH:mm"), QStringLiteral("5. M\u00e4rz, 15:07"), QStringLiteral("HH:mm:ss"),
         QStringLiteral("15:07:09"), QStringLiteral("09:04:05")},
        {gb, QStringLiteral("d MMM, HH:mm"), QStringLiteral("5 Mar, 15:07"), QStringLiteral("HH:mm:ss"),
         QStringLiteral("15:07:09"), QStringLiteral("09:04:05")},
        {fi, QStringLiteral("d. MMM, H.mm"), fi.toString(afternoon, QStringLiteral("d. MMM")) + ", 15.07",
         QStringLiteral("H.mm.ss"), QStringLiteral("15.07.09"), QStringLiteral("9.04.05")},
    };
    for (const Row& row : rows) {
        // GoogleTest messages are written to a standard stream, so the name is converted once and
        // labels all five checks.
        const std::string name = row.locale.name().toStdString();
        EXPECT_EQ(DateStyles::historyDatePattern(row.locale), row.historyPattern) << name;
        EXPECT_EQ(DateStyles::historyDate(afternoon, row.locale), row.history) << name;
        EXPECT_EQ(DateStyles::timeWithSecondsPattern(row.locale), row.timePattern) << name;
        EXPECT_EQ(DateStyles::timeWithSeconds(afternoon, row.locale), row.afternoonTime) << name;
        EXPECT_EQ(DateStyles::timeWithSeconds(morning, row.locale), row.morningTime) << name;
    }
}

} // namespace
