/*
 * Renders Markdown into a real QTextEdit and checks the block formats that come out: margins,
 * indents, line heights and wrapping. Tests go through load(), which replaces the text, places the
 * caret and runs the renderer, then look a paragraph up by a character position inside it.
 * Preferences are read by the pass, so a test sets them before load() and loads again after
 * changing them. The last test saves a picture instead of checking formats.
 */
#include "RendererFixture.h"

#include "MirelNotes/Renderer/CodeBlockStyler.h"
#include "MirelNotes/Renderer/ListItemStyler.h"
#include "MirelNotes/Renderer/QTextEditRenderTarget.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/RenderPalette.h"
#include "Support/TestEnvironment.h"

#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The paragraph styles of the block stylers as a real QTextEdit lays them out.
class BlockFormatsTest : public RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // A known width matters because the right margin of code is worked out from the column
        // width.
        edit.resize(700, 900);
        target = new QTextEditRenderTarget(&edit);
    }

    void load(const QString& text, qsizetype caret)
    {
        // The text comes first, since the caret position must exist in it, and the caret comes
        // before the pass, so the renderer finds it where the test wants it.
        target->setText(text);
        QTextCursor cursor(edit.document());
        cursor.setPosition(int(caret));
        edit.setTextCursor(cursor);
        renderer.render(*target);
    }

    // Any position inside a paragraph finds the same block, so callers needn't give its start.
    QTextBlock blockAt(qsizetype position) const { return edit.document()->findBlock(int(position)); }
    QTextBlockFormat formatAt(qsizetype position) const { return blockAt(position).blockFormat(); }

    QTextEdit edit;
    QTextEditRenderTarget* target = nullptr;
    // Built with the fixture object, before SetUp() runs, so prefs must already exist by then.
    WYSIWYGRenderer renderer{*prefs};
};

