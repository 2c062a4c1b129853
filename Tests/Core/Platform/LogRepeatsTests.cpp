/*
 * Checks how runs of the same log line are folded into a count. The first line of a run comes back
 * at once, its repeats come back as an empty list and are only counted, and the next different
 * line brings the count out ahead of itself. The count can also be taken early, without ending the
 * run. Each test builds its own counter, so no run carries over.
 */
#include "MirelNotesCore/Platform/LogRepeats.h"

#include <gtest/gtest.h>

namespace {

LogRepeats::Line line(const char* message, const char* category = "plugins",
                      LogEntry::Level level = LogEntry::Level::info)
{
    return {QString::fromUtf8(message), QString::fromUtf8(category), level};
}

QStringList messages(const QList<LogRepeats::Line>& lines)
{
    QStringList texts;
    for (const LogRepeats::Line& each : lines)
        texts.append(each.message);
    return texts;
}

TEST(LogRepeats, ARepeatedLineIsCountedAndTheCountWrittenWhenAnotherLineComes)
{
    LogRepeats repeats;
    EXPECT_EQ(messages(repeats.take(line("blocked a"))), QStringList{QStringLiteral("blocked a")});
    for (int i = 0; i < 599; ++i)
        ASSERT_TRUE(repeats.take(line("blocked a")).isEmpty()) << i;
    // Of 600 equal lines the first was already written, so 599 are owed.
    EXPECT_EQ(repeats.repeatsOwed(), 599);
    const QList<LogRepeats::Line> written = repeats.take(line("blocked b"));
    EXPECT_EQ(messages(written),
              (QStringList{QStringLiteral("599 more time(s): blocked a"), QStringLiteral("blocked b")}));
    // The count line keeps the category of the line it counts.
    EXPECT_EQ(written.first().category, QStringLiteral("plugins"));
    EXPECT_EQ(repeats.repeatsOwed(), 0);
}

TEST(LogRepeats, AnotherCategoryOrLevelIsAnotherLine)
{
    LogRepeats repeats;
    repeats.take(line("refused"));
    // One line and not two: the line before came once, so no count is owed ahead of this one.
    EXPECT_EQ(repeats.take(line("refused", "app")).size(), 1);
    EXPECT_EQ(repeats.take(line("refused", "app", LogEntry::Level::warning)).size(), 1);
    EXPECT_EQ(repeats.repeatsOwed(), 0);
}

TEST(LogRepeats, TheCountOwedIsTakenOnceAndCountingGoesOn)
{
    LogRepeats repeats;
    EXPECT_FALSE(repeats.takeCount().has_value());
    repeats.take(line("refused"));
    EXPECT_FALSE(repeats.takeCount().has_value()) << "no repeat yet";
    repeats.take(line("refused"));
    repeats.take(line("refused"));
    const std::optional<LogRepeats::Line> count = repeats.takeCount();
    // Stops the test here if there is no count, since the next line reads through the optional.
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(count->message, QStringLiteral("2 more time(s): refused"));
    // Taking the count sets what is owed back to zero but does not forget the line.
    EXPECT_FALSE(repeats.takeCount().has_value());
    EXPECT_TRUE(repeats.take(line("refused")).isEmpty()) << "the same line is still counted after its count";
    EXPECT_EQ(repeats.repeatsOwed(), 1);
}

} // namespace
