/*
 * Fixes how recent notes are split, either into time buckets from a given moment and locale or
 * into sections by workspace. Expected buckets are written as one line of text, so a wrong label,
 * a misplaced note and a changed order all show up in one comparison. The current time is passed
 * in and the time zone is fixed, which keeps the results independent of the machine and the day of
 * the run.
 */
#include "MirelNotes/BuiltinPages/Recent/RecentGrouping.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Day boundaries depend on the zone, so the notes and the current time share this one.
const QTimeZone berlinZone("Europe/Berlin");

QDateTime berlinTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), berlinZone);
}

// The name doubles as the file name, so names within a list must differ for the URLs to differ.
RecentItem datedItem(const QString& name, const QDateTime& modDate, int group = 0)
{
    return {QUrl::fromLocalFile(QStringLiteral("/notes/") + name + QStringLiteral(".md")), name, modDate, std::nullopt,
            group};
}

// "label:name,name|label:name" for the buckets of the items.
QString bucketText(const QList<RecentGrouping::TimeBucket>& buckets)
{
    QStringList parts;
    for (const RecentGrouping::TimeBucket& bucket : buckets) {
        QStringList names;
        for (const RecentItem& item : bucket.items)
            names.append(item.name);
        parts.append(bucket.label + u':' + names.join(u','));
    }
    // An empty list joins to an empty string, which is what the "nothing" case expects.
    return parts.join(u'|');
}

// One row of the table: the items as seen at now under the locale, and the buckets they should
// give in the form of bucketText. The title is printed when the row fails.
struct BucketCase {
    const char* title;
    QLocale locale;
    QDateTime now;
    QList<RecentItem> items;
    const char* expected;
};

// The day rules win over the week rules. On Monday 14 December, Sunday the 13th lies in the
// previous German week yet counts as Yesterday. On Wednesday the 16th the same Sunday is This Week
// in the US locale, whose week began that day, and Last Week in the German one, whose week began
// on the 14th. Last Week covers the seven days before the current week, so for the German week of
// the 14th it begins on the 7th at midnight, and one second earlier is Older. The labels stay
// English in both locales, and buckets without items are left out.
TEST(RecentGrouping, TimeBucketsFollowTheDaysAndTheLocalesWeek)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates); // weeks start on Sunday
    const QLocale de(QLocale::German, QLocale::Germany);       // weeks start on Monday
    // 2026-12-13 is a Sunday, 2026-12-14 a Monday, 2026-12-16 a Wednesday.
    const std::vector<BucketCase> cases{
        {"midnight boundaries", de, berlinTime(2026, 12, 16, 8),
         {datedItem("midnight", berlinTime(2026, 12, 16)), datedItem("justBefore", berlinTime(2026, 12, 15, 23, 59, 59)),
          datedItem("yesterdayStart", berlinTime(2026, 12, 15)), datedItem("twoDays", berlinTime(2026, 12, 14, 23)),
          datedItem("weekStart", berlinTime(2026, 12, 14)), datedItem("lastWeek", berlinTime(2026, 12, 13, 23, 59, 59)),
          datedItem("lastWeekStart", berlinTime(2026, 12, 7)), datedItem("older", berlinTime(2026, 12, 6, 23, 59, 59))},
         "Today:midnight|Yesterday:justBefore,yesterdayStart|This Week:twoDays,weekStart|"
         "Last Week:lastWeek,lastWeekStart|Older:older"},
        {"future dates are today", de, berlinTime(2026, 12, 16, 8), {datedItem("future", berlinTime(2027, 1, 1))},
         "Today:future"},
        {"first day of a Monday week", de, berlinTime(2026, 12, 14, 9),
         {datedItem("sunday", berlinTime(2026, 12, 13, 10)), datedItem("saturday", berlinTime(2026, 12, 12, 10)),
          datedItem("prevMonday", berlinTime(2026, 12, 7)), datedItem("before", berlinTime(2026, 12, 6, 23))},
         "Yesterday:sunday|Last Week:saturday,prevMonday|Older:before"},
        {"second day of a Monday week", de, berlinTime(2026, 12, 15, 9),
         {datedItem("monday", berlinTime(2026, 12, 14, 10)), datedItem("sunday", berlinTime(2026, 12, 13, 10))},
         "Yesterday:monday|Last Week:sunday"},
        {"first day of a Sunday week", us, berlinTime(2026, 12, 13, 9),
         {datedItem("saturday", berlinTime(2026, 12, 12, 10)), datedItem("friday", berlinTime(2026, 12, 11, 10)),
          datedItem("prevSunday", berlinTime(2026, 12, 6)), datedItem("before", berlinTime(2026, 12, 5, 23))},
         "Yesterday:saturday|Last Week:friday,prevSunday|Older:before"},
        {"second day of a Sunday week", us, berlinTime(2026, 12, 14, 9),
         {datedItem("sunday", berlinTime(2026, 12, 13, 10)), datedItem("saturday", berlinTime(2026, 12, 12, 10))},
         "Yesterday:sunday|Last Week:saturday"},
        {"the same Sunday in a Sunday and a Monday week", us, berlinTime(2026, 12, 16, 9),
         {datedItem("sunday", berlinTime(2026, 12, 13, 10))}, "This Week:sunday"},
        {"the same Sunday in a Monday week", de, berlinTime(2026, 12, 16, 9),
         {datedItem("sunday", berlinTime(2026, 12, 13, 10))}, "Last Week:sunday"},
        {"only older notes", us, berlinTime(2026, 12, 16, 9), {datedItem("old", berlinTime(2020, 1, 1))}, "Older:old"},
        {"nothing", us, berlinTime(2026, 12, 16, 9), {}, ""},
    };
    for (const BucketCase& c : cases)
        EXPECT_EQ(bucketText(RecentGrouping::timeBuckets(c.items, c.now, c.locale)), QString::fromUtf8(c.expected))
            << c.title;
}