TEST_F(BlockFormatsTest, HeadingSpacingAndLineHeight)
{
    // The second heading starts at 7, after "# One" and two newlines, and the "x" that holds the
    // caret is at 15.
    load(QStringLiteral("# One\n\n## Two\n\nx"), 15);
    EXPECT_DOUBLE_EQ(formatAt(0).topMargin(), 18);
    EXPECT_DOUBLE_EQ(formatAt(0).bottomMargin(), 2);
    EXPECT_EQ(formatAt(0).lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    // Proportional line heights are percentages, so 110 means 1.1 times the natural height.
    EXPECT_DOUBLE_EQ(formatAt(0).lineHeight(), 110);
    EXPECT_DOUBLE_EQ(formatAt(7).topMargin(), 10);
    EXPECT_DOUBLE_EQ(formatAt(15).topMargin(), 0);
}

TEST_F(BlockFormatsTest, HangingLinesGetANegativeTextIndent)
{
    const QString text = QStringLiteral("- an item whose text is long enough to wrap onto a second line in a narrow "
                                        "column, and then some more words to be sure\n\n[x] a checkbox line\n\nx");
    // Narrow enough to wrap the item; without a second line there would be no hanging indent to
    // measure.
    edit.resize(260, 600);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    load(text, text.size() - 1);
    const RenderPalette palette(*prefs, std::nullopt);
    // Measured with the styler's own function and the checkbox font, so the expected width follows
    // the installed fonts instead of a fixed number.
    const double marker = ListItemStyler::measureIndent(QStringLiteral("- "), palette.checkboxFont());
    EXPECT_DOUBLE_EQ(formatAt(0).leftMargin(), marker);
    // The margin moves all lines right by the marker's width and the negative indent takes the
    // first one back: with a marker 12 wide, the first line starts at 12 - 12 = 0 and the others
    // at 12.
    EXPECT_DOUBLE_EQ(formatAt(0).textIndent(), -marker);
    const QTextBlock item = blockAt(0);
    ASSERT_GT(item.layout()->lineCount(), 1);
    // The first line starts at the column's edge, the wrapped ones under the text.
    EXPECT_NEAR(item.layout()->lineAt(1).x() - item.layout()->lineAt(0).x(), marker, 1.0);
    const qsizetype box = text.indexOf(QStringLiteral("[x]"));
    // A standalone checkbox is measured in the base font, and as an empty box even when the text
    // has a checked one.
    const double boxWidth = ListItemStyler::measureIndent(QStringLiteral("[ ] "), palette.baseFont());
    EXPECT_DOUBLE_EQ(formatAt(box).leftMargin(), boxWidth);
    EXPECT_DOUBLE_EQ(formatAt(box).textIndent(), -boxWidth);
}

TEST_F(BlockFormatsTest, CodeHeaderMultiplesClippingAndTailIndent)
{
    prefs->setCodeBlockShowLangHeader(true);
    prefs->setCodeBlockLineHeight(1.2);
    prefs->setCodeBlockSoftWrap(true);
    prefs->setCodeBlockMaxWidth(40);
    const QString text = QStringLiteral("```swift\nlet x = 1\n```\n\nz");
    load(text, text.size() - 1);
    EXPECT_EQ(formatAt(0).lineHeightType(), int(QTextBlockFormat::FixedHeight));
    // The opening fence line becomes the language header, with a fixed height that the code line
    // height of 1.2 doesn't touch.
    EXPECT_DOUBLE_EQ(formatAt(0).lineHeight(), 22);
    // Position 9 is the first code character, after the 8 of the fence line and its newline.
    const QTextBlockFormat code = formatAt(9);
    EXPECT_EQ(code.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    EXPECT_DOUBLE_EQ(code.lineHeight(), 120);
    EXPECT_FALSE(code.nonBreakableLines());
    const RenderPalette palette(*prefs, std::nullopt);
    const double tail = palette.codeCharWidth() * 40;
    // The width limit is kept by a right margin filling the rest of the column: a column of 600
    // and characters 8 wide would give 600 - 320 = 280. A column narrower than the limit gives 0.
    EXPECT_NEAR(code.rightMargin(), std::max(target->columnWidth() - tail, 0.0), 1e-6);
    // Shows that the column is wider than 40 characters here, so the check above did not just
    // compare two zeros.
    EXPECT_GT(code.rightMargin(), 0);

    // Without soft wrap the lines must not break, and the width limit no longer sets a margin.
    prefs->setCodeBlockSoftWrap(false);
    load(text, text.size() - 1);
    EXPECT_TRUE(formatAt(9).nonBreakableLines());
    EXPECT_DOUBLE_EQ(formatAt(9).rightMargin(), 0);
}

TEST_F(BlockFormatsTest, QuotesAndCalloutsIndent)
{
    // Position 27 is the empty paragraph before the "x", so the caret is outside both the quote
    // and the callout.
    load(QStringLiteral("> quote\n\n> [!tip] T\n> body\n\nx"), 27);
    EXPECT_DOUBLE_EQ(formatAt(0).leftMargin(), 10);
    EXPECT_DOUBLE_EQ(formatAt(0).textIndent(), 0);
    EXPECT_DOUBLE_EQ(formatAt(0).lineHeight(), 140);
    EXPECT_DOUBLE_EQ(formatAt(9).leftMargin(), 26);
    // Position 21 is in the callout's second line, which must line up with its title line at 9.
    EXPECT_DOUBLE_EQ(formatAt(21).leftMargin(), 26);
}

TEST_F(BlockFormatsTest, ScreenshotOfEveryBlockConstruct)
{
    prefs->setCodeBlockShowLangHeader(true);
    const QString note = QStringLiteral(
        "---\ntitle: \"Block constructs\"\ntags:\n  - renderer\ncount: 42\ndraft: no\n---\n\n"
        "# Heading one\n\nUnderlined two\n---\n\n### Heading three\n\n"
        "> A quote with **bold** words\n> > and a nested one\n\n"
        "> [!tip] A tip callout\n> with a second line\n\n> [!warning] Careful\n\n"
        "- a bullet item\n  - a nested item\n- [x] a done task\n1. an ordered item\n10) another\n\n"
        "\tA paragraph indented by a tab\n\n[ ] a standalone checkbox line\n\n"
        "```swift\nlet greeting = \"hello\" // comment\nfunc f() -> Int { return 42 }\n```\n\n"
        "  ```js\n  var indented = true;\n  ```\n\nThe caret is here.");
    // The dark background is put under the text by hand, as the picture is taken of this bare
    // QTextEdit.
    QPalette colors = edit.palette();
    colors.setColor(QPalette::Base, QtStyleConversion::toQColor(palette(Theme::dark).background));
    edit.setPalette(colors);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    load(note, note.size() - 3);
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    const QImage image = edit.grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Only saving is checked; the picture is not compared with another.
    EXPECT_TRUE(image.save(MirelTest::screenshotPath(QStringLiteral("renderer-block-constructs"))));
}

} // namespace
