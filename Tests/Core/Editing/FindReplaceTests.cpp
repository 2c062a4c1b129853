/*
 * Checks searching and replacing as functions on plain strings, with no view involved. findMatches
 * gives ranges, the index functions choose and step through them, and matchSelection turns one
 * into a selection. replaceCurrent works on ranges kept from an earlier search and has to notice
 * when the text has changed since, whereas replaceAllMatches searches for itself and also carries
 * the caret along. Expected results are written as text with marks for the caret and the
 * selection, and "not handled" stands for no step.
 */
#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/FindReplace.h"

#include <gtest/gtest.h>

namespace {

using namespace FindReplace;

// The text with every match in «…».
QString marked(const QString& text, const std::vector<TextRange>& matches)
{
    QString out = text;
    // Goes from the last match to the first, and puts in the end mark before the start mark, so
    // that no insertion shifts a position still to be used. In "aaaa" with {0, 2} and {2, 4},
    // starting at the front would move the second range by two.
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
        out.insert(m->end, QChar(CaretNotation::selectionClose));
        out.insert(m->start, QChar(CaretNotation::selectionOpen));
    }
    return out;
}

// The matches column is the text again with its matches marked, so a row shows both where they are
// and how many.
struct MatchRow {
    const char16_t* text;
    const char16_t* query;
    const char16_t* matches;
};

class FindMatchesTest : public testing::TestWithParam<MatchRow> {};

TEST_P(FindMatchesTest, FindsLiteralMatchesInAnyCaseLeftToRight)
{
    const MatchRow& row = GetParam();
    const QString text = QString::fromUtf16(row.text);
    EXPECT_EQ(marked(text, findMatches(text, QString::fromUtf16(row.query))), QString::fromUtf16(row.matches));
}

// Matching goes by characters as stored, not by what is seen as one letter: the combining accent
// alone is found inside each accented e. With "aa" in "aaa" the search resumes at 2, where a
// single a is left.
INSTANTIATE_TEST_SUITE_P(Queries, FindMatchesTest, testing::Values(
    MatchRow{u"Note note NOTE", u"note", u"«Note» «note» «NOTE»"},
    MatchRow{u"aaa", u"aa", u"«aa»a"},                         // never overlapping
    MatchRow{u"aaaa", u"aa", u"«aa»«aa»"},
    MatchRow{u"Élan élan", u"ÉLAN", u"«Élan» «élan»"},
    MatchRow{u"straße STRASSE", u"straße", u"«straße» STRASSE"}, // simple folding: lengths never differ
    MatchRow{u"a.b*c", u".b*", u"a«.b*»c"},                      // literal, no patterns
    MatchRow{u"text", u"", u"text"},                             // an empty query has no matches
    MatchRow{u"", u"x", u""},
    MatchRow{u"e\u0301e\u0301", u"\u0301", u"e«\u0301»e«\u0301»"}));

TEST(FindReplaceTest, TheCurrentMatchIsTheFirstAtOrAfterTheSelection)
{
    // A range is start and end, with the end excluded. Selection 3 lies inside {2, 4}, whose start
    // is already behind it, so the match at 6 is current.
    const std::vector<TextRange> matches{{2, 4}, {6, 8}, {10, 12}};
    EXPECT_EQ(currentMatchIndex(matches, 0), 0);
    EXPECT_EQ(currentMatchIndex(matches, 2), 0);
    EXPECT_EQ(currentMatchIndex(matches, 3), 1);                // inside a match: the next one
    EXPECT_EQ(currentMatchIndex(matches, 11), 0);               // after the last: wraps to the first
    // Without matches the index is still 0, so a caller must check that there is a match before
    // using it.
    EXPECT_EQ(currentMatchIndex({}, 5), 0);
}

TEST(FindReplaceTest, SteppingWrapsAroundBothEnds)
{
    EXPECT_EQ(nextMatchIndex(0, 3), 1);
    EXPECT_EQ(nextMatchIndex(2, 3), 0);
    // Going back from 0 of 3 gives 2, where a plain 0 - 1 would leave the range.
    EXPECT_EQ(previousMatchIndex(0, 3), 2);
    EXPECT_EQ(previousMatchIndex(2, 3), 1);
    // A count of 0 has to be handled apart, as a remainder by the count would divide by zero.
    EXPECT_EQ(nextMatchIndex(0, 0), 0);
    EXPECT_EQ(previousMatchIndex(0, 0), 0);
}

TEST(FindReplaceTest, AKeptMatchIsSelectedWithinAShorterText)
{
    const std::vector<TextRange> matches{{2, 4}, {8, 12}};
    EXPECT_EQ(matchSelection(QStringLiteral("abcdefghijkl"), matches, 1), (TextSelection{8, 4}));
    // A TextSelection is position and length, and both are cut to the text: {8, 12} in ten
    // characters keeps 8 and has 2 left. In three characters the position itself drops to 3 with
    // length 0.
    EXPECT_EQ(matchSelection(QStringLiteral("abcdefghij"), matches, 1), (TextSelection{8, 2}));
    EXPECT_EQ(matchSelection(QStringLiteral("abc"), matches, 1), (TextSelection{3, 0}));
    // Index 2 is one past the two matches and gives no selection, whatever the text.
    EXPECT_EQ(matchSelection(QStringLiteral("abc"), matches, 2), std::nullopt);
}

