/*
 * Checks the paragraph styles given to indented text: wrapped lines start under the first one, and
 * after a checkbox they start under its label. Most tests render a whole note and compare the
 * style at one character with a style built by hand. Others confirm that lists, headings, code,
 * quotes and callouts keep their own styles, that a pass can be limited to a range, and that
 * leading white space is counted in columns.
 */
#include "StylerFixture.h"

#include "MirelNotes/Renderer/HangingIndents.h"
#include "MirelNotes/Renderer/ListItemStyler.h"

namespace {

struct IndentCase {
    const char16_t* text;
    qsizetype at;        // a character of the paragraph
    int spaces;          // the leading white space in columns, -1 when not indented
    bool checkbox;
};

class HangingIndentsTest : public StylerFixture, public testing::WithParamInterface<IndentCase> {};

TEST_P(HangingIndentsTest, IndentsByLeadingColumns)
{
    const IndentCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text);
    render(text, text.size() - 1);
    const FontSpec base = palette().baseFont();
    if (c.spaces < 0) {
        EXPECT_EQ(paragraph(c.at), baseParagraph()) << text.toStdString();
        return;
    }
    // The width is measured in the body font as a run of spaces, so a tab counts as wide as four
    // of them.
    const double width = c.spaces > 0 ? ListItemStyler::measureIndent(QString(c.spaces, u' '), base) : 0;
    ParagraphStyle expected;
    // Built from an empty style and compared as a whole, so a stray spacing or line height in the
    // result also fails.
    expected.lineHeightMultiple = 1.35;
    expected.firstLineHeadIndent = width;
    // The open box is measured for "[x]" and "[X]" too, so ticking a box does not shift the
    // wrapped lines.
    expected.headIndent = width + (c.checkbox ? ListItemStyler::measureIndent(QStringLiteral("[ ] "), base) : 0);
    EXPECT_EQ(paragraph(c.at), expected) << text.toStdString();
}

// A tab adds a flat four columns and does not run to the next stop: space, tab, space is 1 + 4 + 1
// = 6, where stops would give 5.
INSTANTIATE_TEST_SUITE_P(Paragraphs, HangingIndentsTest, testing::Values(
    IndentCase{u"\tTabbed paragraph\n\nx", 0, 4, false},
    IndentCase{u"  two spaces\n\nx", 0, 2, false},
    IndentCase{u" \t mixed\n\nx", 0, 6, false},
    IndentCase{u"plain\n\nx", 0, -1, false},
    IndentCase{u"[x] done\n\nx", 0, 0, true},
    IndentCase{u"[X] done\n\nx", 0, 0, true},
    IndentCase{u"[ ] open\n\nx", 0, 0, true},
    IndentCase{u"\t[ ] open\n\nx", 0, 4, true},
    IndentCase{u"[-] not a box line\n\nx", 0, -1, false},
    // The style reaches the line break: the break belongs to the paragraph.
    IndentCase{u"  ab\n\nx", 4, 2, false}));

TEST_F(StylerFixture, ListContinuationsAndIndentedHeadingsKeepTheirStyles)
{
    render(QStringLiteral("- item\n  more\n\nx"), 0);
    // Offset 8 lies in the two spaces before "more". They belong to the list item and add no
    // indent of their own.
    EXPECT_EQ(paragraph(8), paragraph(0));
    EXPECT_EQ(paragraph(8).firstLineHeadIndent, 0);
    render(QStringLiteral("   # Heading\n\nx"), 14);
    EXPECT_EQ(paragraph(0).paragraphSpacingBefore, 18);
    EXPECT_EQ(paragraph(0).headIndent, 0);
}

TEST_F(StylerFixture, CodeQuotesAndCalloutsAreNeverIndented)
{
    const QString text = QStringLiteral("```\n  code\n```\n\n  > quoted\n\n  > [!tip] t\n > more\n\nx");
    render(text, text.size() - 1);
    // Offset 5 is in the code line, 16 starts the quote, 28 starts the callout and 42 is the ">"
    // of its second line. Each has leading spaces that would otherwise earn an indent.
    EXPECT_EQ(paragraph(5).headIndent, 0); // the code line keeps the code style
    EXPECT_DOUBLE_EQ(paragraph(5).lineHeightMultiple, prefs->codeBlockLineHeight());
    EXPECT_EQ(paragraph(16).headIndent, 10);
    EXPECT_EQ(paragraph(28).headIndent, 26);
    EXPECT_EQ(paragraph(42).headIndent, 26);
}

TEST_F(StylerFixture, AnIndentedLanguageHeaderKeepsItsFixedHeight)
{
    prefs->setCodeBlockShowLangHeader(true);
    const QString text = QStringLiteral("  ```swift\n  let a = 1\n  ```\n\nx");
    render(text, text.size() - 1);
    // An indent style in its place would carry no minimum or maximum height, and the header would
    // lose its 22 points.
    EXPECT_DOUBLE_EQ(paragraph(0).minimumLineHeight, 22);
    EXPECT_DOUBLE_EQ(paragraph(0).maximumLineHeight, 22);
}

TEST_F(StylerFixture, LimitedToTheParagraphsMeetingARange)
{
    const QString text = QStringLiteral("\tone\n\ttwo\n\tthree\n");
    const RenderPalette colors = palette();
    // One store serves all four calls, so their effects add up. The narrow ranges come first, and
    // the call without a range, which reaches the whole text, comes last.
    StyleStore store(text, TextAttributes().set(AttributeKey::paragraphStyle, baseParagraph()));
    const RenderPass pass{store, text, text.size(), 0, {0, 5}, RenderTier::full, 1.0, 600, colors};
    HangingIndents::applyHangingIndents(pass, TextRange{6, 7}); // inside "two"
    EXPECT_EQ(store.paragraphStyleAt(0), baseParagraph());
    EXPECT_GT(store.paragraphStyleAt(5)->headIndent, 0);
    EXPECT_EQ(store.paragraphStyleAt(10), baseParagraph());
    HangingIndents::applyHangingIndents(pass, TextRange{10, 10}); // empty: nothing
    EXPECT_EQ(store.paragraphStyleAt(10), baseParagraph());
    // Offset 9 is the line break after "two" and 10 the tab before "three", so the range meets
    // both paragraphs and the third is now indented.
    HangingIndents::applyHangingIndents(pass, TextRange{9, 11}); // from "two"'s break into "three"
    EXPECT_GT(store.paragraphStyleAt(10)->headIndent, 0);
    HangingIndents::applyHangingIndents(pass);
    EXPECT_GT(store.paragraphStyleAt(0)->headIndent, 0);
}

TEST(HangingIndentColumns, TabsCountFourSpacesOne)
{
    const QString text = QStringLiteral("\t \t x");
    const HangingIndents::LeadingColumns columns = HangingIndents::leadingColumns(text, 0, text.size());
    // 4 + 1 + 4 + 1 columns from four characters, which is why the rest starts at index 4.
    // Starting at the "x" itself finds no white space.
    EXPECT_EQ(columns.columns, 10);
    EXPECT_EQ(columns.restStart, 4);
    EXPECT_EQ(HangingIndents::leadingColumns(text, 4, 5).columns, 0);
}

} // namespace
