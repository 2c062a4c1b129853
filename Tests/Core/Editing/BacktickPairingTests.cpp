#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/BacktickPairing.h"

#include <gtest/gtest.h>

namespace {

using namespace EditingTestRows;

struct BacktickRow {
    const char16_t* before;
    const char16_t* typed;
    unsigned switches;
    const char16_t* after; // "not handled": the view inserts the text itself
};

class BacktickPairingTest : public testing::TestWithParam<BacktickRow> {};

TEST_P(BacktickPairingTest, GivesTheStepOfTheRow)
{
    const BacktickRow& row = GetParam();
    const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.before));
    const auto step = BacktickPairing::insertText(text, selection, QString::fromUtf16(row.typed), contextFor(row.switches));
    EXPECT_EQ(CaretNotation::afterStep(text, step), QString::fromUtf16(row.after));
}

INSTANTIATE_TEST_SUITE_P(Cases, BacktickPairingTest, testing::Values(
    BacktickRow{u"a «word» b", u"`", allOn, u"a `word`‸ b"},           // wraps a selection
    BacktickRow{u"a‸b", u"`", allOn, u"a`‸`b"},                        // pairs between letters
    BacktickRow{u"‸", u"`", allOn, u"`‸`"},
    BacktickRow{u"`code‸`", u"`", allOn, u"`code`‸"},                  // steps over the closing one
    BacktickRow{u"‸`", u"`", allOn, u"`‸"},
    BacktickRow{u"`‸`", u"`", allOn, u"not handled"},                  // a backtick before: typed as is
    BacktickRow{u"``‸", u"`", allOn, u"```‸"},                         // the third of a fence
    BacktickRow{u"``‸`", u"`", allOn, u"```‸"},                        // takes the paired one's place
    BacktickRow{u"a\n``‸`", u"`", allOn, u"a\n```‸"},
    BacktickRow{u"x``‸", u"`", allOn, u"not handled"},
    // Closing a block by hand goes over the closing fence Return put under it.
    BacktickRow{u"```\ncode\n‸\n```", u"`", insideCode, u"```\ncode\n`‸``"},
    BacktickRow{u"```\ncode\n`‸``", u"`", insideCode, u"```\ncode\n``‸`"},
    BacktickRow{u"```\ncode\n``‸`\nafter", u"`", insideCode, u"```\ncode\n```‸\nafter"},
    BacktickRow{u"‸\n```", u"`", allOn, u"`‸`\n```"},                 // above an opening fence: pairs
    BacktickRow{u"```\n‸`x``", u"`", insideCode, u"not handled"},      // no fence line: typed as is
    BacktickRow{u"a‸b", u"`", insideCode, u"not handled"},
    BacktickRow{u"``‸", u"`", insideCode, u"```‸"},                     // the fence rule comes first
    BacktickRow{u"a‸b", u"`", readOnly, u"not handled"},
    BacktickRow{u"a «word» b", u"`", readOnly, u"not handled"},
    BacktickRow{u"a‸b", u"``", allOn, u"not handled"},
    BacktickRow{u"a‸b", u"x", allOn, u"not handled"},
    BacktickRow{u"‸`\u0301", u"`", allOn, u"`‸``\u0301"},               // a backtick with a mark is no backtick
    BacktickRow{u"😀‸", u"`", allOn, u"😀`‸`"}));

} // namespace