struct ReplaceOneRow {
    const char16_t* text;
    const char16_t* searchedText; // the text of the last search (another one when changed from outside)
    const char16_t* query;
    const char16_t* replacement;
    // Index into the matches of searchedText, not of text. One row passes 1 with a single match
    // and expects no step.
    qsizetype currentIndex;
    const char16_t* after;
};

class ReplaceCurrentTest : public testing::TestWithParam<ReplaceOneRow> {};

TEST_P(ReplaceCurrentTest, ReplacesTheCurrentMatchWhenItIsStillThere)
{
    const ReplaceOneRow& row = GetParam();
    const QString text = QString::fromUtf16(row.text);
    const QString query = QString::fromUtf16(row.query);
    // The ranges come from the text as it was searched, while the replacement runs on the present
    // one. For "a new cat" the kept range {0, 3} now holds "a n", so nothing may be replaced; for
    // "ca" it reaches past the end.
    const auto matches = findMatches(QString::fromUtf16(row.searchedText), query);
    const auto step = replaceCurrent(text, matches, row.currentIndex, query, QString::fromUtf16(row.replacement));
    EXPECT_EQ(CaretNotation::afterStep(text, step), QString::fromUtf16(row.after));
    if (step) {
        // Each step returned has to carry this rule.
        EXPECT_EQ(step->selectionRule, SelectionRule::alsoWhenRefused);
    }
}

// The replacement ends up selected, and an empty one leaves a caret in its place.
INSTANTIATE_TEST_SUITE_P(Rows, ReplaceCurrentTest, testing::Values(
    ReplaceOneRow{u"cat Cat cat", u"cat Cat cat", u"cat", u"dog", 1, u"cat «dog» cat"},
    ReplaceOneRow{u"cat Cat cat", u"cat Cat cat", u"cat", u"", 0, u"‸ Cat cat"},
    ReplaceOneRow{u"cat", u"cat", u"cat", u"concat", 0, u"«concat»"},
    ReplaceOneRow{u"cat", u"cat", u"cat", u"x", 1, u"not handled"},
    // Changed from outside since the search: the kept range holds other text.
    ReplaceOneRow{u"a new cat", u"cat", u"cat", u"dog", 0, u"not handled"},
    ReplaceOneRow{u"ca", u"cat", u"cat", u"dog", 0, u"not handled"}));

struct ReplaceAllRow {
    const char16_t* before;
    const char16_t* query;
    const char16_t* replacement;
    const char16_t* after;
    qsizetype replaced;
};

class ReplaceAllTest : public testing::TestWithParam<ReplaceAllRow> {};

TEST_P(ReplaceAllTest, ReplacesEveryOccurrenceAsOneChange)
{
    const ReplaceAllRow& row = GetParam();
    // Only the position is passed on below, so the rows mark a caret and not a selection.
    const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.before));
    const auto result = replaceAllMatches(text, QString::fromUtf16(row.query), QString::fromUtf16(row.replacement),
                                          selection.position);
    // The result holds the step together with a count, while afterStep takes an optional step, so
    // the step is taken out or an empty optional passed instead.
    EXPECT_EQ(CaretNotation::afterStep(text, result ? std::optional(result->step) : std::nullopt),
              QString::fromUtf16(row.after));
    EXPECT_EQ(result ? result->replacedCount : 0, row.replaced);
    if (result) {
        // However many matches there are, the step holds a single replacement; a row with two
        // matches would otherwise give two.
        EXPECT_EQ(result->step.replacements.size(), 1u);
    }
}

// A caret behind a match moves by the difference in length: in "cat cat‸ end" it stands at 7, two
// matches each grow by one, and it ends at 9. A match's start counts as inside it and its end does
// not, so this caret stays a caret, while one at 4 selects the new "lion".
INSTANTIATE_TEST_SUITE_P(Rows, ReplaceAllTest, testing::Values(
    ReplaceAllRow{u"‸cat cat", u"cat", u"dog", u"«dog» dog", 2},
    ReplaceAllRow{u"cat cat‸ end", u"cat", u"lion", u"lion lion‸ end", 2},      // shifted by the changes before
    ReplaceAllRow{u"cat c‸at end", u"CAT", u"lion", u"lion «lion» end", 2},     // inside a match: its replacement
    ReplaceAllRow{u"cat ‸cat end", u"cat", u"lion", u"lion «lion» end", 2},     // at a match's start counts as inside
    ReplaceAllRow{u"cat cat‸", u"cat", u"", u" ‸", 2},                         // an empty replacement deletes
    ReplaceAllRow{u"cat c‸at", u"cat", u"", u" ‸", 2},
    ReplaceAllRow{u"a cat‸", u"cat", u"cats", u"a cats‸", 1},                  // the replacement holds the query
    ReplaceAllRow{u"aaa‸", u"aa", u"b", u"ba‸", 1},
    ReplaceAllRow{u"dog‸", u"cat", u"x", u"not handled", 0},
    ReplaceAllRow{u"dog‸", u"", u"x", u"not handled", 0}));

TEST(FindReplaceTest, TheMessageCountsInTheSingularOnlyForOne)
{
    EXPECT_EQ(replacementMessage(1), QStringLiteral("Made 1 replacement"));
    EXPECT_EQ(replacementMessage(0), QStringLiteral("Made 0 replacements"));
    EXPECT_EQ(replacementMessage(12), QStringLiteral("Made 12 replacements"));
}

} // namespace
