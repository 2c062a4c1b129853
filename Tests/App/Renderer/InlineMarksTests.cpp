/*
 * Tests the inline rewrites that shorten a StyleStore's text, and the highlight background of a
 * rendered pass. Removing delimiters or swapping a checkbox for one character shifts everything
 * after it, so the expected indexes refer to the text after the rewrite, and attributes set
 * earlier have to move along with their characters.
 */
#include "RendererFixture.h"

#include "MirelNotes/Renderer/InlineMarks.h"
#include "MirelNotes/Renderer/RenderPalette.h"

namespace {

TEST_F(RendererFixture, InlinePatternDropsDelimitersAndKeepsEachMatchsStyling)
{
    const RenderPalette palette(*prefs, std::nullopt);
    const PaletteColor red{1, 0, 0, 1};
    StyleStore string(QStringLiteral("one **two** three **four**"),
                      TextAttributes().set(AttributeKey::font, palette.baseFont()));
    // Ranges exclude their end: 6 to 9 covers the word between the delimiters, which stands at 4
    // to 7 once the opening ones are gone.
    string.addAttributes({6, 9}, TextAttributes().set(AttributeKey::foreground, red)); // "two"
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    InlineMarks::applyInlinePattern(string, bold, TextAttributes().set(AttributeKey::font, palette.boldFont()));
    EXPECT_EQ(string.text(), QStringLiteral("one two three four"));
    EXPECT_TRUE(string.value<FontSpec>(4, AttributeKey::font)->isBold());
    EXPECT_EQ(*string.value<PaletteColor>(4, AttributeKey::foreground), red); // kept under the new font
    EXPECT_FALSE(string.value<FontSpec>(8, AttributeKey::font)->isBold());
    // The second bold word moves from 20 to 14: four delimiters of the first match and two of its
    // own came before it.
    EXPECT_TRUE(string.value<FontSpec>(14, AttributeKey::font)->isBold());
    EXPECT_TRUE(string.value<FontSpec>(17, AttributeKey::font)->isBold());
    EXPECT_EQ(string.length(), 18);
}

TEST_F(RendererFixture, CheckboxesBecomeBallotBoxes)
{
    const RenderPalette palette(*prefs, std::nullopt);
    StyleStore string(QStringLiteral("[x] a [ ] b [-] c [X]"), TextAttributes().set(AttributeKey::font, palette.baseFont()));
    InlineMarks::replaceCheckboxes(string, palette);
    EXPECT_EQ(string.text(), QStringLiteral("\u2611 a \u2610 b [-] c \u2611"));
    EXPECT_EQ(*string.value<PaletteColor>(0, AttributeKey::foreground), palette.cInlineCode());
    // Each replaced box loses two characters, so the second moves from 6 to 4 and the untouched
    // "[-]" from 12 to 8.
    EXPECT_EQ(*string.value<PaletteColor>(4, AttributeKey::foreground), palette.themeColors().dim);
    EXPECT_EQ(string.value<PaletteColor>(8, AttributeKey::foreground), nullptr); // "[-]" untouched
    EXPECT_EQ(*string.value<FontSpec>(0, AttributeKey::font), palette.baseFont());

    StyleStore unchanged(QStringLiteral("[xx]"), {});
    InlineMarks::replaceCheckboxes(unchanged, palette);
    EXPECT_EQ(unchanged.text(), QStringLiteral("[xx]"));
}

TEST_F(RendererFixture, HighlightKeepsThePalettesOpacity)
{
    for (const Theme theme : {Theme::dark, Theme::chromaticLight}) {
        prefs->setTheme(theme);
        TestRenderTarget target;
        target.textValue = QStringLiteral("==a==\n\nz");
        // Just before the z, in another paragraph than the highlight.
        target.caretValue = 7;
        WYSIWYGRenderer renderer{*prefs};
        renderer.render(target);
        EXPECT_EQ(*target.styleStore.value<PaletteColor>(2, AttributeKey::background), palette(theme).highlight);
        EXPECT_EQ(target.styleStore.value<PaletteColor>(0, AttributeKey::background), nullptr);
    }
}

} // namespace
