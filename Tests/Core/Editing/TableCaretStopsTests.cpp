// Where a caret a key left in a table comes to rest: in a cell's text, never
// in the padding around it nor outside a row's pipes.
#include "CaretNotation.h"
#include "TableExtents.h"

#include "MirelNotesCore/Editing/TableCaretStops.h"
#include "MirelNotesCore/Editing/TableText.h"

#include <gtest/gtest.h>

using namespace TableEditing;

namespace {

struct RestRow {
    const char16_t* before;
    CaretSettling settling;
    const char16_t* after; // "rests" where the caret stays
};

class TableCaretRestTest : public testing::TestWithParam<RestRow> {};

TEST_P(TableCaretRestTest, ComesToRestInACellsText)
{
    const RestRow& row = GetParam();
    const CaretNotation::Marked marked = CaretNotation::parse(QString::fromUtf16(row.before));
    const qsizetype caret = marked.selection.position;
    const std::optional<TextRange> extent =
        tableFullRange(marked.text, caret, TableExtents::fromTokenizer(marked.text));
    const std::optional<qsizetype> stop = restingStopInTable(marked.text, caret, extent, row.settling);
    const QString after = stop ? CaretNotation::write(marked.text, TextSelection::caret(*stop)) : QStringLiteral("rests");
    EXPECT_EQ(after, QString::fromUtf16(row.after));
}

constexpr CaretSettling nearest = CaretSettling::nearest;
constexpr CaretSettling forward = CaretSettling::forward;
constexpr CaretSettling backward = CaretSettling::backward;

INSTANTIATE_TEST_SUITE_P(Nearest, TableCaretRestTest, testing::Values(
    RestRow{u"| h | hy  ‸    |\n|---|---|\n| a | b |", nearest, u"| h | hy‸      |\n|---|---|\n| a | b |"},
    RestRow{u"| h |  ‸  hy |\n|---|---|", nearest, u"| h |    ‸hy |\n|---|---|"},
    RestRow{u"| h   ‸| hy |\n|---|---|", nearest, u"| h‸   | hy |\n|---|---|"},   // before a pipe: the left cell
    RestRow{u"| h   |‸ hy |\n|---|---|", nearest, u"| h   | ‸hy |\n|---|---|"},   // after it: the right one
    RestRow{u"| h | hy |\n|---|---|\n| a | b |  ‸", nearest, u"| h | hy |\n|---|---|\n| a | b‸ |  "}, // past the closing pipe
    RestRow{u"x\n\n ‸ | h | hy |\n|---|---|", nearest, u"x\n\n  | ‸h | hy |\n|---|---|"},   // before the opening pipe
    RestRow{u"| h | hy |\n|---|---|\n| a |  ‸  | b |", nearest, u"| h | hy |\n|---|---|\n| a | ‸   | b |"}, // an empty cell
    RestRow{u"| a \\| q  ‸ | b |\n|---|---|", nearest, u"| a \\| q‸   | b |\n|---|---|"}, // an escaped pipe is text
    RestRow{u"| a \\|‸ q | b |\n|---|---|", nearest, u"rests"},
    RestRow{u"| L | R |\n|:--|--:|\n| 1  ‸ | 2 |", nearest, u"| L | R |\n|:--|--:|\n| 1‸   | 2 |"}, // alignment colons
    RestRow{u"| a | b | c |\n|---|---|---|\n| 1 |  ‸", nearest, u"| a | b | c |\n|---|---|---|\n| 1‸ |  "}, // a ragged row
    RestRow{u"| one  ‸ |\n|---|\n| two |", nearest, u"| one‸   |\n|---|\n| two |"},   // one column
    RestRow{u"x\n\nname  ‸ | qty\n-|-\napple | 3", nearest, u"x\n\nname‸   | qty\n-|-\napple | 3"}, // no outer pipes
    RestRow{u"| h | h‸y |\n|---|---|", nearest, u"rests"},   // in a text
    RestRow{u"| h | hy‸ |\n|---|---|", nearest, u"rests"},   // at its end
    RestRow{u"| h | hy |\n|-‸--|---|", nearest, u"rests"},   // the separator row passes on its own
    RestRow{u"intro  ‸\n\n| h | hy |\n|---|---|", nearest, u"rests"} // outside the table
));

INSTANTIATE_TEST_SUITE_P(WordMoves, TableCaretRestTest, testing::Values(
    RestRow{u"| a  ‸ | b |\n|---|---|", forward, u"| a   | ‸b |\n|---|---|"},
    RestRow{u"| a | b  ‸|\n|---|---|\n| c | d |", forward, u"| a | b  |\n|---|---|\n| ‸c | d |"},
    RestRow{u"| a | b |\n|---|---|\n| c | d  ‸|", forward, u"| a | b |\n|---|---|\n| c | d‸  |"}, // the table ends the text
    RestRow{u"| a | b |\n|---|---|\n| c | d  ‸|\nafter", forward, u"| a | b |\n|---|---|\n| c | d  |\n‸after"},
    RestRow{u"| a | ‸ b |\n|---|---|", backward, u"| a‸ |  b |\n|---|---|"},
    RestRow{u"| a | b |\n|---|---|\n|‸ c | d |", backward, u"| a | b‸ |\n|---|---|\n| c | d |"},
    RestRow{u"|‸ a | b |\n|---|---|", backward, u"| ‸a | b |\n|---|---|"}, // the table starts the text
    RestRow{u"| a | b |\n|---|---|\n| c | d‸ |", backward, u"rests"}
));

} // namespace
