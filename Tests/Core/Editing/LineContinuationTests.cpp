/*
 * Checks what Return, Tab and Backtab do to list items, checkboxes, quotes and code fences. A row
 * holds the text with its caret, the key and the option switches; press() calls the matching
 * LineContinuation function, and the resulting step is applied and written out again with the
 * caret. No step appears as "not handled", which leaves the key to the view. The tables are
 * grouped by the kind of line, and a last test covers a very long text.
 */
#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/LineContinuation.h"

#include <gtest/gtest.h>

namespace {

using namespace EditingTestRows;

enum class Key { returnKey, tab, backtab };

struct KeyRow {
    const char16_t* before;
    Key key;
    // Bits that can be joined with |, as in listsOff | checkboxListsOff; contextFor() turns them
    // into the context.
    unsigned switches;
    const char16_t* after; // "not handled": the view's own key
};

// Only Return is given the context, so the switches have no effect on rows for Tab and Backtab.
std::optional<EditStep> press(Key key, const QString& text, TextSelection selection, const EditingContext& context)
{
    switch (key) {
    case Key::returnKey:
        return LineContinuation::insertNewline(text, selection, context);
    case Key::tab:
        return LineContinuation::insertTab(text, selection);
    case Key::backtab:
        return LineContinuation::insertBacktab(text, selection);
    }
    // Reached by none of the three keys, but without it a path would run off the end of a function
    // that returns a value.
    return std::nullopt;
}

class LineContinuationTest : public testing::TestWithParam<KeyRow> {};

TEST_P(LineContinuationTest, GivesTheStepOfTheRow)
{
    const KeyRow& row = GetParam();
    const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.before));
    const std::optional<EditStep> step = press(row.key, text, selection, contextFor(row.switches));
    // The step is applied to the parsed text, so a row checks the change and the new caret or
    // selection together.
    EXPECT_EQ(CaretNotation::afterStep(text, step), QString::fromUtf16(row.after));
    if (step) {
        // Each step returned has to carry this rule, also those of Tab and Backtab.
        EXPECT_EQ(step->selectionRule, SelectionRule::alsoWhenRefused);
    }
}

constexpr Key Return = Key::returnKey;

INSTANTIATE_TEST_SUITE_P(Lists, LineContinuationTest, testing::Values(
    KeyRow{u"- item‸", Return, allOn, u"- item\n- ‸"},
    KeyRow{u"* item‸", Return, allOn, u"* item\n* ‸"},
    KeyRow{u"+ item‸", Return, allOn, u"+ item\n+ ‸"},
    KeyRow{u"• item‸", Return, allOn, u"• item\n- ‸"},
    KeyRow{u"- ‸", Return, allOn, u"‸"},                                 // an empty item ends the list
    KeyRow{u"one\n- ‸\nthree", Return, allOn, u"one\n‸\nthree"},
    KeyRow{u"-‸ ", Return, allOn, u"‸"},                                 // the caret anywhere on the empty item
    KeyRow{u"- one‸two", Return, allOn, u"- one\n- ‸two"},               // split at the caret
    KeyRow{u"- a«bc»d", Return, allOn, u"- a\n- ‸d"},
    KeyRow{u"  * [x] done‸", Return, allOn, u"  * [x] done\n  * [ ] ‸"},
    KeyRow{u"• [-] a‸", Return, allOn, u"• [-] a\n- [ ] ‸"},
    KeyRow{u"- [ ] ‸", Return, allOn, u"‸"},
    KeyRow{u"- [ ]‸", Return, allOn, u"- [ ]\n- ‸"},                     // no space after the box: a plain bullet
    KeyRow{u"- 😀‸", Return, allOn, u"- 😀\n- ‸"},
    KeyRow{u"- \u0301x‸", Return, allOn, u"not handled"},                // the marker's space carries a mark
    KeyRow{u"\t- item‸", Return, allOn, u"not handled"},                 // a tab is not indent
    KeyRow{u"- a\r- b‸", Return, allOn, u"- a\r- b\n- ‸"},
    KeyRow{u"- a\u2028b‸", Return, allOn, u"- a\u2028b\n- ‸"}));

