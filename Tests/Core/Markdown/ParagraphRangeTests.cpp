/*
 * Checks how UTF-16 text divides into paragraphs and lines, around one position or between two.
 * The two divisions differ at U+2028, which ends a line but stays inside a paragraph. Positions
 * count code units, and CR LF is a single break of two units.
 */
#include "MirelNotesCore/Markdown/ParagraphRange.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

struct ParagraphCase {
    const char16_t* text;
    qsizetype position;
    // Start, end past the closing break, and end of the content before it: "ab\ncd" at 2 gives 0,
    // 3, 2. Without a closing break the last two are equal.
    ParagraphRange expected;
};

class ParagraphRangeAtTest : public testing::TestWithParam<ParagraphCase> {};

TEST_P(ParagraphRangeAtTest, FindsTheParagraphHoldingThePosition)
{
    const ParagraphCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(paragraphRangeAt(text, c.position), c.expected) << text.toStdString() << " @" << c.position;
}

INSTANTIATE_TEST_SUITE_P(Breaks, ParagraphRangeAtTest, testing::Values(
    ParagraphCase{u"", 0, {0, 0, 0}},
    ParagraphCase{u"ab", 1, {0, 2, 2}},
    ParagraphCase{u"ab\ncd", 2, {0, 3, 2}},          // on the LF: the paragraph it ends
    ParagraphCase{u"ab\ncd", 3, {3, 5, 5}},
    ParagraphCase{u"ab\n", 3, {3, 3, 3}},            // after a final break: an empty last paragraph
    ParagraphCase{u"ab\r\ncd", 3, {0, 4, 2}},        // the LF of CR LF goes with its CR
    ParagraphCase{u"ab\r\ncd", 4, {4, 6, 6}},
    ParagraphCase{u"\n\r\nx", 2, {1, 3, 1}},
    ParagraphCase{u"a\rb", 2, {2, 3, 3}},            // a lone CR is a break
    ParagraphCase{u"a\u0085b", 0, {0, 2, 1}},
    ParagraphCase{u"a\u2029b", 2, {2, 3, 3}},
    ParagraphCase{u"a\u2028b", 2, {0, 3, 3}},        // a line separator stays inside
    ParagraphCase{u"ab", -4, {0, 2, 2}},             // clamped
    ParagraphCase{u"ab\ncd", 99, {3, 5, 5}}));

TEST(LineRangeAtTest, AlsoEndsALineAtALineSeparator)
{
    // The units are a 0, U+2028 1, b 2, CR 3, LF 4, c 5, U+2029 6 and d 7, so the length is 8 and
    // 99 is clamped to it.
    const QString text = QStringLiteral("a\u2028b\r\nc\u2029d");
    EXPECT_EQ(lineRangeAt(text, 0), (ParagraphRange{0, 2, 1}));
    EXPECT_EQ(lineRangeAt(text, 2), (ParagraphRange{2, 5, 3}));
    EXPECT_EQ(lineRangeAt(text, 4), (ParagraphRange{2, 5, 3}));  // the LF of CR LF
    EXPECT_EQ(lineRangeAt(text, 5), (ParagraphRange{5, 7, 6}));
    EXPECT_EQ(lineRangeAt(text, 99), (ParagraphRange{7, 8, 8}));
    EXPECT_EQ(lineRangeAt(u"x\u2028", 2), (ParagraphRange{2, 2, 2}));
}

TEST(ParagraphRangeForTest, SpansEveryParagraphTheRangeMeets)
{
    const QString text = QStringLiteral("one\ntwo\nthree");
    EXPECT_EQ(paragraphRangeFor(text, 1, 5), (ParagraphRange{0, 8, 7}));
    // The two positions may come in either order: 9 lies in "three" and 2 in "one", so the result
    // covers the whole text.
    EXPECT_EQ(paragraphRangeFor(text, 9, 2), (ParagraphRange{0, 13, 13}));
    EXPECT_EQ(paragraphRangeFor(text, 4, 4), (ParagraphRange{4, 8, 7}));
}

TEST(ParagraphBreakLengthTest, CountsCrLfAsOneBreakOfTwoUnits)
{
    const QString text = QStringLiteral("a\r\nb\rc\n");
    EXPECT_EQ(paragraphBreakLength(text, 0), 0);
    EXPECT_EQ(paragraphBreakLength(text, 1), 2);
    EXPECT_EQ(paragraphBreakLength(text, 4), 1);
    EXPECT_EQ(paragraphBreakLength(text, 6), 1);
    // 7 is the text's length, so no unit is left there to be a break.
    EXPECT_EQ(paragraphBreakLength(text, 7), 0);
}

} // namespace
