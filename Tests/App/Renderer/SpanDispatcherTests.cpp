/*
 * Checks which attributes the renderer and its span dispatcher write for inline Markdown.
 * Parameterized cases put a text and a caret into a TestRenderTarget, run one render and compare
 * the looks at chosen offsets with colours and fonts from a palette built on the same preferences.
 * ShortSpanTest and two plain tests go round the tokenizer: they build a RenderPass over a
 * StyleStore by hand and give SpanDispatcher spans with chosen ranges. The last two tests render
 * whole notes again, for emoji sizes and a table's column count. Offsets count UTF-16 units
 * throughout.
 */
#include "RendererFixture.h"

#include "MirelNotes/Renderer/RenderPalette.h"
#include "MirelNotes/Renderer/SpanDispatcher.h"

#include <QRegularExpression>

namespace {

enum class Look {
    base,          // body font, theme foreground
    hidden,        // micro font, clear
    dimmed,        // dim colour, not hidden
    linkColor,     // link colour, visible
    linkUrl,       // a link attribute holding a valid URL
    nullLink,      // a link attribute holding the null link
    bold,
    italic,
    boldItalic,
    codeText,      // code font in the inline-code colour
    codeBackground,
    checkboxChecked, // clear, checkbox attribute 1
    checkboxOpen,    // clear, checkbox attribute 0
    checkedMark,     // inline-code colour, visible
    rule,            // clear, horizontal-rule attribute
    struck,
    highlighted,
    emoji,           // clear, emoji attribute
    headColor,       // raw mode: heading colour
    bulletColor,     // raw mode: bullet colour
};

// A case may name one offset twice, as a link label is checked once for its colour and once for
// its URL.
struct Expect {
    qsizetype at;
    Look look;
};

// The texts end in a blank line and one more letter, which gives the caret a place in another
// paragraph than the construct.
struct DispatchCase {
    const char16_t* text;
    qsizetype caret;
    std::vector<Expect> expects;
    bool raw = false;
};

class SpanDispatcherTest : public RendererFixture, public testing::WithParamInterface<DispatchCase> {
protected:
    // Tells whether the attributes at one offset make up the look. The store answers with a null
    // pointer for an attribute that is not there, so each pointer is tested before it is read and
    // a missing attribute makes the look false.
    bool looks(const StyleStore& store, qsizetype at, Look look) const
    {
        const RenderPalette palette(*prefs, std::nullopt);
        const PaletteColor* fg = store.value<PaletteColor>(at, AttributeKey::foreground);
        const FontSpec* font = store.value<FontSpec>(at, AttributeKey::font);
        const QUrl* link = store.value<QUrl>(at, AttributeKey::link);
        const int* checkbox = store.value<int>(at, AttributeKey::checkbox);
        // Clear and hidden are separate facts: checkboxes, rules and emojis need only the clear
        // colour, while Look::hidden also needs the store to count the character as hidden.
        const bool clear = fg && *fg == RenderPalette::clearColor();
        const bool hidden = store.isHidden(at);
        switch (look) {
        case Look::base:
            return fg && *fg == palette.themeColors().foreground && font && *font == palette.baseFont();
        case Look::hidden:
            return hidden && clear;
        // Without the !hidden test a marker of the right colour that is shrunk out of sight would
        // pass as dimmed.
        case Look::dimmed:
            return !hidden && fg && *fg == palette.cDim();
        case Look::linkColor:
            return !hidden && fg && *fg == palette.cLink();
        case Look::linkUrl:
            return link && link->isValid();
        // A null link is not the same as no link: the attribute must exist and hold an invalid
        // QUrl.
        case Look::nullLink:
            return link && !link->isValid();
        case Look::bold:
            return font && font->isBold() && !font->italic;
        case Look::italic:
            return font && !font->isBold() && font->italic;
        case Look::boldItalic:
            return font && font->isBold() && font->italic;
        case Look::codeText:
            return font && *font == palette.codeFont() && fg && *fg == palette.cInlineCode();
        case Look::codeBackground:
            return store.attribute(at, AttributeKey::inlineCodeBg) != nullptr;
        case Look::checkboxChecked:
            return clear && checkbox && *checkbox == 1;
        case Look::checkboxOpen:
            return clear && checkbox && *checkbox == 0;
        // The x of a box shown as source: coloured, but without the checkbox attribute that a box
        // in its clear form carries.
        case Look::checkedMark:
            return !hidden && fg && *fg == palette.cInlineCode() && !checkbox;
        case Look::rule:
            return clear && store.value<bool>(at, AttributeKey::horizontalRule);
        case Look::struck:
            return store.value<int>(at, AttributeKey::strikethroughStyle)
                && *store.value<int>(at, AttributeKey::strikethroughStyle) == 1;
        case Look::highlighted:
            return store.value<PaletteColor>(at, AttributeKey::background)
                && *store.value<PaletteColor>(at, AttributeKey::background) == palette.themeColors().highlight;
        case Look::emoji:
            return clear && store.value<QString>(at, AttributeKey::emoji);
        case Look::headColor:
            return !hidden && fg && *fg == palette.cHead();
        case Look::bulletColor:
            return fg && *fg == palette.cBullet();
        }
        // No enumerator gets here, as each case returns; the line gives the function a value on
        // the path that remains for the compiler.
        return false;
    }
};

TEST_P(SpanDispatcherTest, StylesTheConstructAsTheCaretSees)
{
    // The offsets of a case index the QString made from its char16_t text, so an emoji takes two
    // of them.
    const DispatchCase& c = GetParam();
    TestRenderTarget target;
    target.textValue = QString::fromUtf16(c.text);
    target.caretValue = c.caret;
    WYSIWYGRenderer renderer{*prefs};
    // The mode must be set before the single render below, since the looks are read from what that
    // pass wrote.
    renderer.setRawMode(c.raw);
    renderer.render(target);
    for (const Expect& expect : c.expects)
        EXPECT_TRUE(looks(target.styleStore, expect.at, expect.look))
            << target.textValue.toStdString() << " caret " << c.caret << " at " << expect.at << " look "
            << int(expect.look);
}

using L = Look;

// In "**b**\n\nx" the markers are at 0, 1, 3 and 4, the letter at 2, the line breaks at 5 and 6
// and the x at 7. Caret 7 is thus in another paragraph and the markers hide; carets 0 and 5 dim
// them. The emoji case expects bold on 4 and 5, the two halves of one surrogate pair, and the
// closing marker at 6.
INSTANTIATE_TEST_SUITE_P(Emphasis, SpanDispatcherTest, testing::Values(
    DispatchCase{u"**b**\n\nx", 7, {{0, L::hidden}, {1, L::hidden}, {2, L::bold}, {3, L::hidden}, {4, L::hidden}}},
    DispatchCase{u"**b**\n\nx", 0, {{0, L::dimmed}, {1, L::dimmed}, {2, L::bold}, {4, L::dimmed}}},
    DispatchCase{u"**b**\n\nx", 5, {{0, L::dimmed}, {2, L::bold}}}, // the caret on the line break: same paragraph
    DispatchCase{u"*i*\n\nx", 5, {{0, L::hidden}, {1, L::italic}, {2, L::hidden}}},
    DispatchCase{u"***b***\n\nx", 9, {{0, L::hidden}, {2, L::hidden}, {3, L::boldItalic}, {6, L::hidden}}},
    DispatchCase{u"a **\U0001F600** b\n\nx", 13, {{2, L::hidden}, {4, L::bold}, {5, L::bold}, {6, L::hidden}}},
    DispatchCase{u"plain\n\nx", 0, {{0, L::base}, {4, L::base}}}));

// In the first text the label is at 1 and 2, the closing bracket at 3 and the closing parenthesis
// at 15. A wikilink near the caret differs from it: its brackets take the link colour where those
// of a plain link are dimmed. The bare address runs from 4 to 16, so its first and last characters
// are checked.
INSTANTIATE_TEST_SUITE_P(Links, SpanDispatcherTest, testing::Values(
    // Away from the caret only the label shows; near it everything shows, dimmed.
    DispatchCase{u"[ab](http://x.y)\n\nz", 19,
                 {{0, L::hidden}, {1, L::linkColor}, {1, L::linkUrl}, {2, L::linkColor}, {3, L::hidden}, {15, L::hidden}}},
    DispatchCase{u"[ab](http://x.y)\n\nz", 0, {{0, L::dimmed}, {1, L::linkColor}, {3, L::dimmed}, {10, L::dimmed}}},
    DispatchCase{u"[\U0001F600b](http://x.y)\n\nz", 21,
                 {{0, L::hidden}, {1, L::linkColor}, {2, L::linkColor}, {3, L::linkColor}, {4, L::hidden}}},
    DispatchCase{u"[ab](not a url)\n\nz", 18, {{1, L::linkColor}, {1, L::nullLink}}},
    DispatchCase{u"[[ab]]\n\nz", 8, {{0, L::hidden}, {1, L::hidden}, {2, L::linkColor}, {3, L::linkColor}, {4, L::hidden}}},
    DispatchCase{u"[[ab]]\n\nz", 0, {{0, L::linkColor}, {2, L::linkColor}, {5, L::linkColor}}},
    DispatchCase{u"see https://x.y/p now\n\nz", 23, {{4, L::linkColor}, {4, L::linkUrl}, {16, L::linkColor}}}));

// The backticks are at 2 and 4. Caret 5 still counts as inside, but caret 6, one further on the
// same line, hides them: the distance to the span decides here, not the line.
INSTANTIATE_TEST_SUITE_P(Code, SpanDispatcherTest, testing::Values(
    DispatchCase{u"x `a` y\n\nz", 9, {{2, L::hidden}, {3, L::codeText}, {3, L::codeBackground}, {4, L::hidden}}},
    DispatchCase{u"x `a` y\n\nz", 5, {{2, L::dimmed}, {3, L::codeText}, {4, L::dimmed}}}, // right after: inside
    DispatchCase{u"x `a` y\n\nz", 6, {{2, L::hidden}, {4, L::hidden}}}));

// The box covers 2 to 4 in these texts. Carets 3 and 5 show its source, while caret 6, past the
// space, brings the checkbox attribute back although the line is the same.
INSTANTIATE_TEST_SUITE_P(Boxes, SpanDispatcherTest, testing::Values(
    DispatchCase{u"- [x] done\n\nz", 12, {{2, L::checkboxChecked}, {3, L::checkboxChecked}, {4, L::checkboxChecked}}},
    DispatchCase{u"- [ ] todo\n\nz", 12, {{2, L::checkboxOpen}, {4, L::checkboxOpen}}},
    DispatchCase{u"- [x] done\n\nz", 3, {{2, L::dimmed}, {3, L::checkedMark}, {4, L::dimmed}}},
    DispatchCase{u"- [x] done\n\nz", 5, {{2, L::dimmed}, {3, L::checkedMark}}}, // right after the box
    DispatchCase{u"- [x] done\n\nz", 6, {{2, L::checkboxChecked}}}));

// The strike covers the tildes too, hence Look::struck at offset 0 with the caret near or away. An
// emoji name that is not known keeps the base look even with the caret elsewhere.
INSTANTIATE_TEST_SUITE_P(Marks, SpanDispatcherTest, testing::Values(
    DispatchCase{u"a\n\n---\n\nz", 0, {{3, L::rule}, {5, L::rule}}},
    DispatchCase{u"a\n\n---\n\nz", 4, {{3, L::dimmed}}},
    DispatchCase{u"~~ab~~\n\nz", 8, {{0, L::hidden}, {0, L::struck}, {2, L::struck}, {4, L::hidden}}},
    DispatchCase{u"~~ab~~\n\nz", 0, {{0, L::dimmed}, {0, L::struck}, {5, L::dimmed}}},
    DispatchCase{u"==a==\n\nz", 7, {{0, L::hidden}, {2, L::highlighted}, {3, L::hidden}}},
    DispatchCase{u":smile:\n\nz", 9, {{0, L::emoji}, {6, L::emoji}}},
    DispatchCase{u":smile:\n\nz", 0, {{0, L::dimmed}}},
    DispatchCase{u":nosuchthing:\n\nz", 15, {{0, L::base}}}));

// The last value of a case turns raw mode on. Both carets are far from the construct, where the
// normal mode would hide the markers at 4 and at 0.
INSTANTIATE_TEST_SUITE_P(Raw, SpanDispatcherTest, testing::Values(
    // Nothing hides; a bold span inside a list item takes the heading colour over the bullet colour.
    DispatchCase{u"- a **b** c\n\nz", 13, {{0, L::bulletColor}, {4, L::headColor}, {6, L::headColor}}, true},
    DispatchCase{u"[ab](http://x.y)\n\nz", 19, {{0, L::linkColor}, {15, L::linkColor}}, true}));

// The smallest spans a rule styles, and one shorter, built by hand: the
// tokenizer never makes some of the shorter ones.
struct ShortCase {
    // The kind is passed to the dispatcher as given; nothing checks first that the text really
    // holds such a span.
    SpanKind kind;
    const char16_t* text;
    bool styled;
};

class ShortSpanTest : public RendererFixture, public testing::WithParamInterface<ShortCase> {};

// The store starts as one run with a single foreground, so whatever the dispatcher writes on part
// of it makes a second run. The tail "\n\nz" lies outside the span and keeps its attributes, so
// even a style over the whole span splits the run.
TEST_P(ShortSpanTest, SpansBelowTheSmallestSizeGetNothing)
{
    const ShortCase& c = GetParam();
    const QString text = QString::fromUtf16(c.text) + QStringLiteral("\n\nz");
    const RenderPalette palette(*prefs, std::nullopt);
    StyleStore store(text, TextAttributes().set(AttributeKey::foreground, palette.themeColors().foreground));
    // The position and the range given here point at the final z, away from the span: for "**b**"
    // the text has 8 units, which gives 7 and {7, 8}.
    const RenderPass pass{store, text, text.size(), text.size() - 1, {text.size() - 1, text.size()},
                          RenderTier::full, 1.0, 600, palette};
    const Span span{c.kind, {0, QString::fromUtf16(c.text).size()}, {}};
    SpanDispatcher::apply(span, pass);
    EXPECT_EQ(store.runCount() > 1, c.styled) << text.toStdString();
}

// The smallest styled span holds one character between its markers: "**b**" with 5 units is
// styled, "****" with 4 is not. A bare Marker span gets nothing.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortSpanTest, testing::Values(
    ShortCase{SpanKinds::Bold{}, u"**b**", true}, ShortCase{SpanKinds::Bold{}, u"****", false},
    ShortCase{SpanKinds::Italic{}, u"*i*", true}, ShortCase{SpanKinds::Italic{}, u"**", false},
    ShortCase{SpanKinds::BoldItalic{}, u"***b***", true}, ShortCase{SpanKinds::BoldItalic{}, u"******", false},
    ShortCase{SpanKinds::Strikethrough{}, u"~~a~~", true}, ShortCase{SpanKinds::Strikethrough{}, u"~~~~", false},
    ShortCase{SpanKinds::Highlight{}, u"==a==", true}, ShortCase{SpanKinds::Highlight{}, u"====", false},
    ShortCase{SpanKinds::Wikilink{u"a"_qs}, u"[[a]]", true}, ShortCase{SpanKinds::Wikilink{QString()}, u"[[]]", false},
    ShortCase{SpanKinds::Marker{}, u"**", false}));

