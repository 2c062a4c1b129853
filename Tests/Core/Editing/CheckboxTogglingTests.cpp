/*
 * Toggling is checked as a step on the whole text: a row's notation is split into text and
 * selection, a command computes the step, and the result is written back as notation, so a wrong
 * caret fails as surely as a wrong box. With tracking on, a new state goes down to the nested
 * boxes and then up through the parents. The single tests at the end look at what the rows can't
 * show: the replacements themselves, clicks by offset and very deep nesting.
 */
#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/CheckboxToggling.h"

#include <gtest/gtest.h>

namespace {

// The first two run the same function with tracking off and on; the third adds or removes the box
// itself.
enum class Command { toggle, toggleTracked, prefix };

struct ToggleRow {
    const char16_t* before;
    Command command;
    const char16_t* after;
};

EditStep run(Command command, const QString& text, TextSelection selection)
{
    // With no default label, a compiler that checks switches over enums can point out a command
    // added later without a case.
    switch (command) {
    case Command::toggle:
        return CheckboxToggling::toggleCheckbox(text, selection, false);
    case Command::toggleTracked:
        return CheckboxToggling::toggleCheckbox(text, selection, true);
    case Command::prefix:
        break;
    }
    return CheckboxToggling::toggleCheckboxPrefix(text, selection);
}

class CheckboxTogglingTest : public testing::TestWithParam<ToggleRow> {};

TEST_P(CheckboxTogglingTest, GivesTheStepOfTheRow)
{
    const ToggleRow& row = GetParam();
    const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.before));
    // These commands return a plain EditStep, so "not handled" can never be the outcome of a row
    // here.
    EXPECT_EQ(CaretNotation::afterStep(text, run(row.command, text, selection)), QString::fromUtf16(row.after));
}

constexpr Command Toggle = Command::toggle;
constexpr Command Tracked = Command::toggleTracked;
constexpr Command Prefix = Command::prefix;

// A line without a box gets an unchecked one. The four inserted characters push along a caret at
// or after the insertion point: in "- item" a caret at 2 moves to 6, while one at 0 stays.
INSTANTIATE_TEST_SUITE_P(Flip, CheckboxTogglingTest, testing::Values(
    ToggleRow{u"- [ ] a‸", Toggle, u"- [x] a‸"},
    ToggleRow{u"- [x] a‸", Toggle, u"- [ ] a‸"},
    ToggleRow{u"- [X] a‸", Toggle, u"- [ ] a‸"},
    ToggleRow{u"- [-] a‸", Toggle, u"- [x] a‸"},                      // indeterminate becomes checked
    ToggleRow{u"see [x] he«re»", Toggle, u"see [ ] he«re»"},           // a triple in the middle of a line
    ToggleRow{u"- it‸em", Toggle, u"- [ ] it‸em"},
    ToggleRow{u"‸- item", Toggle, u"‸- [ ] item"},                     // the caret before the insertion point
    ToggleRow{u"- ‸item", Toggle, u"- [ ] ‸item"},
    ToggleRow{u"  te‸xt", Toggle, u"  [ ] te‸xt"},
    ToggleRow{u"3. it‸em", Toggle, u"3. [ ] it‸em"},
    ToggleRow{u"1. [x] a‸", Toggle, u"1. [ ] a‸"},
    ToggleRow{u"- [ ] a‸\n  - [ ] b", Toggle, u"- [x] a‸\n  - [ ] b"}, // tracking off: one line only
    ToggleRow{u"- [ ] a\n  - [ ] b‸", Toggle, u"- [ ] a\n  - [x] b‸"}));

// A parent takes its state from its direct children: checked if all are checked, unchecked if all
// are unchecked, otherwise indeterminate. In the first climbing row, checking d checks c, its only
// parent box; b then has c checked and e unchecked and turns indeterminate, and so does a, whose
// only child is b. Going down, boxes of a deeper level are set until a box of the same or a lower
// level, or unindented text, ends the block.
INSTANTIATE_TEST_SUITE_P(Tracking, CheckboxTogglingTest, testing::Values(
    ToggleRow{u"- [ ] a‸\n  - [ ] b\n    - [ ] c", Tracked, u"- [x] a‸\n  - [x] b\n    - [x] c"},
    ToggleRow{u"- [x] a\n  - [x] b\n    - [x] c‸", Tracked, u"- [ ] a\n  - [ ] b\n    - [ ] c‸"},
    ToggleRow{u"- [ ] a\n  - [x] b\n  - [ ] c‸", Tracked, u"- [x] a\n  - [x] b\n  - [x] c‸"},
    ToggleRow{u"- [x] a\n  - [x] b\n  - [x] c‸", Tracked, u"- [-] a\n  - [x] b\n  - [ ] c‸"},
    ToggleRow{u"- [ ] a\n  - [-] b\n  - [ ] c‸", Tracked, u"- [-] a\n  - [-] b\n  - [x] c‸"},
    ToggleRow{u"- [ ] a‸\n\n  - [ ] b", Tracked, u"- [x] a‸\n\n  - [x] b"},            // a blank line is passed
    ToggleRow{u"- [ ] a‸\ntext\n  - [ ] b", Tracked, u"- [x] a‸\ntext\n  - [ ] b"},    // unindented text ends it
    ToggleRow{u"- [ ] a‸\n  more\n  - [ ] b", Tracked, u"- [x] a‸\n  more\n  - [x] b"}, // continuation text
    ToggleRow{u"- [ ] a‸\n   - [ ] b", Tracked, u"- [x] a‸\n   - [x] b"},              // three spaces: level 1
    ToggleRow{u"- [ ] a‸\n\t- [ ] b", Tracked, u"- [x] a‸\n\t- [ ] b"},                // a tab: no checkbox line
    ToggleRow{u"- [ ] a‸\n  - [ ] b\n- [ ] c", Tracked, u"- [x] a‸\n  - [x] b\n- [ ] c"}, // a sibling ends it
    ToggleRow{u"1. [ ] a‸\n   1. [ ] b\n[ ] c\n  [ ] d", Tracked, u"1. [x] a‸\n   1. [x] b\n[ ] c\n  [ ] d"},
    ToggleRow{u"- [ ] a\n\n  - [ ] b‸\n\n  - [x] c", Tracked, u"- [x] a\n\n  - [x] b‸\n\n  - [x] c"},
    ToggleRow{u"- [ ] a\n  - [ ] b\n    - [ ] c\n      - [ ] d‸\n    - [ ] e", Tracked,
              u"- [-] a\n  - [-] b\n    - [x] c\n      - [x] d‸\n    - [ ] e"},          // climbing to the top
    ToggleRow{u"- [ ] a\n  - [ ] b\n    - [ ] c\n      - [ ] d‸", Tracked,
              u"- [x] a\n  - [x] b\n    - [x] c\n      - [x] d‸"},
    ToggleRow{u"- [ ] a\n  - [ ] b‸\n  - [ ] c\n    - [x] d", Tracked,
              u"- [-] a\n  - [x] b‸\n  - [ ] c\n    - [x] d"},                             // grandchildren do not count
    ToggleRow{u"- [ ] top\n  - [ ] b‸\n\t- [x] tab", Tracked, u"- [x] top\n  - [x] b‸\n\t- [x] tab"}));

