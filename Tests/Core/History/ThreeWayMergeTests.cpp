/*
 * Checks a merge of two edited texts against their common base, which yields either a clean text
 * or a conflict. A table fixes the rules for changes that touch, overlap or contain one another.
 * Randomised tests then check broader properties: a change on one side only, or the same on both,
 * comes through exactly, and changes separated by untouched lines combine whichever side made
 * them. Texts are cut at line feeds only, so a carriage return is part of its line.
 */
#include "MirelNotesCore/History/LineDiff.h"
#include "MirelNotesCore/History/ThreeWayMerge.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(ThreeWayMerge, Rules)
{
    struct Case {
        const char* name;
        QString base;
        QString ours;
        QString theirs;
        MergeResult expected;
    };
    // The final line feed leaves an empty fifth line, so an append to this text is really an
    // insertion before that line.
    const QString base = QStringLiteral("l1\nl2\nl3\nl4\n");
    const auto clean = MergeResult::clean;
    const MergeResult conflicted = MergeResult::conflicted();
    // Position decides between touching and conflicting. Inserting A before l2 while the other
    // side changes l2 conflicts, as both changes start at the same place; inserting A after l2 is
    // clean and gives X, A. Where both sides put lines in the same place, the longer version wins
    // if the shorter one is its beginning or its end: "a1" against "a1, a2" gives "a1, a2", but
    // "b" against "a, b, c" conflicts. A deletion is never covered in this way.
    const std::vector<Case> cases{
        {"separate edits", base, "l1\nX\nl3\nl4\n", "l1\nl2\nl3\nY\n", clean("l1\nX\nl3\nY\n")},
        {"edits of adjacent lines touch without conflict", base, "l1\nX\nl3\nl4\n", "l1\nl2\nY\nl4\n",
         clean("l1\nX\nY\nl4\n")},
        {"same line edited differently", base, "l1\nX\nl3\nl4\n", "l1\nY\nl3\nl4\n", conflicted},
        {"identical change kept once", base, "l1\nX\nl3\nl4\n", "l1\nX\nl3\nY\n", clean("l1\nX\nl3\nY\n")},
        {"different insertions at the start", base, "A\n" + base, "B\n" + base, conflicted},
        {"equal insertions at the start, once", base, "A\n" + base, "A\nl1\nX\nl3\nl4\n",
         clean("A\nl1\nX\nl3\nl4\n")},
        {"different appends before the final empty line", base, base + "E1\n", base + "E2\n", conflicted},
        {"insertion where the other side's block starts", base, "l1\nA\nl2\nl3\nl4\n", "l1\nX\nl3\nl4\n",
         conflicted},
        {"insertion where the other side's block ends", base, "l1\nl2\nA\nl3\nl4\n", "l1\nX\nl3\nl4\n",
         clean("l1\nX\nA\nl3\nl4\n")},
        {"deletion against an edit", base, "l1\nl3\nl4\n", "l1\nX\nl3\nl4\n", conflicted},
        {"an append taken in on one side, more appended on the other", base, base + "a1\n", base + "a1\na2\n",
         clean(base + "a1\na2\n")},
        {"the longer side's lines kept at the start as well", base, "A\nB\n" + base, "B\n" + base,
         clean("A\nB\n" + base)},
        {"a changed line and that change followed by a new line", base, "l1\nX\nl3\nl4\n",
         "l1\nX\nN\nl3\nl4\n", clean("l1\nX\nN\nl3\nl4\n")},
        {"lines in the middle of the other side's are no cover", base, base + "b\n", base + "a\nb\nc\n", conflicted},
        {"a deletion against an edit that adds a line", base, "l1\nl3\nl4\n", "l1\nX\nY\nl3\nl4\n", conflicted},
        {"deletion and an append", base, "l1\nl3\nl4\n", base + "Z\n", clean("l1\nl3\nl4\nZ\n")},
        {"final line feed added on one side", "a\nb\nc", "a\nb\nc\n", "x\nb\nc", clean("x\nb\nc\n")},
        {"empty base replaced on both sides", "", "a", "b", conflicted},
        {"empty base, one side adds after the empty line", "", "\nb", "a", clean("a\nb")},
        {"a change at the start against one at the end", base, "X\nl2\nl3\nl4\n", base + "Z\n",
         clean("X\nl2\nl3\nl4\nZ\n")},
        {"insertions on both sides of lines all three share", base, "l1\nA\nl2\nl3\nl4\n", "l1\nl2\nl3\nB\nl4\n",
         clean("l1\nA\nl2\nl3\nB\nl4\n")},
        {"the same line changed between lines all three share", base, "l1\nl2\nX\nl4\n", "l1\nl2\nY\nl4\n",
         conflicted},
        {"a line deleted and the line after it changed", base, "l1\nl3\nl4\n", "l1\nl2\nY\nl4\n", clean("l1\nY\nl4\n")},
        {"CRLF lines merge as lines ending in CR", "a\r\nb\r\nc\r\n", "A\r\nb\r\nc\r\n", "a\r\nb\r\nC\r\n",
         clean("A\r\nb\r\nC\r\n")},
    };
    // The message is built only when the comparison fails, so the second merge doesn't run for a
    // passing case.
    for (const Case& c : cases)
        EXPECT_EQ(ThreeWayMerge::merge(c.base, c.ours, c.theirs), c.expected)
            << c.name << ": got " << ThreeWayMerge::merge(c.base, c.ours, c.theirs).text().toStdString();
}

