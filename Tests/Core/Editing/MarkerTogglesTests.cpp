/*
 * Checks switching bold, italic, inline code and highlight markers on and off around a selection,
 * or around the word at the caret. Rows in caret notation go through toggleMarker, and the step it
 * returns is applied and written back as notation. Further tests feed the result of one toggle
 * into a second, and check when a step's selection takes effect if the view refuses the change.
 * The last group tests wordRange directly, the rule for which characters count as the word at a
 * position.
 */
#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/MarkerToggles.h"

#include <gtest/gtest.h>

namespace {

using MarkerToggles::InlineMarker;

constexpr InlineMarker Bold = InlineMarker::bold;
constexpr InlineMarker Italic = InlineMarker::italic;
constexpr InlineMarker Code = InlineMarker::inlineCode;
constexpr InlineMarker Highlight = InlineMarker::highlight;

struct ToggleRow {
    const char16_t* before;
    InlineMarker marker;
    const char16_t* after;
};

class MarkerToggleTest : public testing::TestWithParam<ToggleRow> {};

TEST_P(MarkerToggleTest, GivesTheStepOfTheRow)
{
    const ToggleRow& row = GetParam();
    const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.before));
    // toggleMarker returns a plain step, not an optional one, so there is no "not handled" outcome
    // here: even an empty text gets a pair of markers.
    const EditStep step = MarkerToggles::toggleMarker(text, selection, row.marker);
    EXPECT_EQ(CaretNotation::afterStep(text, step), QString::fromUtf16(row.after));
}

// Taking a pair off needs two complete markers, four units for bold. "«****»" is exactly that and
// leaves an empty text with a caret, while "«***»" is too short and is wrapped, giving seven. When
// a pair is added to a selection or a word, the new selection includes the markers. Between
// non-word characters the caret is put inside the empty pair instead.
INSTANTIATE_TEST_SUITE_P(Bold, MarkerToggleTest, testing::Values(
    ToggleRow{u"a «word» b", Bold, u"a «**word**» b"},
    ToggleRow{u"a «**word**» b", Bold, u"a «word» b"},              // inner markers
    ToggleRow{u"a **«word»** b", Bold, u"a «word» b"},              // outer markers
    ToggleRow{u"a wo‸rd b", Bold, u"a «**word**» b"},               // the word at the caret
    ToggleRow{u"word‸ b", Bold, u"«**word**» b"},                   // the caret just after a word
    ToggleRow{u"a **wo‸rd** b", Bold, u"a «word» b"},
    ToggleRow{u"a ‸ b", Bold, u"a **‸** b"},                        // between two non-word units
    ToggleRow{u"‸", Bold, u"**‸**"},
    ToggleRow{u"my_va‸r-name", Bold, u"«**my_var-name**»"},
    ToggleRow{u"ca‸fé x", Bold, u"«**caf**»é x"},                   // stops before an accented letter
    ToggleRow{u"ca‸fe\u0301 x", Bold, u"«**caf**»e\u0301 x"},       // ... also a decomposed one
    ToggleRow{u"é‸ x", Bold, u"é**‸** x"},
    ToggleRow{u"«****»", Bold, u"‸"},
    ToggleRow{u"«***»", Bold, u"«*******»"},                        // three characters are not formatted
    ToggleRow{u"***«word»***", Bold, u"*«word»*"},                  // bold taken from beside italic
    ToggleRow{u"*«word»*", Bold, u"*«**word**»*"},
    ToggleRow{u"**«word»**\u0301", Bold, u"**«**word**»**\u0301"},  // a marker carrying a mark is no marker
    ToggleRow{u"«**x\u0301**»", Bold, u"«x\u0301»"},
    ToggleRow{u"«😀»", Bold, u"«**😀**»"}));

// A "*" next to another "*" is not taken for an italic marker, otherwise "**«word»**" would lose
// half of its bold markers. The row with three on each side follows the same rule and gains a
// fourth, although the bold toggle does take its two from such a run.
INSTANTIATE_TEST_SUITE_P(Italic, MarkerToggleTest, testing::Values(
    ToggleRow{u"«word»", Italic, u"«*word*»"},
    ToggleRow{u"«*word*»", Italic, u"«word»"},
    ToggleRow{u"*«word»*", Italic, u"«word»"},
    ToggleRow{u"«**word**»", Italic, u"«***word***»"},              // a bold text is not unwrapped
    ToggleRow{u"**«word»**", Italic, u"**«*word*»**"},              // bold markers are not italic ones
    ToggleRow{u"***«word»***", Italic, u"***«*word*»***"},
    ToggleRow{u"«**»", Italic, u"«****»"},
    ToggleRow{u"«*»", Italic, u"«***»"},
    ToggleRow{u"x *wo‸rd* y", Italic, u"x «word» y"},
    ToggleRow{u"a ‸ b", Italic, u"a *‸* b"}));

// Backticks have no such neighbour rule: "``«x»``" loses one on each side. A lone selected
// backtick cannot be both the opening and the closing marker, so it is wrapped.
INSTANTIATE_TEST_SUITE_P(InlineCode, MarkerToggleTest, testing::Values(
    ToggleRow{u"run `«code»` now", Code, u"run «code» now"},         // backticks outside the selection
    ToggleRow{u"run «`code`» now", Code, u"run «code» now"},         // ... and inside it
    ToggleRow{u"run co‸de now", Code, u"run «`code`» now"},
    ToggleRow{u"run ‸ now", Code, u"run `‸` now"},
    ToggleRow{u"«`»", Code, u"«```»"},
    ToggleRow{u"``«x»``", Code, u"`«x»`"}));

