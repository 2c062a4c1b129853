/*
 * Checks how fenced code blocks are styled and split into lines. Rendered notes are read back at
 * fixed offsets for fonts, colours, backgrounds and paragraph styles, while styleSpan() hands
 * applyCodeBlock a span made by hand. The line functions classify and splitLines are tested on
 * plain strings. Tests that depend on a setting write it to prefs before they call render(), as
 * the style is worked out there. The last suite pins which stored line heights are replaced or
 * limited.
 */
#include "StylerFixture.h"

#include "MirelNotes/Renderer/CodeBlockCache.h"
#include "MirelNotes/Renderer/CodeBlockStyler.h"

#include <limits>

namespace {

class CodeBlockStylerTest : public StylerFixture {
protected:
    bool isCodeText(qsizetype at) const
    {
        return font(at) && *font(at) == palette().codeFont() && !target->styleStore.isHidden(at);
    }
    bool hasBackground(qsizetype at) const
    {
        return target->styleStore.attribute(at, AttributeKey::codeBlockBg) != nullptr;
    }
    const QString* language(qsizetype at) const
    {
        return target->styleStore.value<QString>(at, AttributeKey::codeBlockLang);
    }
    PaletteColor syntax(SyntaxTokenKind kind) const { return RenderPalette::syntaxColor(kind, palette()); }
    // An unfocused fence is clear but not hidden: it keeps the code font, so its line still takes
    // up room.
    bool isInvisibleFence(qsizetype at) const { return isCodeText(at) && isClear(at); }

