/*
 * Checks how a line gains, changes or loses a heading or list marker, and where the caret lands
 * afterwards. The first tests hand single lines straight to toggledHeading. The row tests go
 * further: CaretNotation::parse splits a row into plain text and a selection, run picks the call
 * for the row's command, and afterStep writes the outcome back in the same notation, with "not
 * handled" standing for a call that returned no step. Two last tests cover a change the view
 * refuses and a list long enough for three-digit numbers.
 */
#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/LineFormatting.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// One call on a single line, with no selection involved. The line carries its own terminator, if
// it has one, and the expected text must end in the same one.
struct HeadingLineRow {
    const char16_t* line;
    int level;
    const char16_t* after;
};

class ToggledHeadingTest : public testing::TestWithParam<HeadingLineRow> {};

TEST_P(ToggledHeadingTest, SetsReplacesOrRemovesTheMarker)
{
    const HeadingLineRow& row = GetParam();
    // The row's level is the one asked for, not the one the line has: "## title" with level 3
    // gives "### title", while "###### t" with level 6 loses its marker because both levels are
    // six.
    EXPECT_EQ(LineFormatting::toggledHeading(QString::fromUtf16(row.line), row.level), QString::fromUtf16(row.after));
}

// A marker counts here only as one to six "#" at the very start followed by a plain space.
// Anything else is ordinary text and gets a new marker in front, so "#t" at level 1 becomes "# #t"
// rather than losing its "#".
INSTANTIATE_TEST_SUITE_P(Lines, ToggledHeadingTest, testing::Values(
    HeadingLineRow{u"title\n", 1, u"# title\n"},
    HeadingLineRow{u"title", 4, u"#### title"},
    HeadingLineRow{u"# title\n", 1, u"title\n"},           // the same level: removed
    HeadingLineRow{u"## title", 3, u"### title"},          // another level: replaced
    HeadingLineRow{u"###### t", 6, u"t"},
    HeadingLineRow{u"###### t", 1, u"# t"},
    HeadingLineRow{u"####### t", 2, u"## ####### t"},      // seven "#" are no heading
    HeadingLineRow{u"  # t", 1, u"#   # t"},               // nor is an indented one
    HeadingLineRow{u"#t", 1, u"# #t"},
    HeadingLineRow{u"# ", 1, u""},
    HeadingLineRow{u"\n", 2, u"## \n"},                    // a blank line gets a marker too
    HeadingLineRow{u"", 1, u"# "},
    HeadingLineRow{u"# \u0301t", 1, u"# # \u0301t"},       // a space carrying a mark ends no marker
    HeadingLineRow{u"a\r\n", 1, u"# a\r\n"},
    HeadingLineRow{u"a\u2028b\n", 1, u"# a\u2028b\n"}));

TEST(ToggledHeadingTest, EveryLevelOnAPlainLineTheSameLevelAndAnother)
{
    for (int level = 1; level <= 6; ++level) {
        const QString marker = QString(level, u'#') + u' ';
        // Picks a level that differs from the current one and stays within 1 to 6: level 1 gives
        // 2, level 5 gives 6, and level 6 wraps round to 1.
        const int other = level % 6 + 1;
        const QString otherMarker = QString(other, u'#') + u' ';
        EXPECT_EQ(LineFormatting::toggledHeading(u"text\n", level), marker + QStringLiteral("text\n"));
        EXPECT_EQ(LineFormatting::toggledHeading(marker + QStringLiteral("text\n"), level), QStringLiteral("text\n"));
        EXPECT_EQ(LineFormatting::toggledHeading(otherMarker + QStringLiteral("text"), level), marker + QStringLiteral("text"));
    }
}

enum class Command { heading1, heading2, heading3, bullet, numbered };

struct LineRow {
    const char16_t* before;
    Command command;
    const char16_t* after;
};

// Maps a row's command to the call under test, so one fixture can serve both headings and lists.
// The empty optional from either call is passed on unchanged, as the rows expecting "not handled"
// depend on it.
std::optional<EditStep> run(Command command, const QString& text, TextSelection selection)
{
    switch (command) {
    case Command::heading1:
        return LineFormatting::applyHeading(text, selection, 1);
    case Command::heading2:
        return LineFormatting::applyHeading(text, selection, 2);
    case Command::heading3:
        return LineFormatting::applyHeading(text, selection, 3);
    case Command::bullet:
        return LineFormatting::applyListPrefix(text, selection, QStringLiteral("- "));
    case Command::numbered:
        // Leaves the switch for the return below it, which also gives the function a value on the
        // path after the switch.
        break;
    }
    // No prefix means a numbered list: each item that needs one gets its own number instead of a
    // fixed text.
    return LineFormatting::applyListPrefix(text, selection, std::nullopt);
}

class LineFormattingTest : public testing::TestWithParam<LineRow> {};

TEST_P(LineFormattingTest, GivesTheStepOfTheRow)
{
    const LineRow& row = GetParam();
    const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.before));
    // Text and caret are compared in one string, so a row fails if either of them is wrong.
    EXPECT_EQ(CaretNotation::afterStep(text, run(row.command, text, selection)), QString::fromUtf16(row.after));
}

