/*
 * Checks the text that DatePattern::format makes from an instant and a pattern of field letters.
 * Tables of patterns and expected strings go through checkPatterns. They use local wall-clock
 * times, so they hold in whatever zone the process runs. Fields that print the zone are compared
 * only when the current zone is one of four listed ones, and the last test has ZoneChildren run
 * those checks under fixed zones.
 */
#include "Support/ZoneChildren.h"

#include "MirelNotesCore/Database/DatePattern.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct PatternCase {
    const char* pattern;
    const char* expected;
};

// Formats one instant with every pattern of the table. A wrong field does not stop the others, and
// the message names the pattern and the instant.
void checkPatterns(const QDateTime& instant, const std::vector<PatternCase>& cases)
{
    for (const PatternCase& c : cases) {
        EXPECT_EQ(DatePattern::format(instant, QString::fromUtf8(c.pattern)).toStdString(), c.expected)
            << "pattern: " << c.pattern << " at " << instant.toString(Qt::ISODateWithMs).toStdString();
    }
}

// A Tuesday afternoon on the local wall clock: every field but the zone's
// reads the same in any zone.
const QDateTime afternoon(QDate(2024, 9, 3), QTime(14, 5, 9, 45));

// The length of a letter run picks the form: M gives 9, MM 09, MMM Sep, MMMM September and MMMMM
// S. D is the day of the year: the eight months before September 2024 have 244 days, leap day
// included, and 3 more make 247. Weekday numbers start with Sunday as 1, so Tuesday is 3.
TEST(DatePattern, DateFields)
{
    checkPatterns(afternoon, {
        {"G", "AD"}, {"GGG", "AD"}, {"GGGG", "Anno Domini"}, {"GGGGG", "A"},
        {"y", "2024"}, {"yy", "24"}, {"yyy", "2024"}, {"yyyy", "2024"}, {"yyyyy", "02024"},
        {"u", "2024"}, {"uu", "2024"}, {"uuuuu", "02024"},
        {"Y", "2024"}, {"YY", "24"},
        {"Q", "3"}, {"QQ", "03"}, {"QQQ", "Q3"}, {"QQQQ", "3rd quarter"}, {"QQQQQ", "3"},
        {"q", "3"}, {"qqqq", "3rd quarter"},
        {"M", "9"}, {"MM", "09"}, {"MMM", "Sep"}, {"MMMM", "September"}, {"MMMMM", "S"},
        {"L", "9"}, {"LL", "09"}, {"LLL", "Sep"}, {"LLLL", "September"}, {"LLLLL", "S"},
        {"w", "36"}, {"ww", "36"}, {"W", "1"},
        {"d", "3"}, {"dd", "03"}, {"D", "247"}, {"DDD", "247"}, {"DDDD", "0247"}, {"F", "1"},
        {"g", "60556"},
        {"E", "Tue"}, {"EEE", "Tue"}, {"EEEE", "Tuesday"}, {"EEEEE", "T"}, {"EEEEEE", "Tu"},
        {"e", "3"}, {"ee", "03"}, {"eee", "Tue"}, {"eeee", "Tuesday"},
        {"c", "3"}, {"cc", "03"}, {"ccc", "Tue"}, {"cccc", "Tuesday"}, {"ccccc", "T"},
    });
}

// Fractions of a second are cut, not rounded: 45 ms is .045, so S gives 0, SS 04 and SSSSS 04500.
// A counts the milliseconds since midnight: 50400000 + 300000 + 9000 + 45 = 50709045.
TEST(DatePattern, TimeFields)
{
    checkPatterns(afternoon, {
        {"a", "PM"}, {"aaa", "PM"}, {"aaaa", "PM"}, {"aaaaa", "p"},
        {"h", "2"}, {"hh", "02"}, {"H", "14"}, {"HH", "14"}, {"k", "14"}, {"kk", "14"}, {"K", "2"}, {"KK", "02"},
        {"m", "5"}, {"mm", "05"}, {"s", "9"}, {"ss", "09"},
        {"S", "0"}, {"SS", "04"}, {"SSS", "045"}, {"SSSSS", "04500"},
        {"A", "50709045"},
    });
    // Just after midnight the four hour letters differ: h gives 12, K 0, k 24 and H 0.
    checkPatterns(QDateTime(QDate(2024, 9, 3), QTime(0, 7)), {
        {"h a", "12 AM"}, {"K", "0"}, {"k", "24"}, {"H", "0"}, {"HH", "00"},
    });
    // At noon h and k both give 12 while K starts again at 0.
    checkPatterns(QDateTime(QDate(2024, 9, 3), QTime(12, 7)), {
        {"h a", "12 PM"}, {"K", "0"}, {"k", "12"}, {"H", "12"},
    });
}

TEST(DatePattern, WeeksAndYearsAtTheirEdges)
{
    // Y is the year the week belongs to, yyyy the calendar year. 29 December 2024 is a Sunday
    // whose week contains 1 January, so it is in week 1 of 2025 although the year is still 2024.
    const struct {
        QDate day;
        const char* expected; // "Y w W yyyy"
    } cases[] = {
        // Weeks start on Sunday and week 1 holds 1 January.
        {QDate(2024, 12, 29), "2025 1 5 2024"},
        {QDate(2024, 12, 28), "2024 52 4 2024"},
        {QDate(2021, 12, 31), "2022 1 5 2021"},
        {QDate(2022, 1, 1), "2022 1 1 2022"},
        {QDate(2022, 1, 2), "2022 2 2 2022"},
        {QDate(2023, 1, 1), "2023 1 1 2023"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DatePattern::format(QDateTime(c.day, QTime(12, 0)), u"Y w W yyyy").toStdString(), c.expected)
            << c.day.toString(Qt::ISODate).toStdString();
    }
    // Before the common era: the year of the era counts down, the extended
    // year has a year 0.
    checkPatterns(QDateTime(QDate(-44, 3, 15), QTime(12, 0)), {
        {"G y", "BC 44"}, {"GGGG yy", "Before Christ 44"}, {"u", "-43"}, {"uuuuu", "-00043"},
    });
    // QDate has no year 0, so its year -1 is 1 BC, which the extended year u counts as 0.
    checkPatterns(QDateTime(QDate(-1, 6, 1), QTime(12, 0)), {{"y G", "1 BC"}, {"u", "0"}});
}