    // Styles a hand-made code-block span over the whole text (the tokenizer
    // never makes some of these: CR LF lines, a block running to the end).
    StyleStore styleSpan(const QString& text, std::optional<QString> lang, qsizetype caret,
                         CodeBlockCache* cache = nullptr)
    {
        const RenderPalette colors = palette();
        StyleStore store(text, TextAttributes()
                                   .set(AttributeKey::font, colors.baseFont())
                                   .set(AttributeKey::foreground, colors.themeColors().foreground)
                                   .set(AttributeKey::paragraphStyle, baseParagraph()));
        // A negative caret means the block has no focus: the focused range becomes the empty one
        // at the end of the text, and the caret passed on is raised to 0. From 0 up, the range
        // covers the one character at the caret.
        const TextRange focused = caret < 0 ? TextRange{text.size(), text.size()} : TextRange{caret, caret + 1};
        const RenderPass pass{store, text, text.size(), std::max<qsizetype>(caret, 0), focused, RenderTier::full,
                              1.0, 600, colors, cache};
        CodeBlockStyler::applyCodeBlock({SpanKinds::CodeBlock{lang}, {0, text.size()}, {}}, lang, pass);
        return store;
    }
};

TEST_F(CodeBlockStylerTest, UnfocusedBlockHidesFencesAndShowsTheHeader)
{
    prefs->setCodeBlockShowLangHeader(true);
    const QString text = QStringLiteral("```swift\nlet x = 1\n```\n\nz");
    render(text, text.size() - 1);
    EXPECT_TRUE(isInvisibleFence(0));
    EXPECT_TRUE(isInvisibleFence(19));
    ASSERT_NE(language(0), nullptr);
    EXPECT_EQ(*language(0), QStringLiteral("swift"));
    // The opening fence line becomes the header, fixed at a height of 22 by an equal minimum and
    // maximum. The closing fence at 19 is invisible too, but gets neither this height nor a
    // language.
    EXPECT_EQ(paragraph(0).minimumLineHeight, 22);
    EXPECT_EQ(paragraph(0).maximumLineHeight, 22);
    EXPECT_EQ(paragraph(19), baseParagraph()); // the closing fence keeps its style
    EXPECT_EQ(language(19), nullptr);
    EXPECT_TRUE(isCodeText(9));
    EXPECT_TRUE(hasBackground(9));
    EXPECT_TRUE(hasBackground(18)); // the code line's break
    EXPECT_FALSE(hasBackground(0));
    EXPECT_TRUE(hasColor(9, syntax(SyntaxTokenKind::keyword))); // "let"
    EXPECT_TRUE(hasColor(17, syntax(SyntaxTokenKind::number)));
    EXPECT_DOUBLE_EQ(paragraph(9).lineHeightMultiple, prefs->codeBlockLineHeight());
}

TEST_F(CodeBlockStylerTest, FocusedBlockDimsFencesWithoutAHeader)
{
    prefs->setCodeBlockShowLangHeader(true);
    const QString text = QStringLiteral("```swift\nlet x = 1\n```\n\nz");
    render(text, 10);
    EXPECT_TRUE(hasColor(0, palette().cDim()));
    EXPECT_TRUE(hasColor(21, palette().cDim()));
    EXPECT_TRUE(isCodeText(0));
    EXPECT_EQ(language(0), nullptr);
    EXPECT_EQ(paragraph(0), baseParagraph());
}

TEST_F(CodeBlockStylerTest, HeaderOffNoLanguageAndUnknownLanguage)
{
    prefs->setCodeBlockShowLangHeader(false);
    render(QStringLiteral("```swift\nlet x\n```\n\nz"), 21);
    EXPECT_EQ(language(0), nullptr);
    EXPECT_EQ(paragraph(0), baseParagraph());

    prefs->setCodeBlockShowLangHeader(true);
    render(QStringLiteral("```\nlet x\n```\n\nz"), 17);
    EXPECT_EQ(language(0), nullptr);
    EXPECT_TRUE(hasColor(4, palette().cFenceCode()));
    EXPECT_TRUE(hasBackground(4));

    render(QStringLiteral("```madeup\nlet x\n```\n\nz"), 23);
    ASSERT_NE(language(0), nullptr);
    EXPECT_EQ(*language(0), QStringLiteral("madeup"));
    EXPECT_TRUE(hasColor(10, palette().cFenceCode())); // not coloured
    EXPECT_TRUE(hasBackground(10));
}

TEST_F(CodeBlockStylerTest, IndentedFencesAreStyledAndColouredPerLine)
{
    // Token offsets count from the line's real start: the code line begins at 8, its two spaces
    // are kept, and "var" is coloured from 10. Offset 22 lies in the three spaces before the
    // closing fence, which are styled as part of the fence.
    const QString text = QStringLiteral("  ```js\n  var a = 1;\n   ```\n\nz");
    render(text, text.size() - 1);
    EXPECT_TRUE(isInvisibleFence(0));
    EXPECT_TRUE(isInvisibleFence(22));
    EXPECT_TRUE(isCodeText(8));
    EXPECT_TRUE(hasBackground(8));
    EXPECT_TRUE(hasColor(10, syntax(SyntaxTokenKind::keyword))); // "var" as it stands
    EXPECT_TRUE(hasColor(18, syntax(SyntaxTokenKind::number)));
}

TEST_F(CodeBlockStylerTest, CrLfLinesAndEmptyCodeLines)
{
    // "var a" is 7 to 11 with its break at 12 and 13. The empty line is only its break, 14 and 15.
    // The comment runs from 16 to 25 with a break at 20 and 21, and the closing fence starts at
    // 28.
    const QString text = QStringLiteral("```js\r\nvar a\r\n\r\n/* x\r\ny */\r\n```\r\n");
    const StyleStore store = styleSpan(text, QStringLiteral("js"), -1);
    // "var a": the break is outside the text range and inside the full range.
    EXPECT_EQ(*store.value<FontSpec>(7, AttributeKey::font), palette().codeFont());
    EXPECT_NE(*store.value<FontSpec>(12, AttributeKey::font), palette().codeFont());
    EXPECT_NE(store.attribute(12, AttributeKey::codeBlockBg), nullptr);
    EXPECT_NE(store.attribute(13, AttributeKey::codeBlockBg), nullptr);
    // The empty line is marked through its break.
    EXPECT_NE(store.attribute(14, AttributeKey::codeBlockBg), nullptr);
    EXPECT_NE(store.attribute(15, AttributeKey::codeBlockBg), nullptr);
    // A comment over two lines colours both lines and not the break between.
    const PaletteColor comment = RenderPalette::syntaxColor(SyntaxTokenKind::comment, palette());
    EXPECT_EQ(*store.value<PaletteColor>(16, AttributeKey::foreground), comment);
    EXPECT_EQ(*store.value<PaletteColor>(19, AttributeKey::foreground), comment);
    EXPECT_NE(*store.value<PaletteColor>(20, AttributeKey::foreground), comment);
    EXPECT_EQ(*store.value<PaletteColor>(22, AttributeKey::foreground), comment);
    EXPECT_EQ(*store.value<PaletteColor>(25, AttributeKey::foreground), comment);
    EXPECT_NE(*store.value<PaletteColor>(28, AttributeKey::foreground), comment); // the fence
}

TEST_F(CodeBlockStylerTest, AnUnclosedBlockStylesEveryLineAfterItsFence)
{
    const QString text = QStringLiteral("```py\nx = 1\n\ny = 2");
    const StyleStore store = styleSpan(text, QStringLiteral("py"), -1);
    for (const qsizetype at : {6, 10, 12, 13, 17})
        EXPECT_NE(store.attribute(at, AttributeKey::codeBlockBg), nullptr) << at;
    EXPECT_EQ(store.attribute(0, AttributeKey::codeBlockBg), nullptr);
}

TEST(CodeBlockLines, ClassifiedWithTheTokenizersFenceTests)
{
    // Gives the number of fence lines and of code lines. Lines after the closing fence are in
    // neither, and a block whose first line is no fence gives 0 and 0.
    const auto classify = [](const char16_t* raw) {
        const QString text = QString::fromUtf16(raw);
        const CodeBlockStyler::BlockLines lines = CodeBlockStyler::classify({0, text.size()}, text);
        return std::pair{lines.fences.size(), lines.code.size()};
    };
    EXPECT_EQ(classify(u"```\na\nb\n```\n"), std::pair(size_t(2), size_t(2)));
    EXPECT_EQ(classify(u"   ~~~~\na\n~~~\n~~~~\n"), std::pair(size_t(2), size_t(2))); // a shorter run does not close
    EXPECT_EQ(classify(u"```\n````\n"), std::pair(size_t(2), size_t(0)));
    // A run of the other fence character does not close the block, so it counts as code. The break
    // at the end adds no empty code line, or the second number would be 2.
    EXPECT_EQ(classify(u"```\n~~~\n"), std::pair(size_t(1), size_t(1)));
    EXPECT_EQ(classify(u"    ```\ncode\n"), std::pair(size_t(0), size_t(0))); // four spaces: no fence
    EXPECT_EQ(classify(u"```\n```\nafter\n"), std::pair(size_t(2), size_t(0)));
    EXPECT_EQ(classify(u"```\ncode"), std::pair(size_t(1), size_t(1)));
}

TEST(CodeBlockLines, SplitAtLfCrAndCrLf)
{
    // Unlike in BlockquoteStyler::linesOf, a lone carriage return ends a line here. For "b" the
    // text is {2, 3} and the full range {2, 5}, which takes in both characters of the break. The
    // last line has no break, so its full range stops at the end of the text, 8.
    const QString text = QStringLiteral("a\nb\r\nc\rd");
    const std::vector<CodeBlockStyler::CodeLine> lines = CodeBlockStyler::splitLines({0, text.size()}, text);
    ASSERT_EQ(lines.size(), size_t(4));
    EXPECT_EQ(lines[1].text, (TextRange{2, 3}));
    EXPECT_EQ(lines[1].full, (TextRange{2, 5}));
    EXPECT_EQ(lines[2].full, (TextRange{5, 7}));
    EXPECT_EQ(lines[3].full, (TextRange{7, 8}));
}

struct WrapCase {
    bool softWrap;
    qint64 maxWidth;
    double lineHeight;
};

class CodeWrapTest : public CodeBlockStylerTest, public testing::WithParamInterface<WrapCase> {};

TEST_P(CodeWrapTest, SettingsShapeTheCodeLines)
{
    const WrapCase& c = GetParam();
    prefs->setCodeBlockSoftWrap(c.softWrap);
    prefs->setCodeBlockMaxWidth(c.maxWidth);
    prefs->setCodeBlockLineHeight(c.lineHeight);
    render(QStringLiteral("```\nsome code\n```\n\nz"), 20);
    const ParagraphStyle style = paragraph(4);
    EXPECT_DOUBLE_EQ(style.lineHeightMultiple, c.lineHeight);
    EXPECT_EQ(style.clipsLines, !c.softWrap);
    // A width limit counts only while wrapping: 80 gives a tail indent of 80 code character
    // widths. Zero or a negative width means no limit, and without wrapping the lines are clipped
    // and the width is ignored, so 0 is expected.
    const double tail = c.softWrap && c.maxWidth > 0 ? palette().codeCharWidth() * double(c.maxWidth) : 0;
    EXPECT_DOUBLE_EQ(style.tailIndent, tail);
    EXPECT_EQ(paragraph(0), baseParagraph()); // fence lines keep theirs
}

INSTANTIATE_TEST_SUITE_P(Settings, CodeWrapTest, testing::Values(
    WrapCase{true, 80, 1.2}, WrapCase{true, 0, 1.5}, WrapCase{true, -3, 1.0}, WrapCase{false, 80, 1.2}));

TEST_F(CodeBlockStylerTest, LongNotesAreNotColoured)
{
    QString text = QStringLiteral("```swift\nlet x = 1\n```\n");
    // 6000 short lines add 30000 characters, enough to bring the renderer to the tier without
    // syntax colours. The block keeps its background and plain code colour there.
    text += QStringLiteral("line\n").repeated(6000);
    render(text, text.size() - 1);
    EXPECT_EQ(renderer->currentTier(), RenderTier::codeColourOff);
    EXPECT_TRUE(hasColor(9, palette().cFenceCode()));
    EXPECT_TRUE(hasBackground(9));
}

TEST_F(CodeBlockStylerTest, OneCodeUnderTwoLanguagesGetsEachLanguagesColours)
{
    const QString text = QStringLiteral("```js\nvar x\n```\n\n```python\nvar x\n```\n\nz");
    render(text, text.size() - 1);
    EXPECT_TRUE(hasColor(6, syntax(SyntaxTokenKind::keyword)));
    // Offset 28 is the "a" of the second "var", which starts at 27. The same code has no keyword
    // in Python, so the two languages must not share tokens.
    EXPECT_FALSE(hasColor(28, syntax(SyntaxTokenKind::keyword)));
    EXPECT_EQ(renderer->codeBlockCache().size(), 2);
}

TEST_F(CodeBlockStylerTest, FenceLanguagesOfAnyTextAreOnlyLookedUp)
{
    for (const QString& lang : {QStringLiteral("$(rm -rf /)"), QString(5000, u'x'), QStringLiteral("js; drop"),
                                QStringLiteral("\U0001F600")}) {
        const QString text = QStringLiteral("```") + lang + QStringLiteral("\nvar a\n```\n\nz");
        const StyleStore& store = render(text, text.size() - 1);
        EXPECT_EQ(store.length(), text.size());
        // The code starts after three backticks, the language and a break, hence size plus 4. Size
        // counts UTF-16 units, so the emoji adds 2 and its code starts at 6.
        EXPECT_TRUE(hasBackground(lang.size() + 4));
    }
}

} // namespace