TEST(RecentGrouping, ItemsKeepTheirOrderInsideABucket)
{
    const QDateTime now = berlinTime(2026, 12, 16, 12);
    // Sorted by name: an earlier note may come first.
    const QList<RecentItem> byName{datedItem("apple", berlinTime(2026, 12, 16, 1)),
                                   datedItem("banana", berlinTime(2026, 12, 16, 9)),
                                   datedItem("cherry", berlinTime(2026, 12, 1))};
    // Apple at 01:00 stays ahead of banana at 09:00; sorting by date inside the bucket would swap
    // them.
    EXPECT_EQ(bucketText(RecentGrouping::timeBuckets(byName, now, QLocale(QLocale::German, QLocale::Germany))),
              QStringLiteral("Today:apple,banana|Older:cherry"));
}

TEST(RecentGrouping, WorkspaceSectionsComeInTheOrderOfTheirFirstItems)
{
    // All items share one date, so the order of the sections can come only from the order of the
    // items.
    const QDateTime date = berlinTime(2026, 12, 16);
    // The groups run 2, 0, 2, 5, 0, so the sections come as 2, 0, 5: neither sorted by index nor
    // split where a group returns later.
    const QList<RecentItem> items{datedItem("a", date, 2), datedItem("b", date, 0), datedItem("c", date, 2),
                                  datedItem("d", date, 5), datedItem("e", date, 0)};
    const QList<RecentGrouping::WorkspaceSection> sections = RecentGrouping::workspaceSections(items);
    // Stops the test on a wrong count, since the loop below indexes the sections by the expected
    // size.
    ASSERT_EQ(sections.size(), 3);
    const std::vector<std::pair<int, QStringList>> expected{{2, {"a", "c"}}, {0, {"b", "e"}}, {5, {"d"}}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sections[qsizetype(i)].groupIndex, expected[i].first);
        QStringList names;
        for (const RecentItem& item : sections[qsizetype(i)].items)
            names.append(item.name);
        EXPECT_EQ(names, expected[i].second);
    }
    EXPECT_TRUE(RecentGrouping::workspaceSections({}).isEmpty());
}

} // namespace
