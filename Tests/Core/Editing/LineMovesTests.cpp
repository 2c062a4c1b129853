/*
 * Checks moving whole lines up or down past one neighbouring line. Each row is parsed into text
 * and selection, sent to moveLinesUp or moveLinesDown, and compared with the notation of the
 * result, in which the moved lines are selected. The last test looks at the replacement itself, to
 * show that its extent depends on the lines involved and not on the length of the text.
 */
#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/LineMoves.h"

#include <gtest/gtest.h>

namespace {

struct MoveRow {
    const char16_t* before;
    bool up;
    const char16_t* after; // "not handled": nothing moves
};

class LineMovesTest : public testing::TestWithParam<MoveRow> {};

TEST_P(LineMovesTest, SwapsTheTouchedLinesWithTheirNeighbour)
{
    const MoveRow& row = GetParam();
    const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.before));
    const auto step = row.up ? LineMoves::moveLinesUp(text, selection) : LineMoves::moveLinesDown(text, selection);
    EXPECT_EQ(CaretNotation::afterStep(text, step), QString::fromUtf16(row.after));
    if (step) {
        EXPECT_EQ(step->replacements.size(), 1u); // one undoable change
    }
}

// The breaks stay in place while the contents swap. In "one\ntwo\nthr‸ee" the moved line takes
// over the break of "two", which ends up last without one. The "\r\n" row shows that the existing
// break is reused rather than a "\n" written.
INSTANTIATE_TEST_SUITE_P(Up, LineMovesTest, testing::Values(
    MoveRow{u"one\ntw‸o\nthree", true, u"«two\n»one\nthree"},
    MoveRow{u"one\ntwo\nthr‸ee", true, u"one\n«three\n»two"},          // last line without a break
    MoveRow{u"one\ntwo\nthree‸\n", true, u"one\n«three\n»two\n"},
    MoveRow{u"one\ntwo\n‸", true, u"one\n«\n»two"},                      // the empty last line
    MoveRow{u"a\n«b\nc»\nd", true, u"«b\nc\n»a\nd"},
    MoveRow{u"a\n«b\n»c", true, u"«b\n»a\nc"},                          // a selection ending after a break
    MoveRow{u"on‸e\ntwo", true, u"not handled"},
    MoveRow{u"‸", true, u"not handled"},
    MoveRow{u"a\r\nb‸", true, u"«b\r\n»a"}));

// Moving into an unterminated last line works the other way round: the moved line gives its break
// away, so the selection ends without one.
INSTANTIATE_TEST_SUITE_P(Down, LineMovesTest, testing::Values(
    MoveRow{u"on‸e\ntwo", false, u"two\n«one»"},                         // into the last line without a break
    MoveRow{u"one‸\ntwo\n", false, u"two\n«one\n»"},
    MoveRow{u"a\n«b\n»c", false, u"a\nc\n«b»"},
    MoveRow{u"«a\nb»\nc\nd", false, u"c\n«a\nb\n»d"},
    MoveRow{u"one\ntw‸o", false, u"not handled"},
    MoveRow{u"one\ntwo\n‸", false, u"not handled"},
    MoveRow{u"one‸\n", false, u"not handled"},
    MoveRow{u"😀‸\ne\u0301", false, u"e\u0301\n«😀»"}));

TEST(LineMovesTest, MovingDownNearTheEndOfALongTextReadsOnlyThoseLines)
{
    const QString text = QStringLiteral("line\n").repeated(200000) + QStringLiteral("last");
    // The text ends in "line\nlast". Six units before its end is inside that final "line", which
    // starts nine units before the end, so the replacement begins there and holds just the two
    // swapped lines.
    const auto step = LineMoves::moveLinesDown(text, TextSelection::caret(text.size() - 6));
    ASSERT_TRUE(step);
    const TextReplacement& r = step->replacements.front();
    EXPECT_EQ(r.from, text.size() - 9);
    EXPECT_EQ(r.text, QStringLiteral("last\nline"));
}

} // namespace
