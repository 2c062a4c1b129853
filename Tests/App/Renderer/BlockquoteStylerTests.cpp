/*
 * Renders short quote notes at a chosen caret position and reads back how single characters look.
 * Each parameterised case goes through the fixture's render(), which fills target, and looks()
 * then reads the styles at the listed offsets. Two plain tests call quoteMarker and linesOf
 * directly to pin the ranges they return, and the last one renders a very long run of markers.
 */
#include "StylerFixture.h"

#include "MirelNotes/Renderer/BlockquoteStyler.h"

namespace {

enum class Look { hidden, dimmedMarker, dimmedKeptFont, clearKeptFont, quoteText };

struct Expect {
    qsizetype at;
    Look look;
};

struct QuoteCase {
    const char16_t* text;
    qsizetype caret;
    std::vector<Expect> expects;
};

class BlockquoteStylerTest : public StylerFixture, public testing::WithParamInterface<QuoteCase> {
protected:
    bool looks(qsizetype at, Look look) const
    {
        const RenderPalette colors = palette();
        // The null test has to come before the dereferences. Kept means exactly the body font, so
        // a marker in a hidden font fails here even if its colour is right.
        const bool keptFont = font(at) && !font(at)->isHidden() && *font(at) == colors.baseFont();
        switch (look) {
        case Look::hidden:
            return isHidden(at);
        case Look::dimmedMarker:
            return isDimmedInBodyFont(at);
        case Look::dimmedKeptFont:
            return keptFont && hasColor(at, colors.cDim());
        case Look::clearKeptFont:
            return keptFont && isClear(at);
        case Look::quoteText:
            return hasColor(at, colors.themeColors().quote);
        }
        return false;
    }
};

TEST_P(BlockquoteStylerTest, MarkersFollowTheCaretAndLinesIndent)
{
    const QuoteCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    render(text, c.caret);
    for (const Expect& e : c.expects)
        EXPECT_TRUE(looks(e.at, e.look)) << text.toStdString() << " caret " << c.caret << " at " << e.at << " look "
                                         << int(e.look);
    ParagraphStyle quote;
    quote.lineHeightMultiple = 1.4;
    quote.headIndent = 10;
    quote.firstLineHeadIndent = 10;
    EXPECT_EQ(paragraph(0), quote);
    // A plain quote carries calloutBg with an empty string, where a callout's is not empty. The
    // assertion leaves the test before the next line could dereference a null pointer.
    ASSERT_NE(target->styleStore.value<QString>(0, AttributeKey::calloutBg), nullptr);
    EXPECT_TRUE(target->styleStore.value<QString>(0, AttributeKey::calloutBg)->isEmpty());
}

using L = Look;

INSTANTIATE_TEST_SUITE_P(Markers, BlockquoteStylerTest, testing::Values(
    QuoteCase{u"> Quote\n\nx", 9, {{0, L::hidden}, {1, L::hidden}, {2, L::quoteText}, {6, L::quoteText}}},
    // Revealed with the caret just before or just after the ">".
    QuoteCase{u"> Quote\n\nx", 0, {{0, L::dimmedMarker}, {1, L::dimmedMarker}, {2, L::quoteText}}},
    QuoteCase{u"> Quote\n\nx", 1, {{0, L::dimmedMarker}, {1, L::dimmedMarker}}},
    QuoteCase{u"> Quote\n\nx", 2, {{0, L::hidden}, {1, L::hidden}}},
    // A marker with nothing after it keeps its font, so the blank line keeps its height.
    QuoteCase{u"> a\n>\n> b\n\nx", 12, {{4, L::clearKeptFont}, {6, L::hidden}, {8, L::quoteText}}},
    QuoteCase{u"> a\n>\n> b\n\nx", 4, {{4, L::dimmedKeptFont}, {0, L::hidden}}},
    QuoteCase{u"> a\n> \n> b\n\nx", 13, {{4, L::clearKeptFont}, {5, L::clearKeptFont}}},
    // Nested: both markers by the same rule, one indent.
    QuoteCase{u"> > Nested\n\nx", 12, {{0, L::hidden}, {1, L::hidden}, {2, L::hidden}, {3, L::hidden}, {4, L::quoteText}}},
    QuoteCase{u"> > Nested\n\nx", 3, {{0, L::hidden}, {2, L::dimmedMarker}, {3, L::dimmedMarker}}},
    // Up to three spaces before the marker stay as they are.
    QuoteCase{u"  > a\n\nx", 7, {{2, L::hidden}, {4, L::quoteText}}}));

// Each range is one line of the text. The first is {0, 6} with its ">" at 3, and end is 5 because
// the space after it belongs to the marker. For ">>" end is 10, so one call takes only the first
// marker.
TEST(BlockquoteMarker, FirstMarkerOfALine)
{
    const QString text = QStringLiteral("   > x\n>\n>>\nno");
    const auto at = [&text](qsizetype start, qsizetype end) { return BlockquoteStyler::quoteMarker({start, end}, text); };
    ASSERT_TRUE(at(0, 6));
    EXPECT_EQ(at(0, 6)->gt, 3);
    EXPECT_EQ(at(0, 6)->end, 5);
    EXPECT_TRUE(at(0, 6)->hasTextAfter);
    ASSERT_TRUE(at(7, 8));
    EXPECT_FALSE(at(7, 8)->hasTextAfter);
    EXPECT_EQ(at(9, 11)->end, 10);
    EXPECT_FALSE(at(12, 14));
    EXPECT_FALSE(at(12, 12));
}

// A carriage return stays in its line, so "b" and its return are {2, 4}. The empty line gives {5,
// 5}, and the line feed at the very end gives one more empty range, {8, 8}.
TEST(BlockquoteLines, SplitAtLineFeedsOnly)
{
    const QString text = QStringLiteral("a\nb\r\n\nc\n");
    const std::vector<TextRange> lines = BlockquoteStyler::linesOf({0, text.size()}, text);
    const std::vector<TextRange> expected{{0, 1}, {2, 4}, {5, 5}, {6, 7}, {8, 8}};
    EXPECT_EQ(lines, expected);
}

TEST_F(StylerFixture, ThousandsOfQuoteMarkersStayInsideTheText)
{
    // 5000 nested markers on the first line and 3000 tight ones on the second, 13002 characters in
    // all. Depth adds no indent: it stays at 10, as for a single marker.
    const QString text = QStringLiteral("> ").repeated(5000) + QStringLiteral("x\n") + QString(3000, u'>');
    const StyleStore& store = render(text, 0);
    EXPECT_EQ(store.length(), text.size());
    EXPECT_TRUE(isDimmedInBodyFont(0));
    EXPECT_EQ(paragraph(0).headIndent, 10);
}

} // namespace