// Both spans are two units long, too short for a full box or a pair of backticks. They get their
// colour or font, but neither the checkbox attribute nor the code background.
TEST_F(RendererFixture, ShortBoxesAndCodeAreOnlyColoured)
{
    const QString text = QStringLiteral("[]`a\n\nz");
    const RenderPalette palette(*prefs, std::nullopt);
    // The store starts without attributes, so what the checks find was written by the two calls.
    StyleStore store(text, {});
    const RenderPass pass{store, text, text.size(), 0, {0, 5}, RenderTier::full, 1.0, 600, palette};
    SpanDispatcher::apply({SpanKinds::TaskCheckbox{CheckboxState::unchecked}, {0, 2}, {}}, pass);
    SpanDispatcher::apply({SpanKinds::InlineCode{}, {2, 4}, {}}, pass);
    EXPECT_EQ(*store.value<PaletteColor>(0, AttributeKey::foreground), palette.cList());
    EXPECT_EQ(store.value<int>(0, AttributeKey::checkbox), nullptr);
    EXPECT_EQ(*store.value<FontSpec>(3, AttributeKey::font), palette.codeFont());
    EXPECT_EQ(store.attribute(3, AttributeKey::inlineCodeBg), nullptr);
}

// The text has 5 units. One span ends past it, one starts below zero, and the third goes through
// applyRaw; the store must stay one run after all three.
TEST_F(RendererFixture, SpansOfAnotherTextAreSkipped)
{
    const QString text = QStringLiteral("short");
    const RenderPalette palette(*prefs, std::nullopt);
    StyleStore store(text, {});
    const RenderPass pass{store, text, text.size(), 0, {0, 5}, RenderTier::full, 1.0, 600, palette};
    SpanDispatcher::apply({SpanKinds::Bold{}, {2, 40}, {}}, pass);
    SpanDispatcher::apply({SpanKinds::Bold{}, {-3, 4}, {}}, pass);
    SpanDispatcher::applyRaw({SpanKinds::Heading{1}, {3, 9}, {}}, pass);
    EXPECT_EQ(store.runCount(), 1);
}