TEST(ThreeWayMerge, ShortcutsReturnTheChosenTextUntouched)
{
    // Each of these would lose or change bytes if it went through split and join.
    const QString base = QStringLiteral("a\r\nb");
    const QString edit = QStringLiteral("a\r\nb\r\n\n\n");
    // Equal sides are returned whatever the base is, even one that shares nothing with them.
    EXPECT_EQ(ThreeWayMerge::merge("anything", edit, edit), MergeResult::clean(edit));
    EXPECT_EQ(ThreeWayMerge::merge(base, base, edit), MergeResult::clean(edit));
    EXPECT_EQ(ThreeWayMerge::merge(base, edit, base), MergeResult::clean(edit));
}

TEST(ThreeWayMerge, AChangeOnOneSideOnlyOrTheSameOnBothIsClean)
{
    // The fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(8);
    // So few different lines make repeats frequent, which gives a line diff several possible
    // matches to choose from.
    const QStringList alphabet{"a", "b", "", "c\r"};
    const auto randomText = [&] {
        QStringList lines;
        // Counting down to and including zero gives one to eight lines, never an empty list.
        for (int i = std::uniform_int_distribution<int>(0, 7)(random); i >= 0; --i)
            lines.append(alphabet[std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(random)]);
        return lines.join('\n');
    };
    for (int round = 0; round < 500; ++round) {
        const QString base = randomText();
        const QString edit = randomText();
        EXPECT_EQ(ThreeWayMerge::merge(base, edit, base), MergeResult::clean(edit));
        EXPECT_EQ(ThreeWayMerge::merge(base, base, edit), MergeResult::clean(edit));
        EXPECT_EQ(ThreeWayMerge::merge(base, edit, edit), MergeResult::clean(edit));
    }
}

// Lines changed on each side with lines neither changed between them merge
// to each side's lines in their place, wherever they lie (at the very start
// and end, in texts with and without a final line break, among repeated
// lines) and whichever side changed the earlier ones.
TEST(ThreeWayMerge, ChangesApartKeepEachSidesLinesInTheirPlace)
{
    std::mt19937 random(35);
    const QStringList alphabet{"a", "b", "", "c\r", "a b"};
    // Here the count is exact and may be zero, unlike in the test above, so a change can also be a
    // pure insertion or a pure deletion.
    const auto lines = [&](int from, int to) {
        QStringList made;
        for (int i = std::uniform_int_distribution<int>(from, to)(random); i > 0; --i)
            made.append(alphabet[std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(random)]);
        return made;
    };
    for (int round = 0; round < 2000; ++round) {
        const QStringList before = lines(0, 4);
        // Lines of their own between the changes: no change can pass for one made next to the other's.
        QStringList between;
        // At least one line must separate the changes, or they would touch and could conflict. A
        // count of 3 gives m3, m2, m1: all different, and none of them in the alphabet.
        for (int i = std::uniform_int_distribution<int>(1, 3)(random); i > 0; --i)
            between.append(QStringLiteral("m%1").arg(i));
        const QStringList after = lines(0, 4);
        // Old and new lines are drawn independently, so they may turn out equal. That side then
        // equals the base, and the merge must still give the expected text.
        const QStringList firstOld = lines(0, 2);
        const QStringList firstNew = lines(0, 3);
        const QStringList secondOld = lines(0, 2);
        const QStringList secondNew = lines(0, 3);
        const auto joined = [&](const QStringList& first, const QStringList& second) {
            return (before + first + between + second + after).join(u'\n');
        };
        // With old lines "a" and "b", new lines "c" and "d", and m1 between them, the base is a,
        // m1, b, the sides are c, m1, b and a, m1, d, and the merge must be c, m1, d.
        const QString base = joined(firstOld, secondOld);
        const QString firstChanged = joined(firstNew, secondOld);
        const QString secondChanged = joined(firstOld, secondNew);
        const QString both = joined(firstNew, secondNew);
        // Line breaks are shown as visible escapes so that each text stays on one line of the
        // trace. The parameter is a copy because replace() changes the string in place.
        const auto shown = [](QString text) {
            return text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n")).toStdString();
        };
        SCOPED_TRACE("base " + shown(base) + ", first " + shown(firstChanged) + ", second " + shown(secondChanged));
        EXPECT_EQ(ThreeWayMerge::merge(base, firstChanged, secondChanged), MergeResult::clean(both));
        // Swapping the sides must give the same text: the place in the base sets the order of the
        // changes, not the argument they came in.
        EXPECT_EQ(ThreeWayMerge::merge(base, secondChanged, firstChanged), MergeResult::clean(both));
    }
}

TEST(ThreeWayMerge, ConflictRecordsCompareFieldByField)
{
    const MergeConflict conflict{"b", "o", "t"};
    EXPECT_EQ(conflict, (MergeConflict{"b", "o", "t"}));
    EXPECT_NE(conflict, (MergeConflict{"b", "o", "T"}));
    // Holds the same three strings with two of them swapped, so a comparison that ignored which
    // field holds which text would fail here.
    EXPECT_NE(conflict, (MergeConflict{"o", "b", "t"}));
}

} // namespace