// The next number is computed, not copied, so leading zeros are dropped: 007 is followed by 8.
// They do not count towards the size either, as the long row of zeros before 1 shows.
// 9223372036854775807 is the largest signed 64-bit value; adding one would overflow, so there is
// no step, even for an empty item.
INSTANTIATE_TEST_SUITE_P(Numbers, LineContinuationTest, testing::Values(
    KeyRow{u"1. one‸", Return, allOn, u"1. one\n2. ‸"},
    KeyRow{u"9. nine‸", Return, allOn, u"9. nine\n10. ‸"},
    KeyRow{u"007. seven‸", Return, allOn, u"007. seven\n8. ‸"},
    KeyRow{u"  3. [X] task‸", Return, allOn, u"  3. [X] task\n  4. [ ] ‸"},
    KeyRow{u"12. ‸", Return, allOn, u"‸"},
    KeyRow{u"1.5 apples‸", Return, allOn, u"not handled"},
    KeyRow{u"1.apple‸", Return, allOn, u"not handled"},
    KeyRow{u"1 . a‸", Return, allOn, u"not handled"},
    KeyRow{u"9223372036854775806. a‸", Return, allOn, u"9223372036854775806. a\n9223372036854775807. ‸"},
    KeyRow{u"9223372036854775807. a‸", Return, allOn, u"not handled"},   // no successor: a plain break
    KeyRow{u"9223372036854775807. ‸", Return, allOn, u"not handled"},
    KeyRow{u"9223372036854775808. a‸", Return, allOn, u"not handled"},   // beyond 64 bits: no item
    KeyRow{u"000000000000000000000000000001. a‸", Return, allOn, u"000000000000000000000000000001. a\n2. ‸"},
    KeyRow{u"١. a‸", Return, allOn, u"not handled"}));                  // digits of other scripts

// A new line gets one quote mark however deep the quote was, and a new box is empty whatever the
// old one held. A quote mark needs its space: ">quote" is plain text.
INSTANTIATE_TEST_SUITE_P(CheckboxesAndQuotes, LineContinuationTest, testing::Values(
    KeyRow{u"[ ] task‸", Return, allOn, u"[ ] task\n[ ] ‸"},
    KeyRow{u"[-] task‸", Return, allOn, u"[-] task\n[ ] ‸"},
    KeyRow{u"  [X] task‸", Return, allOn, u"  [X] task\n  [ ] ‸"},
    KeyRow{u"[x] ‸", Return, allOn, u"‸"},
    KeyRow{u"[?] task‸", Return, allOn, u"not handled"},
    KeyRow{u"> quote‸", Return, allOn, u"> quote\n> ‸"},
    KeyRow{u"> > deep‸", Return, allOn, u"> > deep\n> ‸"},
    KeyRow{u"  > quote‸", Return, allOn, u"  > quote\n  > ‸"},
    KeyRow{u"> ‸", Return, allOn, u"‸"},
    KeyRow{u">quote‸", Return, allOn, u"not handled"},
    KeyRow{u"plain‸", Return, allOn, u"not handled"}));

// The switches are separate. With listsOff a bullet with a box still continues, and with
// checkboxListsOff it does not even fall back to a plain bullet. A box without a list marker has
// its own switch.
INSTANTIATE_TEST_SUITE_P(OptionsOff, LineContinuationTest, testing::Values(
    KeyRow{u"- item‸", Return, listsOff, u"not handled"},
    KeyRow{u"1. item‸", Return, listsOff, u"not handled"},
    KeyRow{u"- [ ] a‸", Return, listsOff, u"- [ ] a\n- [ ] ‸"},
    KeyRow{u"- [ ] a‸", Return, checkboxListsOff, u"not handled"},
    KeyRow{u"1. [x] a‸", Return, checkboxListsOff, u"not handled"},
    KeyRow{u"- item‸", Return, checkboxListsOff, u"- item\n- ‸"},
    KeyRow{u"[ ] a‸", Return, checkboxesOff, u"not handled"},
    KeyRow{u"[ ] a‸", Return, listsOff | checkboxListsOff, u"[ ] a\n[ ] ‸"},
    KeyRow{u"> a‸", Return, quotesOff, u"not handled"},
    KeyRow{u"- item‸", Return, readOnly, u"- item\n- ‸"}));            // the view refuses; the step is the same

