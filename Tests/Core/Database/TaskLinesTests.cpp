#include "MirelNotesCore/Database/TaskLines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Lines = QList<CheckboxLine>;

const QString loneSurrogate = QStringLiteral("before ") + QChar(0xD800) + QStringLiteral(" after");

// Every list of task lines reads back as it was packed, in order, through the
// iterator and as a list, whatever the texts hold and however far apart the
// lines lie.
TEST(TaskLinesTest, LinesReadBackAsPacked)
{
    const Lines lists[] = {
        {},
        {{0, QStringLiteral("buy milk"), false}},
        {{0, QString(), true}, {1, QStringLiteral(" two"), false}, {2, QStringLiteral("three"), true}},
        {{3, QStringLiteral("emoji \U0001F600, accents \u00e9 and a NUL ") + QChar(0), false},
         {127, QStringLiteral("at the edge of one byte"), true},
         {128, QStringLiteral("past it"), false},
         {2'000'000, QString(5'000, QChar(u'\u4e2d')), true}},
        {{1, loneSurrogate, false}, {2, QStringLiteral("next"), true}, {3, loneSurrogate.repeated(3), true}},
    };
    for (const Lines& lines : lists) {
        const TaskLines packed(lines);
        EXPECT_EQ(packed.toList(), lines);
        EXPECT_EQ(packed.size(), lines.size());
        EXPECT_EQ(packed.isEmpty(), lines.isEmpty());
        Lines iterated;
        for (const CheckboxLine& line : packed)
            iterated.append(line);
        EXPECT_EQ(iterated, lines);
        EXPECT_EQ(std::count_if(packed.cbegin(), packed.cend(), [](const CheckboxLine& line) { return line.checked; }),
                  std::count_if(lines.cbegin(), lines.cend(), [](const CheckboxLine& line) { return line.checked; }));
    }
}

// Two packed lists are equal exactly when their lines are: a change of a
// line's number, state or text, or one line more, tells them apart.
TEST(TaskLinesTest, EqualExactlyWhenTheLinesAre)
{
    const Lines lines{{2, QStringLiteral("call Ann"), false}, {5, QStringLiteral("send it"), true}};
    const TaskLines packed(lines);
    EXPECT_EQ(packed, TaskLines(lines));
    const Lines others[] = {
        {{3, QStringLiteral("call Ann"), false}, {5, QStringLiteral("send it"), true}},
        {{2, QStringLiteral("call Ann"), true}, {5, QStringLiteral("send it"), true}},
        {{2, QStringLiteral("call Anne"), false}, {5, QStringLiteral("send it"), true}},
        {{2, QStringLiteral("call Ann"), false}},
        {{2, QStringLiteral("call Ann"), false}, {5, QStringLiteral("send it"), true}, {6, QString(), false}},
        {},
    };
    for (const Lines& other : others)
        EXPECT_FALSE(packed == TaskLines(other)) << other.size();
}

} // namespace
