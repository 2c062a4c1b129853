/*
 * Checks wrapping a selection in a prefix and suffix, or making it a link, from rows of marked
 * text. Each row is parsed into text and selection, yields one optional step, and that step is
 * compared twice: applied and refused. A bare caret yields no step.
 */
#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/SelectionWrapping.h"

#include <gtest/gtest.h>

namespace {

struct WrapRow {
    const char16_t* before;
    const char16_t* prefix; // nullptr: the link
    const char16_t* suffix;
    const char16_t* after;
    // The step's new selection laid over the unwrapped text and cut to its length: «x y» with _
    // asks for 1 to 4, but three units leave 1 to 3.
    const char16_t* refused;
};

std::optional<EditStep> run(const WrapRow& row, const QString& text, TextSelection selection)
{
    // Tested before the conversions below, since link rows carry a null suffix too.
    if (!row.prefix)
        return SelectionWrapping::selectionWrapLink(text, selection);
    return SelectionWrapping::wrapSelection(text, selection, QString::fromUtf16(row.prefix),
                                            QString::fromUtf16(row.suffix));
}

class SelectionWrappingTest : public testing::TestWithParam<WrapRow> {};

TEST_P(SelectionWrappingTest, WrapsAndPlacesTheSelectionAppliedOrRefused)
{
    const WrapRow& row = GetParam();
    const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.before));
    const std::optional<EditStep> step = run(row, text, selection);
    EXPECT_EQ(CaretNotation::afterStep(text, step), QString::fromUtf16(row.after));
    EXPECT_EQ(CaretNotation::afterRefusal(text, selection, step), QString::fromUtf16(row.refused));
}

// The link caret sits between the parentheses: 4 + 1 + 4 + 2 = 11 for docs at 4.
INSTANTIATE_TEST_SUITE_P(Toolbar, SelectionWrappingTest, testing::Values(
    WrapRow{u"a «b» c", u"**", u"**", u"a **«b»** c", u"a b «c»"},
    WrapRow{u"«**b**»", u"**", u"**", u"**«**b**»**", u"**«b**»"},       // no toggling off
    WrapRow{u"«x y»", u"_", u"_", u"_«x y»_", u"x« y»"},                   // refused: moved by the prefix
    WrapRow{u"«😀»", u"~~", u"~~", u"~~«😀»~~", u"😀‸"},
    WrapRow{u"a‸", u"**", u"**", u"not handled", u"not handled"},
    WrapRow{u"see «docs» now", nullptr, nullptr, u"see [docs](‸) now", u"see docs no‸w"},
    WrapRow{u"«docs»", nullptr, nullptr, u"[docs](‸)", u"docs‸"},
    WrapRow{u"‸docs", nullptr, nullptr, u"not handled", u"not handled"}));

} // namespace
