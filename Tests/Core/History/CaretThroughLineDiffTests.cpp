/*
 * Tests how a caret is carried from an old text to a new one by following its line, and how the
 * lines shared at both ends of two texts are split off. The caret cases mark positions inside the
 * strings, and the test strips the marks before calling caretThroughLineDiff. The CommonLineEnds
 * cases check the line counts and the middle left over in each text.
 */
#include "MirelNotesCore/History/CaretThroughLineDiff.h"
#include "MirelNotesCore/History/CommonLineEnds.h"

#include <QString>

#include <optional>

#include <gtest/gtest.h>

namespace {

// The caret is written as "|" in the old text; "|" in the new text is where
// it should land, and a new text without one means the caret's line changed.
TEST(CaretThroughLineDiff, FollowsTheCaretsLineWhateverChangedAroundIt)
{
    struct Case {
        const char* label;
        QString before;
        QString after;
    };
    const QList<Case> cases{
        {"nothing changed", QStringLiteral("a\nb|c\n"), QStringLiteral("a\nb|c\n")},
        {"a line above", QStringLiteral("a\nb|c\n"), QStringLiteral("x\na\nb|c\n")},
        {"a line below", QStringLiteral("a\nb|c\n"), QStringLiteral("a\nb|c\nx\n")},
        {"lines above and below rewritten", QStringLiteral("# K\nW1\nL051s t|body\nW2\n"),
         QStringLiteral("# K\nW1r2\nL051s t|body\nW2r3\n")},
        {"a line above taken out, one added at the end", QStringLiteral("# K\nW1\nL0|body\nW2\n"),
         QStringLiteral("# K\nL0|body\nW2\nW3\n")},
        {"one of equal lines taken out: the last, as the diff sees it", QStringLiteral("tea\ntea\ntea|\n"),
         QStringLiteral("tea\ntea\n")},
        {"at the end of the last line without a break", QStringLiteral("a\nbc|"), QStringLiteral("x\na\nbc|\ny")},
        {"at the start of the text", QStringLiteral("|a\nb\n"), QStringLiteral("|a\nb\nc\n")},
        {"the caret's line changed", QStringLiteral("a\nb|c\nd\n"), QStringLiteral("a\nbX\nd\n")},
        {"the caret's line taken out", QStringLiteral("a\nb|c\nd\n"), QStringLiteral("a\nd\n")},
    };
    for (const Case& test : cases) {
        // Each old text must contain a mark, because its index is used for the removal without a
        // check.
        const qsizetype caret = test.before.indexOf(u'|');
        QString before = test.before;
        before.remove(caret, 1);
        QString after = test.after;
        // Found before the mark is removed; the index stays right, since nothing in front of it
        // moves. With "x\na\nb|c\n" it is 5, against 3 in the old text, the shift being the two
        // characters of the added line.
        const qsizetype landing = after.indexOf(u'|');
        if (landing >= 0)
            after.remove(landing, 1);
        const std::optional<qsizetype> expected = landing >= 0 ? std::optional(landing) : std::nullopt;
        EXPECT_EQ(caretThroughLineDiff(caret, before, after), expected) << test.label;
    }
}

TEST(CommonLineEnds, KeepsALineBetweenHeadAndTailOnEachSide)
{
    struct Case {
        const char* label;
        QString one;
        QString other;
        // The middles carry no line break at their end: for "a\nc\n" the middle is "c", and the
        // tail is the empty line after the last break.
        QString oneMiddle;
        QString otherMiddle;
        // Head and tail together leave at least one line of each text. "a\nb\n" counts as three
        // lines, the last one empty, so two equal copies give a head of 2 and a tail of 0. With a
        // line inserted, "c" also matches from the end but stays in the middle, as "a\nc\n" would
        // otherwise have no line left.
        qsizetype headLines;
        qsizetype tailLines;
    };
    const QList<Case> cases{
        {"equal texts", QStringLiteral("a\nb\n"), QStringLiteral("a\nb\n"), QString(), QString(), 2, 0},
        {"a line inserted", QStringLiteral("a\nc\n"), QStringLiteral("a\nb\nc\n"), QStringLiteral("c"),
         QStringLiteral("b\nc"), 1, 1},
        {"a line changed", QStringLiteral("a\nb\nc"), QStringLiteral("a\nB\nc"), QStringLiteral("b"), QStringLiteral("B"),
         1, 1},
        {"a prefix of the other", QStringLiteral("x\n"), QStringLiteral("x\ny"), QString(), QStringLiteral("y"), 1, 0},
        {"nothing shared", QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), 0, 0},
    };
    for (const Case& test : cases) {
        // One result serves both texts, since the head and tail counts are the same for each; only
        // the middles differ.
        const CommonLineEnds ends = CommonLineEnds::of(test.one, test.other);
        EXPECT_EQ(ends.middleOf(test.one).toString(), test.oneMiddle) << test.label;
        EXPECT_EQ(ends.middleOf(test.other).toString(), test.otherMiddle) << test.label;
        EXPECT_EQ(ends.headLines, test.headLines) << test.label;
        EXPECT_EQ(ends.tailLines, test.tailLines) << test.label;
    }
}

} // namespace