// The two emojis start at 0 and 9. The first token has 7 characters and takes the body size 14;
// the second has 10 and names its size, 32, which gives a font of 6.4.
TEST_F(RendererFixture, EmojiShrinksToTwiceItsDisplaySize)
{
    TestRenderTarget target;
    target.textValue = QStringLiteral(":smile:\n\n:smile|32:\n\nz");
    target.caretValue = target.textValue.size() - 1;
    // Set before the renderer exists, so the numbers below rest on 14 and not on the pinned size.
    prefs->setBodyFontSize(14);
    WYSIWYGRenderer renderer{*prefs};
    renderer.render(target);
    const StyleStore& store = target.styleStore;
    EXPECT_DOUBLE_EQ(store.value<FontSpec>(0, AttributeKey::font)->pixelSize, 4.0); // 2 x 14 / 7
    EXPECT_DOUBLE_EQ(*store.value<double>(0, AttributeKey::emojiSize), 14.0);
    EXPECT_EQ(*store.value<QString>(0, AttributeKey::emoji), QStringLiteral("\U0001F604"));
    EXPECT_DOUBLE_EQ(store.paragraphStyleAt(0)->lineHeightMultiple, 1.35); // no size: untouched
    EXPECT_NEAR(store.value<FontSpec>(9, AttributeKey::font)->pixelSize, 2 * 32 / 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(*store.value<double>(9, AttributeKey::emojiSize), 32.0);
    // Only an emoji with a size of its own reshapes its paragraph: the minimum height becomes 32
    // and the base multiple 1.35 is gone.
    const ParagraphStyle sized = *store.paragraphStyleAt(9);
    EXPECT_DOUBLE_EQ(sized.minimumLineHeight, 32.0);
    EXPECT_DOUBLE_EQ(sized.lineHeightMultiple, 0.0); // the whole style is replaced
}

// The caret stays at its default 0, inside the table. Offset 35 lies in the body row, which starts
// at 28, so header and body must carry the same count.
TEST_F(RendererFixture, TableCarriesItsColumnCount)
{
    TestRenderTarget target;
    target.textValue = QStringLiteral("| a | b | c |\n|---|---|---|\n| 1 | 2 | 3 |\n\nz");
    WYSIWYGRenderer renderer{*prefs};
    renderer.render(target);
    ASSERT_NE(target.styleStore.value<int>(0, AttributeKey::table), nullptr);
    EXPECT_EQ(*target.styleStore.value<int>(0, AttributeKey::table), 3);
    EXPECT_EQ(*target.styleStore.value<int>(35, AttributeKey::table), 3);
}

} // namespace
