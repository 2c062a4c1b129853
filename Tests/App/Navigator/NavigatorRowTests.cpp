/*
 * Checks the static helpers that turn a note's date, file name and URL into the text of a
 * navigator row. The date helper takes the current time as an argument, so the tests fix both ends
 * and do not depend on the clock.
 */
#include "MirelNotes/Navigator/NavigatorRow.h"

#include <gtest/gtest.h>

namespace {

TEST(NavigatorRow, RelativeDateAtEachUnitBoundary)
{
    // Units are cut off, not rounded: 119 seconds is still "1m ago", and 604799, one second short
    // of a week, is "6d ago". A negative value puts the date in the future, which reads as "Just
    // now".
    const QDateTime now = QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::LocalTime);
    const struct {
        qint64 secondsAgo;
        const char* expected;
    } cases[] = {
        {0, "Just now"},
        {30, "Just now"},
        {59, "Just now"},
        {60, "1m ago"},
        {119, "1m ago"},
        {59 * 60 + 59, "59m ago"},
        {3600, "1h ago"},
        {23 * 3600 + 3599, "23h ago"},
        {86400, "1d ago"},
        {6 * 86400 + 23 * 3600, "6d ago"},
        {604799, "6d ago"},
        {-1, "Just now"},
        {-10 * 86400, "Just now"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NavigatorRow::relativeDate(now.addSecs(-c.secondsAgo), now), QLatin1String(c.expected))
            << c.secondsAgo;
}

TEST(NavigatorRow, FromAWeekOnTheLocaleShortDateWithoutTime)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 20), QTime(12, 0), Qt::LocalTime);
    // Exactly seven days, the first value shown as a date. Starting from noon, a one-hour clock
    // change during that week could not move the result off 13 March.
    const QDateTime weekAgo = now.addSecs(-604800);
    const struct {
        QLocale locale;
        const char* expected;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/13/26"},
        {QLocale(QLocale::German, QLocale::Germany), "13.03.26"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NavigatorRow::relativeDate(weekAgo, now, c.locale), QLatin1String(c.expected))
            << c.locale.name().toStdString();
    EXPECT_EQ(NavigatorRow::relativeDate(now.addYears(-3), now, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("20.03.23"));
}

TEST(NavigatorRow, NameDropsOneTrailingLowerCaseMd)
{
    // The suffix match is case-sensitive and removes one ".md" at most. A file called just ".md"
    // ends up with an empty name.
    const struct {
        const char* file;
        const char* shown;
    } cases[] = {
        {"Plan.md", "Plan"},     {"Plan.MD", "Plan.MD"}, {"Plan.md.md", "Plan.md"},
        {".md", ""},             {"Plan", "Plan"},       {"Plan.markdown", "Plan.markdown"},
        {"Ünïcode 🌊.md", "Ünïcode 🌊"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NavigatorRow::displayName(QString::fromUtf8(c.file)), QString::fromUtf8(c.shown)) << c.file;
}

TEST(NavigatorRow, TheFileNameComesFromTheURL)
{
    RecentItem item;
    // The upper-case suffix tells the two sources apart: the URL gives "Plan.MD", the item's name
    // would give "Plan". With "Plan.md" both would read the same.
    item.url = QUrl::fromLocalFile(QStringLiteral("/v/Plan.MD"));
    item.name = QStringLiteral("Plan");
    EXPECT_EQ(NavigatorRow::displayName(NavigatorRow::fileName(item)), QStringLiteral("Plan.MD"));
}

TEST(NavigatorRow, FolderIsTheLastComponentAboveTheFile)
{
    // The result is a bare folder name, without the path above it.
    EXPECT_EQ(NavigatorRow::folderName(QUrl::fromLocalFile(QStringLiteral("/v/Work/Projects/Plan.md"))),
              QStringLiteral("Projects"));
    EXPECT_EQ(NavigatorRow::folderName(QUrl::fromLocalFile(QStringLiteral("/v/a b/Plan.md"))), QStringLiteral("a b"));
}

} // namespace
