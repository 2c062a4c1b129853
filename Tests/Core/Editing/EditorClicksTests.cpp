/*
 * Pins down what a click on a checkbox or an image leads to. Table rows cover finding the state
 * character within a clicked run, and the later tests cover the state that follows, the edit step
 * that writes it and the image list built around the clicked image. CaretNotation turns marked
 * strings into a text and selection and back, so the step can be compared as one string.
 */
#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/EditorClicks.h"

#include <gtest/gtest.h>

namespace {

using namespace EditorClicks;

struct CheckboxRow {
    const char16_t* text;
    qsizetype runStart;
    qsizetype runEnd;
    // The hit's position counts from the start of the text, not of the run: in "- [x] a" the run 2
    // to 5 covers "[x]" and the hit is at 3.
    std::optional<CheckboxHit> hit;
};

class FindCheckboxStateTest : public testing::TestWithParam<CheckboxRow> {};

TEST_P(FindCheckboxStateTest, FindsTheStateCharacterInsideTheRun)
{
    const CheckboxRow& row = GetParam();
    EXPECT_EQ(findCheckboxState(QString::fromUtf16(row.text), row.runStart, row.runEnd), row.hit);
}

// The run's end is exclusive. A run from 4 to 7 starts at the closing bracket and misses the state
// at 3, while -5 to 500 is cut down to the text and finds it.
INSTANTIATE_TEST_SUITE_P(Runs, FindCheckboxStateTest, testing::Values(
    CheckboxRow{u"- [ ] a", 2, 5, CheckboxHit{3, CheckboxState::unchecked}},
    CheckboxRow{u"- [x] a", 2, 5, CheckboxHit{3, CheckboxState::checked}},
    CheckboxRow{u"- [X] a", 2, 5, CheckboxHit{3, CheckboxState::checked}},
    CheckboxRow{u"- [-] a", 2, 5, CheckboxHit{3, CheckboxState::indeterminate}},
    CheckboxRow{u"[x]", 0, 3, CheckboxHit{1, CheckboxState::checked}},
    CheckboxRow{u"- [?] a", 2, 5, std::nullopt},
    CheckboxRow{u"- [x", 2, 4, std::nullopt},                   // the text ends first
    CheckboxRow{u"- [x] a", 4, 7, std::nullopt},                // the run holds no state character
    CheckboxRow{u"- [x] a", -5, 500, CheckboxHit{3, CheckboxState::checked}}, // clamped to the text
    CheckboxRow{u"", 0, 3, std::nullopt}));

TEST(EditorClicksTest, AClickChecksAnyBoxButACheckedOne)
{
    // Indeterminate goes to checked and from there to unchecked, so clicking never leads back to
    // it.
    EXPECT_EQ(toggledStateCharacter(CheckboxState::checked), QChar(u' '));
    EXPECT_EQ(toggledStateCharacter(CheckboxState::unchecked), QChar(u'x'));
    EXPECT_EQ(toggledStateCharacter(CheckboxState::indeterminate), QChar(u'x'));
    EXPECT_EQ(toggledState(CheckboxState::indeterminate), CheckboxState::checked);
    EXPECT_EQ(toggledState(CheckboxState::checked), CheckboxState::unchecked);
}

TEST(EditorClicksTest, TogglingKeepsTheSelectionWhereItWas)
{
    const auto [text, selection] = CaretNotation::parse(QStringLiteral("- [X] done\nmo‸re"));
    // Position 3 is the X. One character replaces one, so the caret at 13 on the second line needs
    // no shift and fits both the old and the new text.
    const EditStep step = toggleCheckboxStep(text, {3, CheckboxState::checked}, selection);
    EXPECT_EQ(CaretNotation::afterStep(text, step), QStringLiteral("- [ ] done\nmo‸re"));
    EXPECT_EQ(step.selectionRule, SelectionRule::alsoWhenRefused);
}

TEST(EditorClicksTest, ListsEveryImageOnceWithTheClickedOneCurrent)
{
    const QUrl a(QStringLiteral("file:///v/a.png"));
    const QUrl b(QStringLiteral("file:///v/b.png"));
    const QUrl c(QStringLiteral("file:///v/c.png"));
    // Repeats keep their first place and empty entries are skipped, and the index counts in the
    // shortened list. A clicked image that is not listed gives index 0, and it becomes the list
    // itself only when nothing else is left.
    EXPECT_EQ(imageListForClick({a, b, a}, b), (ImageList{{a, b}, 1}));
    EXPECT_EQ(imageListForClick({b, std::nullopt, a, b}, a), (ImageList{{b, a}, 1}));
    EXPECT_EQ(imageListForClick({a, b}, c), (ImageList{{a, b}, 0}));
    EXPECT_EQ(imageListForClick({std::nullopt}, c), (ImageList{{c}, 0}));
    EXPECT_EQ(imageListForClick({}, c), (ImageList{{c}, 0}));
}

} // namespace