namespace {

struct StoredLineHeightCase {
    double stored;
    double laidOut;
};

class CodeLineHeightTest : public CodeBlockStylerTest, public testing::WithParamInterface<StoredLineHeightCase> {};

// The setting keeps any number typed; the layout gets one it can draw with.
TEST_P(CodeLineHeightTest, StoredLineHeightsReachTheLayoutUsable)
{
    const StoredLineHeightCase& c = GetParam();
    prefs->setCodeBlockLineHeight(c.stored);
    render(QStringLiteral("```\nsome code\n```\n\nz"), 20);
    EXPECT_DOUBLE_EQ(paragraph(4).lineHeightMultiple, c.laidOut);
}

INSTANTIATE_TEST_SUITE_P(
    StoredValues, CodeLineHeightTest,
    testing::Values(StoredLineHeightCase{1.1, 1.1}, StoredLineHeightCase{0.9, 0.9}, StoredLineHeightCase{7.5, 7.5},
                    StoredLineHeightCase{0, 1.1}, StoredLineHeightCase{-2, 1.1},
                    StoredLineHeightCase{std::numeric_limits<double>::infinity(), 1.1},
                    StoredLineHeightCase{-std::numeric_limits<double>::infinity(), 1.1},
                    StoredLineHeightCase{std::numeric_limits<double>::quiet_NaN(), 1.1},
                    StoredLineHeightCase{1e308, 10}, StoredLineHeightCase{4.9e-324, 0.25},
                    StoredLineHeightCase{0.1, 0.25}));

} // namespace
