#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/ClusterSnap.h"
#include "MirelNotesCore/Editing/EditStep.h"

#include <gtest/gtest.h>

namespace {

struct SnapRow {
    const char16_t* text;
    TextSelection selection;
    const char16_t* after;
};

class ClusterSnapTest : public testing::TestWithParam<SnapRow> {};

TEST_P(ClusterSnapTest, ClampsToTheTextAndWholeCharacters)
{
    const SnapRow& row = GetParam();
    const QString text = QString::fromUtf16(row.text);
    EXPECT_EQ(CaretNotation::write(text, ClusterSnap::clamp(text, row.selection)), QString::fromUtf16(row.after));
}

INSTANTIATE_TEST_SUITE_P(Selections, ClusterSnapTest, testing::Values(
    SnapRow{u"ab", {1, 0}, u"a‸b"},
    SnapRow{u"a😀b", {2, 0}, u"a‸😀b"},                 // a caret inside a pair goes to its start
    SnapRow{u"a😀b", {2, 1}, u"a«😀»b"},                // a range widens
    SnapRow{u"ae\u0301b", {2, 0}, u"a‸e\u0301b"},
    SnapRow{u"a\r\nb", {2, 0}, u"a‸\r\nb"},             // CR LF is one character
    SnapRow{u"ab", {-3, 0}, u"ab"},                      // a negative position is no selection
    SnapRow{u"ab", {7, 0}, u"ab‸"},
    SnapRow{u"ab", {1, 40}, u"a«b»"},
    SnapRow{u"ab", {}, u"ab"},                           // invalid stays invalid
    SnapRow{u"\xD800x", {1, 0}, u"\xD800‸x"}));           // a lone surrogate is a character of its own

struct StepRow {
    const char16_t* text;
    TextReplacement replacement;
    TextSelection selection;
    const char16_t* after;
};

class MakeEditStepTest : public testing::TestWithParam<StepRow> {};

TEST_P(MakeEditStepTest, ClampsTheSelectionInTheChangedText)
{
    const StepRow& row = GetParam();
    const QString text = QString::fromUtf16(row.text);
    const EditStep step = makeEditStep(text, row.replacement, row.selection);
    EXPECT_EQ(CaretNotation::afterStep(text, step), QString::fromUtf16(row.after));
}

INSTANTIATE_TEST_SUITE_P(Steps, MakeEditStepTest, testing::Values(
    StepRow{u"ab", {1, 0, QStringLiteral("X")}, {2, 0}, u"aX‸b"},
    StepRow{u"ab", {1, 0, QStringLiteral("😀")}, {2, 0}, u"a‸😀b"},
    StepRow{u"a\u0301", {1, 0, QStringLiteral("- ")}, {3, 0}, u"a-‸ \u0301"},       // the mark joins the inserted space
    StepRow{u"x\ny\nab", {5, 0, QStringLiteral("\u0301")}, {5, 0}, u"x\ny\n‸a\u0301b"},
    StepRow{u"😀\n😀\nab", {6, 1, QString()}, {1, 0}, u"‸😀\n😀\nb"},  // before the change: the old text
    StepRow{u"ab\n😀", {0, 1, QStringLiteral("XY")}, {5, 0}, u"XYb\n‸😀"},          // after it: shifted
    StepRow{u"ab\n😀", {0, 1, QStringLiteral("XY")}, {5, 1}, u"XYb\n«😀»"},
    StepRow{u"ab", {5, 9, QStringLiteral("!")}, {9, 0}, u"ab!‸"}));                  // the replacement is clamped too

TEST(EditStepTest, AppliesReplacementsInOrder)
{
    EditStep step;
    step.replacements = {{0, 1, QStringLiteral("AB")}, {2, 0, QStringLiteral("-")}};
    EXPECT_EQ(step.applied(QStringLiteral("abc")), QStringLiteral("AB-bc"));
}

} // namespace
