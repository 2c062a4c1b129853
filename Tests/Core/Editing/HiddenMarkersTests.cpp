#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/HiddenMarkers.h"

#include <gtest/gtest.h>

namespace {

struct HiddenRow {
    const char16_t* before;
    const char16_t* hiddenMask; // "h" under every hidden character of the text
    const char16_t* after;      // "not handled": the selection stays
};

class HiddenMarkersTest : public testing::TestWithParam<HiddenRow> {};

TEST_P(HiddenMarkersTest, GrowsTheSelectionOverHiddenRuns)
{
    const HiddenRow& row = GetParam();
    const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.before));
    const QString mask = QString::fromUtf16(row.hiddenMask);
    EditingContext context;
    context.isHidden = [mask](qsizetype pos) { return pos >= 0 && pos < mask.size() && mask[pos] == u'h'; };
    const auto grown = expandSelectionThroughHiddenMarkers(text, selection, context);
    EXPECT_EQ(grown ? CaretNotation::write(text, *grown) : QStringLiteral("not handled"), QString::fromUtf16(row.after));
}

INSTANTIATE_TEST_SUITE_P(Runs, HiddenMarkersTest, testing::Values(
    HiddenRow{u"**«bold»**", u"hh....hh", u"«**bold**»"},              // both ends
    HiddenRow{u"**b«old»**", u"hh....hh", u"**b«old**»"},              // the end only
    HiddenRow{u"a **«b»", u"..hh.", u"a «**b»"},                        // the start only
    HiddenRow{u"«**b»**", u"hh.hh", u"«**b**»"},
    HiddenRow{u"x«bold»y", u"........", u"not handled"},
    HiddenRow{u"**bo‸ld**", u"hh....hh", u"not handled"},             // a caret never grows
    HiddenRow{u"[«x»](😀)", u"h.hhhhh", u"«[x](😀)»"},
    HiddenRow{u"[«x»](😀)", u"h.hhh..", u"«[x](😀»)"}));               // a run ending inside a pair takes it whole

} // namespace
