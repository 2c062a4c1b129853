#include "MirelNotes/Preview/VirtualWindow.h"

#include <gtest/gtest.h>

using VirtualWindow::Lines;
using VirtualWindow::Wanted;

struct WantedRow {
    double scrollY;
    double lineHeight;
    double viewportHeight;
    qsizetype lineCount;
    Wanted expected;
};

class VirtualWanted : public testing::TestWithParam<WantedRow> {};

TEST_P(VirtualWanted, FirstVisibleMarginAndLines)
{
    const WantedRow& row = GetParam();
    EXPECT_EQ(VirtualWindow::wanted(row.scrollY, row.lineHeight, row.viewportHeight, row.lineCount), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, VirtualWanted,
    testing::Values(
        // 10,000 lines, a 600-pixel viewport, 20 a line: margin 40, lines 0 ..< 80.
        WantedRow{0, 20, 600, 10000, {0, 40, {0, 80}}},
        // Less than six lines down the first visible line stays 0.
        WantedRow{119, 20, 600, 10000, {0, 40, {0, 80}}},
        WantedRow{120, 20, 600, 10000, {1, 40, {0, 81}}},
        // Deep inside: the margin on both sides.
        WantedRow{20000, 20, 600, 10000, {995, 40, {955, 1075}}},
        // Truncation toward zero of both divisions.
        WantedRow{2099.9, 21, 599, 10000, {94, 38, {56, 170}}},
        // Near the end the lines stop at the note's end.
        WantedRow{199000, 20, 600, 10000, {9945, 40, {9905, 10000}}},
        // A short note: the whole of it.
        WantedRow{0, 20, 600, 12, {0, 40, {0, 12}}},
        // An offset past the estimated end still wants the last lines.
        WantedRow{500000, 20, 600, 100, {99, 40, {59, 100}}},
        // A one-line note of any length is a window of one line.
        WantedRow{40000, 20, 600, 1, {0, 40, {0, 1}}}));

namespace {

// Lines 0-2 text, 3-7 a fence, 8-9 text, 10-13 a quote, 14 text.
const QString blocksText = QStringLiteral("a\nb\nc\n```\nx\ny\nz\n```\nd\ne\n> q\n> r\n> s\n> t\nf\n");

DocumentStructure blocksFixture()
{
    return DocumentStructure::scan(blocksText);
}

} // namespace

struct WidenRow {
    Lines wanted;
    Lines expected;
};

class VirtualWiden : public testing::TestWithParam<WidenRow> {};

TEST_P(VirtualWiden, ToWholeBlocks)
{
    const DocumentStructure structure = blocksFixture();
    ASSERT_EQ(structure.lineCount(), 15);
    const VirtualLines lines(structure, blocksText);
    ASSERT_EQ(lines.count(), 15); // no line is cut
    EXPECT_EQ(VirtualWindow::widened(GetParam().wanted, structure, lines), GetParam().expected);
    // Blocks of whole lines are taken whole, whatever the bound.
    EXPECT_EQ(VirtualWindow::widened(GetParam().wanted, structure, lines, 1), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Edges, VirtualWiden,
                         testing::Values(WidenRow{{0, 3}, {0, 3}},       // no block at either edge
                                         WidenRow{{5, 9}, {3, 9}},       // a fence begun above the start
                                         WidenRow{{0, 5}, {0, 8}},       // a fence running past the end
                                         WidenRow{{5, 12}, {3, 14}},     // both edges at once
                                         WidenRow{{3, 8}, {3, 8}},       // exactly one block
                                         WidenRow{{11, 15}, {10, 15}},   // a quote, to the note's end
                                         WidenRow{{0, 0}, {0, 0}},       // nothing wanted
                                         WidenRow{{12, 40}, {10, 15}})); // clamped to the line count

TEST(VirtualWindowHolds, ComparesBeforeWidening)
{
    EXPECT_FALSE(VirtualWindow::holds(std::nullopt, {0, 10}));
    EXPECT_TRUE(VirtualWindow::holds(Lines{0, 80}, {0, 80}));
    EXPECT_TRUE(VirtualWindow::holds(Lines{0, 80}, {10, 70}));
    EXPECT_FALSE(VirtualWindow::holds(Lines{0, 80}, {0, 81}));
    EXPECT_FALSE(VirtualWindow::holds(Lines{5, 80}, {4, 60}));
}

TEST(VirtualWindowHeight, EstimateRunningMeanAndResizeRule)
{
    EXPECT_EQ(VirtualWindow::estimatedLineCount(u""), 1);
    EXPECT_EQ(VirtualWindow::estimatedLineCount(u"a\nb\n"), 3);

    VirtualWindow::LineHeight height;
    EXPECT_EQ(height.estimate, 20);
    height.addSample(2400, 80); // 30 a line: the first sample replaces the guess
    EXPECT_DOUBLE_EQ(height.estimate, 30);
    height.addSample(1000, 100); // 10 a line: the mean of the two
    EXPECT_DOUBLE_EQ(height.estimate, 20);
    height.addSample(1100, 50); // 22: (20 * 2 + 22) / 3
    EXPECT_DOUBLE_EQ(height.estimate, 62.0 / 3);
    EXPECT_EQ(height.samples, 3);
    height.addSample(500, 0); // an empty window measures nothing
    EXPECT_EQ(height.samples, 3);

    EXPECT_FALSE(VirtualWindow::needsResize(1000, 1002));
    EXPECT_TRUE(VirtualWindow::needsResize(1000, 1002.5));
    EXPECT_TRUE(VirtualWindow::needsResize(1000, 997.5));
    EXPECT_FALSE(VirtualWindow::needsResize(1, 0));   // at least one pixel
    EXPECT_TRUE(VirtualWindow::needsResize(100, 0));
}

TEST(VirtualWindowClamp, OffsetsMapOntoTheWholeNote)
{
    // Unclamped: offsets and window tops are the note's own.
    EXPECT_EQ(VirtualWindow::shownHeight(200000), 200000);
    EXPECT_EQ(VirtualWindow::noteOffset(5000, 200000, 600), 5000);
    EXPECT_EQ(VirtualWindow::windowTop(40, 20, 5000, 5000), 800);

    // Clamped: the last scroll offset shows the note's last screen.
    const double estimated = 40'000'000;
    const double shown = VirtualWindow::shownHeight(estimated);
    EXPECT_EQ(shown, VirtualWindow::maxWidgetHeight);
    EXPECT_DOUBLE_EQ(VirtualWindow::noteOffset(shown - 600, estimated, 600), estimated - 600);
    EXPECT_DOUBLE_EQ(VirtualWindow::noteOffset(0, estimated, 600), 0);
    const double middle = VirtualWindow::noteOffset((shown - 600) / 2, estimated, 600);
    EXPECT_DOUBLE_EQ(middle, (estimated - 600) / 2);
    // The window is placed so that the note offset lands at the scroll offset.
    const double scrollY = (shown - 600) / 2;
    const qsizetype start = qsizetype(middle / 20) - 45;
    const double top = VirtualWindow::windowTop(start, 20, scrollY, middle);
    EXPECT_DOUBLE_EQ(scrollY - top, middle - double(start) * 20);
}

namespace {

// Three short lines, a line of 25 units, two short lines: with units of 10,
// the long line is units 3, 4 and 5 (10, 10 and 5 plus its line feed).
const QString cutText = QStringLiteral("ab\ncd\nef\n") + QString(25, u'x') + QStringLiteral("\ngh\nij");

} // namespace

TEST(VirtualLines, LongLinesAreCutIntoUnits)
{
    const DocumentStructure structure = DocumentStructure::scan(cutText);
    ASSERT_EQ(structure.lineCount(), 6);
    const VirtualLines lines(structure, cutText, 10);
    ASSERT_EQ(lines.count(), 8);
    const qsizetype starts[] = {0, 3, 6, 9, 19, 29, 35, 38};
    const qsizetype noteLines[] = {0, 1, 2, 3, 3, 3, 4, 5};
    for (qsizetype unit = 0; unit < lines.count(); ++unit) {
        EXPECT_EQ(lines.start(unit), starts[unit]) << unit;
        EXPECT_EQ(lines.noteLine(unit), noteLines[unit]) << unit;
    }
    EXPECT_EQ(lines.start(8), cutText.size());
    EXPECT_EQ(lines.noteLine(8), 6);
    EXPECT_EQ(lines.firstOf(3), 3);
    EXPECT_EQ(lines.firstOf(4), 6);
    EXPECT_EQ(lines.firstOf(6), 8);
    EXPECT_EQ(lines.characters(3, 6), 26);
    EXPECT_FALSE(lines.holdsCutLine(0, 4));
    EXPECT_FALSE(lines.holdsCutLine(4, 5));
    EXPECT_TRUE(lines.holdsCutLine(2, 5));
    EXPECT_TRUE(lines.holdsCutLine(3, 5));

    // Ordinary notes: one unit per line.
    const DocumentStructure blocks = blocksFixture();
    const VirtualLines whole(blocks, blocksText, 10);
    for (qsizetype line = 0; line < blocks.lineCount(); ++line)
        EXPECT_EQ(whole.start(line), blocks.indexForLine(line)) << line;
}

TEST(VirtualLines, AUnitNeverEndsBetweenTheHalvesOfAPair)
{
    const QString face = QStringLiteral("\U0001F600");
    const QString text = QString(3, u'a') + face.repeated(4); // a pair would straddle every cut at 4
    const VirtualLines lines(DocumentStructure::scan(text), text, 4);
    for (qsizetype unit = 1; unit < lines.count(); ++unit)
        EXPECT_FALSE(text.at(lines.start(unit)).isLowSurrogate()) << unit;
    EXPECT_EQ(lines.start(lines.count()), text.size());
}

// A megabyte on one line: the window is a slice around the scroll offset.
TEST(VirtualWindowBound, AWindowHoldsAtMostTheBoundAroundTheFirstVisibleLine)
{
    const QString text(1'000'000, u'w');
    const DocumentStructure structure = DocumentStructure::scan(text);
    const VirtualLines lines(structure, text);
    ASSERT_EQ(lines.count(), 1000);
    for (const double scrollY : {0.0, 10'000.0, 19'990.0}) {
        const VirtualWindow::Wanted wanted = VirtualWindow::wanted(scrollY, 20, 600, lines.count());
        const VirtualWindow::Lines window = VirtualWindow::bounded(wanted, lines);
        const VirtualWindow::Lines loaded = VirtualWindow::widened(window, structure, lines);
        EXPECT_LE(lines.characters(loaded.start, loaded.end), VirtualWindow::maxWindowCharacters) << scrollY;
        EXPECT_LE(loaded.start, wanted.firstVisible) << scrollY;
        EXPECT_GT(loaded.end, wanted.firstVisible) << scrollY;
        EXPECT_EQ(loaded.count(), VirtualWindow::maxWindowCharacters / VirtualLines::defaultSegmentLength) << scrollY;
    }
}

struct BoundRow {
    qsizetype maxCharacters;
    VirtualWindow::Lines expected;
};

class VirtualBound : public testing::TestWithParam<BoundRow> {};

// Units 0-9 of 10 characters each; the first visible unit 4, a margin of 2,
// lines 2 ..< 8 wanted.
TEST_P(VirtualBound, KeepsTheFirstVisibleLineThenBelowThenAbove)
{
    const QString text = QString(100, u'y');
    const VirtualLines lines(DocumentStructure::scan(text), text, 10);
    ASSERT_EQ(lines.count(), 10);
    const VirtualWindow::Wanted wanted{4, 2, {2, 8}};
    EXPECT_EQ(VirtualWindow::bounded(wanted, lines, GetParam().maxCharacters), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Budgets, VirtualBound,
                         testing::Values(BoundRow{60, {2, 8}},   // all of it fits
                                         BoundRow{1000, {2, 8}}, // far under
                                         BoundRow{59, {2, 7}},   // the rest below goes first
                                         BoundRow{40, {2, 6}},   // the wanted lines above it still fit
                                         BoundRow{30, {3, 6}},   // then the margin above
                                         BoundRow{20, {4, 6}},   // the margin below stays
                                         BoundRow{15, {4, 5}},   // no room for more below
                                         BoundRow{10, {4, 5}},   // the first visible unit alone
                                         BoundRow{1, {4, 5}}));  // even over the bound

TEST(VirtualWindowBound, ACutLineInsideABlockIsWidenedOnlyWithinTheBound)
{
    // A fence whose middle line is 50 units long with its line feed, cut into units of 10.
    const QString text = QStringLiteral("a\n```\n") + QString(49, u'z') + QStringLiteral("\n```\nb\n");
    const DocumentStructure structure = DocumentStructure::scan(text);
    const VirtualLines lines(structure, text, 10);
    ASSERT_EQ(lines.count(), 9); // a, ```, five units, ```, b
    const VirtualWindow::Lines middle{4, 5};
    EXPECT_EQ(VirtualWindow::widened(middle, structure, lines, 1000), (VirtualWindow::Lines{1, 8}));
    EXPECT_EQ(VirtualWindow::widened(middle, structure, lines, 20), middle);
}