constexpr Command H1 = Command::heading1;
constexpr Command H2 = Command::heading2;
constexpr Command H3 = Command::heading3;
constexpr Command Bullet = Command::bullet;
constexpr Command Numbered = Command::numbered;

// The caret expected here is the selection's start moved by the total change in length, with a
// negative sum becoming 0. In the row with three lines, the start is 0 and three markers of 3
// units are added, so the caret lands at 9, before the last "##". For "‸## title" the sum is 0 -
// 3, which gives 0.
INSTANTIATE_TEST_SUITE_P(Headings, LineFormattingTest, testing::Values(
    LineRow{u"tit‸le", H1, u"# tit‸le"},
    LineRow{u"## tit‸le", H2, u"tit‸le"},
    LineRow{u"## tit‸le", H3, u"### tit‸le"},
    LineRow{u"‸## title", H2, u"‸title"},                     // not before the lines' start
    LineRow{u"a\nb‸\nc", H2, u"a\n## b‸\nc"},                 // only the caret's line
    LineRow{u"«a\n\nb»", H2, u"## a\n## \n‸## b"},            // a blank line inside the selection
    LineRow{u"«a\n»b", H1, u"# ‸a\nb"},                       // a selection ending after a break
    LineRow{u"a\n‸\nb", H1, u"a\n# ‸\nb"},
    LineRow{u"a\n‸", H1, u"not handled"},                     // the caret on an empty last line
    LineRow{u"‸", H1, u"not handled"}));

INSTANTIATE_TEST_SUITE_P(Lists, LineFormattingTest, testing::Values(
    LineRow{u"a‸", Bullet, u"- a‸"},
    LineRow{u"«a\nb»", Bullet, u"- a\n‸- b"},
    LineRow{u"«- a\n- b»", Bullet, u"‸a\nb"},                  // every item carries it: removed
    LineRow{u"«- a\nb»", Bullet, u"- ‸a\n- b"},                // one without: added to all
    LineRow{u"«* a\n+ b\n1. c»", Bullet, u"‸- a\n- b\n- c"},   // other markers replaced
    LineRow{u"  - a‸", Bullet, u"-   - a‸"},                   // an indented item is no item
    LineRow{u"«- a\n  \n- b»", Bullet, u"‸a\n  \nb"},          // blank lines copied, not counted
    LineRow{u"«- \u0301a»", Bullet, u"- ‸- \u0301a"},
    LineRow{u"«- a\n* b»", Numbered, u"1.‸ a\n2. b"},
    LineRow{u"«a\n\nb\n»c", Numbered, u"1. a\n\n‸2. b\nc"},    // the number skips blank lines
    LineRow{u"«1. a\n2. b»", Numbered, u"‸a\nb"},
    LineRow{u"«1. a\nb»", Numbered, u"1. ‸a\n2. b"},
    LineRow{u"«7. a\n12. b»", Numbered, u"‸a\nb"},
    LineRow{u"«\u0661\u0662. a\nb»", Numbered, u"1.‸ a\n2. b"}, // any decimal digits make a number
    LineRow{u"«\u0661. a»", Bullet, u"‸- a"},
    LineRow{u"«1.a»", Numbered, u"1. ‸1.a"},
    LineRow{u"«\n\n»", Bullet, u"‸\n\n"},                      // only blank lines: nothing to add
    LineRow{u"a\n‸", Bullet, u"not handled"},
    LineRow{u"a\n‸", Numbered, u"not handled"}));

TEST(LineFormattingTest, TheCaretIsPlacedOnlyWhenTheChangeIsApplied)
{
    const auto [text, selection] = CaretNotation::parse(QStringLiteral("ti‸tle"));
    // afterRefusal shows the state when the view does not take the change: the text stays as it
    // was, and the caret must not move to the place planned for the longer text.
    EXPECT_EQ(CaretNotation::afterRefusal(text, selection, LineFormatting::applyHeading(text, selection, 1)),
              QStringLiteral("ti‸tle"));
    EXPECT_EQ(CaretNotation::afterRefusal(text, selection, LineFormatting::applyListPrefix(text, selection, std::nullopt)),
              QStringLiteral("ti‸tle"));
}

TEST(LineFormattingTest, ALongListIsNumberedInOrder)
{
    QString text;
    for (int i = 0; i < 120; ++i)
        text += QStringLiteral("item\n");
    // The selection covers the whole text and therefore ends just after the last break. The empty
    // line there is not part of the list and must not become item 121.
    const auto step = LineFormatting::applyListPrefix(text, {0, text.size()}, std::nullopt);
    ASSERT_TRUE(step);
    const QStringList lines = step->applied(text).split(u'\n');
    EXPECT_EQ(lines[0], QStringLiteral("1. item"));
    EXPECT_EQ(lines[119], QStringLiteral("120. item"));
    // Splitting 120 terminated lines gives 121 pieces, the last one empty. QString compares a null
    // and an empty string as equal, so this proves that nothing was written after the final break.
    EXPECT_EQ(lines[120], QString());
}

} // namespace
