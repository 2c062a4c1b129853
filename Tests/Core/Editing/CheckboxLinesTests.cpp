/*
 * Single lines are read in two ways here: strictly, as a list item or bare box with a level and a
 * state, and loosely, as the first bracket triple wherever it stands. "text [x]" is therefore no
 * checkbox line, though the loose search finds a box in such text.
 */
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/CheckboxLines.h"

#include <gtest/gtest.h>

namespace {

using namespace CheckboxLines;

struct InfoRow {
    const char16_t* line;
    // Level, state and the offset of the character between the brackets; nullopt when the line is
    // no checkbox line.
    std::optional<LineInfo> info;
};

class CheckboxLineInfoTest : public testing::TestWithParam<InfoRow> {};

TEST_P(CheckboxLineInfoTest, ReadsLevelAndState)
{
    const InfoRow& row = GetParam();
    EXPECT_EQ(checkboxLineInfo(QString::fromUtf16(row.line)), row.info);
}

// The level is the number of leading spaces halved and rounded down, so three spaces give 1 and
// four give 2.
INSTANTIATE_TEST_SUITE_P(Lines, CheckboxLineInfoTest, testing::Values(
    InfoRow{u"- [ ] a", LineInfo{0, CheckboxState::unchecked, 3}},
    InfoRow{u"   * [X] a", LineInfo{1, CheckboxState::checked, 6}},   // three spaces are still one level
    InfoRow{u"    + [x]", LineInfo{2, CheckboxState::checked, 7}},
    InfoRow{u"• [-] a", LineInfo{0, CheckboxState::indeterminate, 3}},
    InfoRow{u"12. [ ] a", LineInfo{0, CheckboxState::unchecked, 5}},
    InfoRow{u"١٢. [x] a", LineInfo{0, CheckboxState::checked, 5}},   // digits of any script
    InfoRow{u"  [x] bare", LineInfo{1, CheckboxState::checked, 3}},
    InfoRow{u"- [x]a", LineInfo{0, CheckboxState::checked, 3}},
    InfoRow{u"\t- [x] a", std::nullopt},                              // a tab is no indent
    InfoRow{u"-[x] a", std::nullopt},
    InfoRow{u"- [y] a", std::nullopt},
    InfoRow{u"text [x]", std::nullopt},
    InfoRow{u"- - [x]", std::nullopt},
    InfoRow{u"", std::nullopt}));

TEST(CheckboxLinesTest, InsertsAfterTheMarkerOrTheIndentation)
{
    // The offset lies past the marker and its space. A dash with no space after it is plain text,
    // so "-item" gives 0.
    EXPECT_EQ(checkboxInsertOffset(u"- item"), 2);
    EXPECT_EQ(checkboxInsertOffset(u"  * item"), 4);
    EXPECT_EQ(checkboxInsertOffset(u"12. item"), 4);
    EXPECT_EQ(checkboxInsertOffset(u"\t- item"), 3);     // any white space before a marker
    EXPECT_EQ(checkboxInsertOffset(u"  text"), 2);
    EXPECT_EQ(checkboxInsertOffset(u"\t text"), 2);
    EXPECT_EQ(checkboxInsertOffset(u"-item"), 0);
    EXPECT_EQ(checkboxInsertOffset(u""), 0);
}

TEST(CheckboxLinesTest, FindsTheFirstTripleAnywhereInTheLine)
{
    EXPECT_EQ(firstStateOffset(u"see [x] and [ ]"), 5);
    // "[a]" holds no state and the bracket at 4 is followed by another bracket, so the triple
    // starts at 5 and its state is at 6.
    EXPECT_EQ(firstStateOffset(u"[a] [[-]"), 6);
    EXPECT_EQ(firstStateOffset(u"[x"), std::nullopt);
    EXPECT_EQ(stateCharacter(CheckboxState::indeterminate), QChar(u'-'));
    EXPECT_EQ(stateOf(u'X'), CheckboxState::checked);
    // Unknown characters also read as unchecked, so this result alone does not prove that a box
    // was there.
    EXPECT_EQ(stateOf(u'?'), CheckboxState::unchecked);
}

} // namespace