TEST(DatePattern, QuotesLiteralsAndUnknownLetters)
{
    // A doubled quote gives one quote, inside quoted text and outside it. Quoted text that is not
    // closed runs to the end of the pattern. Runs are split by case as well, so "Mm" is month 9
    // and then minute 5.
    checkPatterns(afternoon, {
        {"", ""},
        {"'at' HH", "at 14"},
        {"''", "'"},
        {"h 'o''clock' a", "2 o'clock PM"},
        {"'''quoted'''", "'quoted'"},
        {"yyyy-MM-dd'T'HH:mm", "2024-09-03T14:05"},
        {"'unclosed yyyy", "unclosed yyyy"},
        {"'", ""},
        {"dd.MM.yyyy", "03.09.2024"},
        {"[HH]", "[14]"},
        {"\U0001F600 d \u00E9", "\U0001F600 3 \u00E9"},
        {"d MMM yyyy", "3 Sep 2024"},
        {"EEE, d MMM yyyy", "Tue, 3 Sep 2024"},
        // Letters that name no field stay as they are written.
        {"b", "b"},
        {"jj", "jj"},
        {"yyyy T HH", "2024 T 14"},
        {"l n o p t", "l n o p t"},
        {"Mm", "95"},
    });
    EXPECT_EQ(DatePattern::format(QDateTime(), u"yyyy"), QString());
}

// Zone fields at 23:30 UTC, which is another day in some zones.
TEST(DatePatternZoned, NearMidnightInTheCurrentZone)
{
    const QByteArray zone = ZoneChildren::currentZone();
    const QDateTime late(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC);
    // The summer instant shows daylight saving time where the zone has it: Berlin goes from +0100
    // to +0200, while Kolkata keeps +0530.
    const QDateTime summer(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC);
    // The bars are literals that separate the fields. The single letters x and X leave out zero
    // minutes, giving +01 but +0530, and at zero offset X gives Z where x gives +00.
    const char* pattern = "yyyy-MM-dd HH:mm|Z|ZZZZ|ZZZZZ|x|xx|xxx|X|XXX|O|OOOO|z|zzzz|v|V|VV|VVV";
    const struct {
        const char* zone;
        const char* late;
        const char* summer;
    } cases[] = {
        {"UTC", "2024-03-05 23:30|+0000|GMT|Z|+00|+0000|+00:00|Z|Z|GMT|GMT|UTC|GMT|UTC|unk|UTC|UTC",
         "2024-07-01 12:00|+0000|GMT|Z|+00|+0000|+00:00|Z|Z|GMT|GMT|UTC|GMT|UTC|unk|UTC|UTC"},
        {"Europe/Berlin",
         "2024-03-06 00:30|+0100|GMT+01:00|+01:00|+01|+0100|+01:00|+01|+01:00|GMT+1|GMT+01:00|CET|GMT+01:00|CET|unk|"
         "Europe/Berlin|Berlin",
         "2024-07-01 14:00|+0200|GMT+02:00|+02:00|+02|+0200|+02:00|+02|+02:00|GMT+2|GMT+02:00|CEST|GMT+02:00|CEST|unk|"
         "Europe/Berlin|Berlin"},
        {"America/New_York",
         "2024-03-05 18:30|-0500|GMT-05:00|-05:00|-05|-0500|-05:00|-05|-05:00|GMT-5|GMT-05:00|EST|GMT-05:00|EST|unk|"
         "America/New_York|New York",
         "2024-07-01 08:00|-0400|GMT-04:00|-04:00|-04|-0400|-04:00|-04|-04:00|GMT-4|GMT-04:00|EDT|GMT-04:00|EDT|unk|"
         "America/New_York|New York"},
        {"Asia/Kolkata",
         "2024-03-06 05:00|+0530|GMT+05:30|+05:30|+0530|+0530|+05:30|+0530|+05:30|GMT+5:30|GMT+05:30|IST|GMT+05:30|IST|"
         "unk|Asia/Kolkata|Kolkata",
         "2024-07-01 17:30|+0530|GMT+05:30|+05:30|+0530|+0530|+05:30|+0530|+05:30|GMT+5:30|GMT+05:30|IST|GMT+05:30|IST|"
         "unk|Asia/Kolkata|Kolkata"},
    };
    int checked = 0;
    for (const auto& c : cases) {
        // Only the row of the process's own zone can be checked; under a zone that is not listed
        // the loop compares nothing.
        if (zone != c.zone)
            continue;
        EXPECT_EQ(DatePattern::format(late, QString::fromLatin1(pattern)).toStdString(), c.late);
        EXPECT_EQ(DatePattern::format(summer, QString::fromLatin1(pattern)).toStdString(), c.summer);
        ++checked;
    }
    // When the variable announces a fixed zone, exactly one row must have matched. Otherwise a
    // misspelt zone name would let the test pass without checking anything.
    if (!qgetenv("MIREL_EXPECTED_ZONE").isEmpty()) {
        EXPECT_EQ(checked, 1);
    }
}

TEST(DatePattern, ZoneFieldsUnderFixedZones)
{
    ZoneChildren::runInZones("DatePatternZoned.*");
}

} // namespace
