// Medium dates built on each locale's long pattern.
#include "MirelNotes/Ui/DateStyles.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

TEST(DateStyles, TheMediumDateIsTheLongOneWithoutWeekdayAndWithShortMonths)
{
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
        EXPECT_EQ(DateStyles::mediumDateShortTime(moment, row.locale),
                  row.date + u' ' + row.locale.toString(QTime(13, 35), QLocale::ShortFormat))
            << row.locale.name().toStdString();
    }
}

} // namespace