// Removal takes the box and the space after it, if there is one, and a selection shrinks to a
// caret at its start: in "- [ ] done" a selection from 8 becomes a caret at 4. A caret before the
// box does not move.
INSTANTIATE_TEST_SUITE_P(Prefix, CheckboxTogglingTest, testing::Values(
    ToggleRow{u"- [x] done‸", Prefix, u"- done‸"},
    ToggleRow{u"- [ ] do«ne»", Prefix, u"- do‸ne"},
    ToggleRow{u"‸- [x] a", Prefix, u"‸- a"},                             // not before the line start
    ToggleRow{u"a\n- [ ]‸", Prefix, u"a\n- ‸"},                          // no space after the box
    ToggleRow{u"see [-] more‸", Prefix, u"see more‸"},
    ToggleRow{u"1. item‸", Prefix, u"1. [ ] item‸"},
    ToggleRow{u"te‸xt", Prefix, u"[ ] te‸xt"},
    ToggleRow{u"- «sel»", Prefix, u"- [ ] ‸sel"},
    ToggleRow{u"- [x] \u0301a‸", Prefix, u"- a‸"}));                      // a mark on the space goes with it

TEST(CheckboxTogglingTest, AParentIsWrittenEvenWhenItsStateStays)
{
    const QString text = QStringLiteral("- [x] a\n  - [ ] b\n  - [x] c");
    // The second line starts at 8, so 12 is the opening bracket of b.
    const EditStep step = CheckboxToggling::toggleCheckbox(text, TextSelection::caret(12), true);
    EXPECT_EQ(step.applied(text), QStringLiteral("- [x] a\n  - [x] b\n  - [x] c"));
    // One replacement checks b, the other writes "x" over the "x" of a. The sibling c is read to
    // find the parent's state but not written.
    EXPECT_EQ(step.replacements.size(), 2u);
}

TEST(CheckboxTogglingTest, AClickCarriesTheClickedBoxDownAndUp)
{
    const QString text = QStringLiteral("- [ ] a\n  - [ ] b [x]\n    - [ ] c");
    // Only the caret at 0 is needed from the notation; the empty text that comes with it is
    // ignored.
    const auto [unused, selection] = CaretNotation::parse(QStringLiteral("‸"));
    // The clicked box is named by the offset of its state character, not by the selection: 13 is
    // on the second line while the caret stays on the first. Its sole parent a follows it, and c
    // below is checked as well.
    const EditStep step = CheckboxToggling::checkboxClickStep(text, {13, CheckboxState::unchecked}, selection, true);
    EXPECT_EQ(step.applied(text), QStringLiteral("- [x] a\n  - [x] b [x]\n    - [x] c"));
    // Offset 19 is the second box on the same line. Untracked, it flips alone and the box that
    // starts the line keeps its state.
    const EditStep untracked = CheckboxToggling::checkboxClickStep(text, {19, CheckboxState::checked}, selection, false);
    EXPECT_EQ(untracked.applied(text), QStringLiteral("- [ ] a\n  - [ ] b [ ]\n    - [ ] c"));
}

TEST(CheckboxTogglingTest, ClimbsAThousandLevelsWithoutRecursion)
{
    QString text;
    const int depth = 1000; // a megabyte of indentation
    for (int level = 0; level < depth; ++level)
        text += QString(2 * level, u' ') + QStringLiteral("- [ ] item\n");
    // Two units before the end is the last letter of the deepest item, so the step has to climb
    // through every level above it. Each parent has a single child and becomes checked, which
    // makes one replacement per level.
    const EditStep step = CheckboxToggling::toggleCheckbox(text, TextSelection::caret(text.size() - 2), true);
    // Assertions stop at the first mismatch, where expectations in the loop could report a
    // thousand.
    ASSERT_EQ(step.replacements.size(), size_t(depth));
    for (const TextReplacement& r : step.replacements) {
        ASSERT_EQ(r.text, QStringLiteral("x"));
        // The offsets refer to the text before the step, so the old box can be read around each
        // one.
        ASSERT_EQ(text.mid(r.from - 1, 3), QStringLiteral("[ ]"));
    }
}

} // namespace
