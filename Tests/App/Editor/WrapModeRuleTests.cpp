/*
 * Checks the rule that picks a note's wrap mode from its longest run of characters without white
 * space. A table of short texts pins down what ends a run and where the limit lies, then two long
 * texts show the mode that follows.
 */
#include "MirelNotes/Editor/WrapModeRule.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

struct RunRow {
    const char* label;
    QString text;
    qsizetype limit;
    bool expected;
};

TEST(WrapModeRule, ARunLongerThanTheLimitWithoutWhiteSpace)
{
    // The limit itself is still allowed: "abc def" has runs of 3 and 3, so limit 3 gives false,
    // while the 4 of "abcd" gives true.
    const RunRow rows[] = {
        {"empty", QString(), 3, false},
        {"exactly the limit", QStringLiteral("abc def"), 3, false},
        {"one over", QStringLiteral("ab abcd"), 3, true},
        {"a line feed breaks the run", QStringLiteral("abc\nabc"), 3, false},
        {"a tab breaks the run", QStringLiteral("abc\tabc"), 3, false},
        {"a no-break space breaks it too", QStringLiteral("abc\u00A0abc"), 3, false},
        {"punctuation does not", QStringLiteral("ab-cd"), 3, true},
        {"the run at the end", QStringLiteral("a b c dddd"), 3, true},
    };
    for (const RunRow& row : rows)
        EXPECT_EQ(WrapModeRule::hasLongRun(row.text, row.limit), row.expected) << row.label;
}

TEST(WrapModeRule, OnlyANoteWithALongRunBreaksAnywhere)
{
    const QString prose = QStringLiteral("An ordinary paragraph of words. ").repeated(2000);
    EXPECT_EQ(WrapModeRule::modeFor(prose), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The prose ends in a space, so the run starts at "!"; its 26 characters before the A's push
    // it past the limit.
    const QString blob = QStringLiteral("![](data:image/png;base64,") + QString(WrapModeRule::longestWordWrappedRun, u'A');
    EXPECT_EQ(WrapModeRule::modeFor(prose + blob), QTextOption::WrapAnywhere);
}

} // namespace