// Highlight needs both "=" of a marker. The single ones around "=«hi»=" stay as text, and a full
// pair is put inside them.
INSTANTIATE_TEST_SUITE_P(Highlight, MarkerToggleTest, testing::Values(
    ToggleRow{u"«hi»", Highlight, u"«==hi==»"},
    ToggleRow{u"«==hi==»", Highlight, u"«hi»"},
    ToggleRow{u"==«hi»==", Highlight, u"«hi»"},
    ToggleRow{u"=«hi»=", Highlight, u"=«==hi==»="},
    ToggleRow{u"‸", Highlight, u"==‸=="}));

TEST(MarkerToggleTest, ASecondToggleRestoresTheText)
{
    const char16_t* const starts[] = {u"a «word» b", u"a wo‸rd b", u"«two words»", u"x«😀»y", u"«a\nb»", u"«é»"};
    for (const InlineMarker marker : {Bold, Italic, Code, Highlight}) {
        for (const char16_t* start : starts) {
            const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(start));
            const EditStep first = MarkerToggles::toggleMarker(text, selection, marker);
            const QString once = first.applied(text);
            // The second toggle must get the selection of the first step, not the one the row
            // began with. For "a wo‸rd b" the first bold toggle selects "**word**", and that is
            // how the second one finds the markers.
            const EditStep second = MarkerToggles::toggleMarker(once, first.selection, marker);
            // Compares the text alone, because the selection need not come back: a caret inside a
            // word has become a selection of that word. The message shows the state between the
            // two toggles.
            EXPECT_EQ(second.applied(once), text) << CaretNotation::write(once, first.selection).toStdString();
        }
    }
}

TEST(MarkerToggleTest, ASelectionIsPlacedOnlyWhenAppliedAndBeforeTheAnnouncement)
{
    // These cover adding a pair, removing one from inside and from outside the selection, and
    // wrapping the word at a caret. In these cases the old selection still fits the old text, so a
    // refused change must leave both as they were.
    for (const char16_t* start : {u"«a»", u"«**a**»", u"**«a»**", u"a‸"}) {
        const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(start));
        const EditStep step = MarkerToggles::toggleBold(text, selection);
        EXPECT_EQ(step.selectionRule, SelectionRule::whenApplied);
        EXPECT_EQ(step.selectionTiming, SelectionTiming::beforeAnnouncement);
        EXPECT_EQ(CaretNotation::afterRefusal(text, selection, step), QString::fromUtf16(start));
    }
    // The caret of an empty pair moves even when the view refuses it.
    const auto [text, selection] = CaretNotation::parse(QStringLiteral("a ‸ b"));
    const EditStep pair = MarkerToggles::toggleBold(text, selection);
    EXPECT_EQ(pair.selectionRule, SelectionRule::alsoWhenRefused);
    EXPECT_EQ(pair.selectionTiming, SelectionTiming::afterAnnouncement);
    // The planned caret is 2 + 2 = 4, inside the pair. The refused text "a  b" is 4 units long, so
    // the same position is now its end.
    EXPECT_EQ(CaretNotation::afterRefusal(text, selection, pair), QStringLiteral("a  b‸"));
}

TEST(MarkerToggleTest, TheNamedTogglesUseTheirMarkers)
{
    const auto [text, selection] = CaretNotation::parse(QStringLiteral("«x»"));
    // The four calls start from the same text and selection, since a toggle only returns a step
    // and changes nothing itself.
    EXPECT_EQ(MarkerToggles::toggleBold(text, selection).applied(text), QStringLiteral("**x**"));
    EXPECT_EQ(MarkerToggles::toggleItalic(text, selection).applied(text), QStringLiteral("*x*"));
    EXPECT_EQ(MarkerToggles::toggleInlineCode(text, selection).applied(text), QStringLiteral("`x`"));
    EXPECT_EQ(MarkerToggles::toggleHighlight(text, selection).applied(text), QStringLiteral("==x=="));
}

// The range is half open: in "hello world" the first word is 0 to 5, and 5 is the blank after it.
// No range means that there is no word at the position.
struct WordRow {
    const char16_t* text;
    qsizetype position;
    std::optional<TextRange> word;
};

class WordRangeTest : public testing::TestWithParam<WordRow> {};

TEST_P(WordRangeTest, TakesAsciiWordCharactersAroundThePosition)
{
    const WordRow& row = GetParam();
    const std::optional<TextRange> word = MarkerToggles::wordRange(QString::fromUtf16(row.text), row.position);
    // Stops the test when only one side has a range. The check below dereferences both and would
    // otherwise read an empty optional.
    ASSERT_EQ(word.has_value(), row.word.has_value());
    if (word) {
        EXPECT_EQ(*word, *row.word);
    }
}

INSTANTIATE_TEST_SUITE_P(Words, WordRangeTest, testing::Values(
    WordRow{u"hello world", 2, TextRange{0, 5}},
    WordRow{u"hello world", 5, TextRange{0, 5}},
    WordRow{u"hello world", 6, TextRange{6, 11}},
    WordRow{u"a  b", 2, std::nullopt},
    WordRow{u"", 0, std::nullopt},
    WordRow{u"x_y-z9", 3, TextRange{0, 6}},
    WordRow{u"café", 1, TextRange{0, 3}},
    WordRow{u"naïve", 4, TextRange{3, 5}},
    WordRow{u"cafe\u0301", 2, TextRange{0, 3}},
    WordRow{u"e\u0301", 0, std::nullopt},
    WordRow{u"a😀b", 1, TextRange{0, 1}},
    WordRow{u"ab", 99, TextRange{0, 2}},
    WordRow{u"ab", -3, TextRange{0, 2}}));

} // namespace
