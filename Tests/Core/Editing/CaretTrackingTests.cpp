/*
 * Two tables check where the caret stands when a text is opened and what each later caret move
 * means for the line it is on. Each row becomes one test that calls initialCaret or
 * caretMoveDecision with plain values, so no view is needed. A move is judged against the
 * paragraph and caret of the previous one, which the rows pass in.
 */
#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/CaretTracking.h"

#include <gtest/gtest.h>

namespace {

struct StartRow {
    const char16_t* text;
    bool selectHeading;
    // Counted in UTF-16 units and allowed to lie past the end: 99 in the 11 units of
    // "hello\nworld" gives a caret at 11.
    std::optional<qsizetype> restoreCursor;
    qsizetype viewCaret;
    const char16_t* after; // the text with the selection set, or the text alone when it is kept
    bool isOnLine1;
};

class InitialCaretTest : public testing::TestWithParam<StartRow> {};

TEST_P(InitialCaretTest, PlacesTheCaretAndTheFirstLineFlag)
{
    const StartRow& row = GetParam();
    const QString text = QString::fromUtf16(row.text);
    const InitialCaret start = initialCaret(text, row.selectHeading, row.restoreCursor, TextSelection::caret(row.viewCaret));
    // A kept selection arrives as nullopt and becomes a default TextSelection, which must be
    // invalid for write() to return the bare text. A caret at 0 would put a mark in front.
    EXPECT_EQ(CaretNotation::write(text, start.selection.value_or(TextSelection{})), QString::fromUtf16(row.after));
    EXPECT_EQ(start.isOnLine1, row.isOnLine1);
}

// Without a heading or a cursor to restore, the flag comes from the view's caret: 5 is still on
// the break of "hello", 6 starts the second line.
INSTANTIATE_TEST_SUITE_P(Creation, InitialCaretTest, testing::Values(
    StartRow{u"# New note\nbody", true, std::nullopt, 0, u"# «New note»\nbody", true},
    StartRow{u"# New note", true, std::nullopt, 0, u"# «New note»", true},
    StartRow{u"# \nbody", true, std::nullopt, 0, u"# \nbody", true},          // a bare "# " selects nothing
    StartRow{u"# ", true, std::nullopt, 0, u"# ", true},
    StartRow{u"#Title", true, std::nullopt, 0, u"#Title", true},
    StartRow{u"## Title", true, 4, 0, u"## Title", true},                     // selectHeading wins
    StartRow{u"# 😀", true, std::nullopt, 0, u"# «😀»", true},
    StartRow{u"hello\nworld", false, 3, 0, u"hel‸lo\nworld", false},        // restored on line 1: still false
    StartRow{u"hello\nworld", false, 99, 0, u"hello\nworld‸", false},
    StartRow{u"😀", false, 1, 0, u"‸😀", false},                            // never inside a pair
    StartRow{u"hello\nworld", false, std::nullopt, 0, u"hello\nworld", true},
    StartRow{u"hello\nworld", false, std::nullopt, 5, u"hello\nworld", true},
    StartRow{u"hello\nworld", false, std::nullopt, 6, u"hello\nworld", false}));

struct MoveRow {
    const char16_t* text;
    // Both are empty before the first move, which is then reported as a paragraph change wherever
    // the caret is.
    std::optional<ParagraphRange> previousParagraph;
    std::optional<qsizetype> previousCaret;
    qsizetype caret;
    CaretMove expected;
};

class CaretMoveTest : public testing::TestWithParam<MoveRow> {};

TEST_P(CaretMoveTest, DecidesWhatTheMoveCosts)
{
    const MoveRow& row = GetParam();
    const CaretMove move = caretMoveDecision(QString::fromUtf16(row.text), row.previousParagraph, row.previousCaret,
                                             TextSelection::caret(row.caret));
    // Comparing the kind alone as a number makes a wrong kind readable in the failure, ahead of
    // the whole value.
    EXPECT_EQ(static_cast<int>(move.kind), static_cast<int>(row.expected.kind));
    EXPECT_EQ(move, row.expected);
}

using Kind = CaretMove::Kind;
// The numbers are the start, the end with the line break, and the end without it. The last line
// has no break, so its two ends are both 11.
constexpr ParagraphRange line1{0, 4, 3};
constexpr ParagraphRange line2{4, 8, 7};
constexpr ParagraphRange line3{8, 11, 11};

INSTANTIATE_TEST_SUITE_P(Moves, CaretMoveTest, testing::Values(
    // "one\ntwo\nsix": the first move only records where the caret is.
    MoveRow{u"one\ntwo\nsix", std::nullopt, std::nullopt, 1, {Kind::paragraphChanged, line1, 1, true, false}},
    MoveRow{u"one\ntwo\nsix", std::nullopt, std::nullopt, 9, {Kind::paragraphChanged, line3, 9, false, false}},
    MoveRow{u"one\ntwo\nsix", line1, 1, 9, {Kind::paragraphChanged, line3, 9, false, true}},   // leaves line 1
    MoveRow{u"one\ntwo\nsix", line2, 5, 9, {Kind::paragraphChanged, line3, 9, false, false}},
    MoveRow{u"one\ntwo\nsix", line3, 9, 0, {Kind::paragraphChanged, line1, 0, true, false}},
    MoveRow{u"one\ntwo\nsix", line1, 1, 2, {Kind::movedInParagraph, line1, 2, false, false}},
    MoveRow{u"one\ntwo\nsix", line1, 1, 3, {Kind::movedInParagraph, line1, 3, false, false}}, // on the break
    MoveRow{u"one\ntwo\nsix", line1, 1, 1, {}},                                                // no move
    MoveRow{u"one\ntwo\nsix", line3, 10, 11, {}},                                              // the end counts as its last unit
    MoveRow{u"one\ntwo\nsix", line3, 10, 50, {}},
    MoveRow{u"one\ntwo\nsix", ParagraphRange{0, 5, 4}, 1, 1, {Kind::paragraphChanged, line1, 1, true, false}}, // the line grew
    MoveRow{u"", line1, 0, 0, {}}));                                                           // an empty text

} // namespace