// The closing fence is added only when the caret is at the end of a line that opens a block.
// Whether it opens one depends on the fences above it: in "```\ncode\n```" the last one closes the
// first, and another fence below changes nothing. A fence behind a bullet is treated as item text.
INSTANTIATE_TEST_SUITE_P(Fences, LineContinuationTest, testing::Values(
    KeyRow{u"```‸", Return, allOn, u"```\n‸\n```"},                   // the code gets its own line
    KeyRow{u"```swift‸", Return, allOn, u"```swift\n‸\n```"},
    KeyRow{u"text\n```‸\nmore", Return, allOn, u"text\n```\n‸\n```\nmore"},
    KeyRow{u"```\ncode\n```‸", Return, allOn, u"not handled"},        // a closing fence opens nothing
    KeyRow{u"```\ncode\n```‸\n```", Return, allOn, u"not handled"},
    KeyRow{u"```swift‸", Return, insideCode, u"not handled"},          // a block is already open
    KeyRow{u"```sw‸ift", Return, allOn, u"not handled"},
    KeyRow{u"«```»", Return, allOn, u"not handled"},
    KeyRow{u"``‸", Return, allOn, u"not handled"},
    KeyRow{u"- ```‸", Return, allOn, u"- ```\n- ‸"}));

// Tab puts two spaces before the line and moves the selection with it, from 2 to 4 in "- «it»em".
// Backtab takes two spaces of indent away, or, when there is none, the whole marker: "1. [x] " is
// seven characters, and the caret moves back by as many. Quotes react to neither key.
INSTANTIATE_TEST_SUITE_P(TabAndBacktab, LineContinuationTest, testing::Values(
    KeyRow{u"- item‸", Key::tab, allOn, u"  - item‸"},
    KeyRow{u"- «it»em", Key::tab, allOn, u"  - «it»em"},
    KeyRow{u"top\n1. item‸", Key::tab, allOn, u"top\n  1. item‸"},
    KeyRow{u"[ ] a‸", Key::tab, allOn, u"  [ ] a‸"},
    KeyRow{u"> q‸", Key::tab, allOn, u"not handled"},
    KeyRow{u"plain‸", Key::tab, allOn, u"not handled"},
    KeyRow{u"  - item‸", Key::backtab, allOn, u"- item‸"},
    KeyRow{u"    - «item»", Key::backtab, allOn, u"  - «it»em"},
    KeyRow{u" ‸ - a", Key::backtab, allOn, u"‸- a"},
    KeyRow{u"- item‸", Key::backtab, allOn, u"item‸"},
    KeyRow{u"- ‸item", Key::backtab, allOn, u"‸item"},
    KeyRow{u"1. [x] task‸", Key::backtab, allOn, u"task‸"},
    KeyRow{u"[x] a‸", Key::backtab, allOn, u"a‸"},
    KeyRow{u"plain‸", Key::backtab, allOn, u"not handled"},
    KeyRow{u"  > q‸", Key::backtab, allOn, u"not handled"}));

TEST(LineContinuationTest, ReadsOnlyTheCaretsLineOfALongText)
{
    // A megabyte of other lines before the caret's changes nothing.
    QString text = QStringLiteral("x\n").repeated(500000) + QStringLiteral("- item");
    // The default context is enough for the bullet to continue, so lists are on unless switched
    // off.
    const auto step = LineContinuation::insertNewline(text, TextSelection::caret(text.size()), {});
    // ASSERT ends the test here, as the lines below read the step and must not do so on an empty
    // optional.
    ASSERT_TRUE(step);
    // The position counts from the start of the whole text, 1000006 here, not from the start of
    // the line. Nothing is removed, and the three inserted characters put the caret at 1000009.
    EXPECT_EQ(step->replacements.front(), (TextReplacement{text.size(), 0, QStringLiteral("\n- ")}));
    EXPECT_EQ(step->selection, TextSelection::caret(text.size() + 3));
}

} // namespace
