#include "CaretNotation.h"
#include "EditingTestRows.h"

#include "MirelNotesCore/Editing/CodeBlockToggling.h"
#include "MirelNotesCore/Editing/CodeFences.h"

#include <gtest/gtest.h>

namespace {

struct CodeRow {
    const char16_t* before;
    const char16_t* after;
};

class ToggleCodeBlockTest : public testing::TestWithParam<CodeRow> {};

TEST_P(ToggleCodeBlockTest, GivesTheStepOfTheRow)
{
    const CodeRow& row = GetParam();
    const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.before));
    EXPECT_EQ(CaretNotation::afterStep(text, CodeBlockToggling::toggleCodeBlock(text, selection)),
              QString::fromUtf16(row.after));
}

INSTANTIATE_TEST_SUITE_P(WrapTheCaretLine, ToggleCodeBlockTest, testing::Values(
    CodeRow{u"co‸de", u"```\n‸code\n```\n"},
    CodeRow{u"a\nco‸de\nb", u"a\n```\n‸code\n```\nb"},
    CodeRow{u"a\n‸\nb", u"a\n```\n‸\n```\nb"},                 // an empty line: an empty block
    CodeRow{u"‸", u"```\n‸\n```"},
    CodeRow{u"```\nco‸de", u"```\n```\n‸code\n```\n"},         // an unclosed fence is no block
    CodeRow{u"~~~\nco‸de\n~~~", u"~~~\n```\n‸code\n```\n~~~"}, // tildes do not fence
    CodeRow{u"```\nx\n```‸", u"```\nx\n```\n‸```\n```\n"}));   // past the closing line's end

INSTANTIATE_TEST_SUITE_P(Unfence, ToggleCodeBlockTest, testing::Values(
    CodeRow{u"```\nco‸de\n```\n", u"«code»\n"},
    CodeRow{u"x\n```js\na\nb‸\n```\ny", u"x\n«a\nb»\ny"},
    CodeRow{u"```\n‸```\n", u"‸"},                             // a block without content disappears
    CodeRow{u"``‸`\nx\n```", u"«x»\n"},                        // the caret on the opening line
    CodeRow{u"  ```\nco‸de\n  ```", u"«code»\n"},               // indented fences
    CodeRow{u"```\na\n```\nb\n```\nc‸\n```\n", u"```\na\n```\nb\n«c»\n"})); // fences pair from the start

INSTANTIATE_TEST_SUITE_P(WrapTheSelectedLines, ToggleCodeBlockTest, testing::Values(
    CodeRow{u"«a\nb\n»c", u"«```\na\nb\n```»\nc"},
    CodeRow{u"«a\nb»", u"«```\na\nb\n```»"},
    CodeRow{u"x«a\nb»y\nz", u"«```\nxa\nby\n```»\nz"},
    CodeRow{u"a\n«b\nc»\nd\n", u"a\n«```\nb\nc\n```»\nd\n"},
    CodeRow{u"«a\u2028b»\nc", u"«```\na\u2028b\n```»\nc"},     // U+2028 inside the selection
    CodeRow{u"«a»\u2028b", u"«```\na\u2028\n```»b"},           // ... ending a line, but no line feed
    CodeRow{u"«```\na»\n```\n", u"«```\n```\na\n```»\n```\n"}, // the opening fence selected: no split
    CodeRow{u"```\n«a»\nb", u"```\n«```\na\n```»\nb"}));        // inside an unclosed fence

INSTANTIATE_TEST_SUITE_P(Split, ToggleCodeBlockTest, testing::Values(
    CodeRow{u"```js\na\n«b»\nc\n```\n", u"```js\na\n```\n\n```js\nb\n```\n\n```js\nc\n```‸\n"},
    CodeRow{u"```js\n«a»\nb\n```\n", u"```js\na\n```\n\n```js\nb\n```‸\n"},
    CodeRow{u"```js\na\n«b»\n```\n", u"```js\na\n```\n\n```js\nb\n```‸\n"},
    CodeRow{u"```js\n«a\nb»\n```\n", u"```js\na\nb\n```‸\n"},  // the whole content: the same block
    CodeRow{u"x\n  ```py \n«a»\n  ```", u"x\n```py\na\n```‸\n"}, // the fence's indent is not kept
    CodeRow{u"```\na\u2028«b»\n```\n", u"```\na\u2028\n```\n\n```\nb\n```‸\n"},
    CodeRow{u"```\n\n«b»\n```\n", u"```\n\n```\n\n```\nb\n```‸\n"}, // a blank line keeps its block
    CodeRow{u"```\n«a»\n\n```", u"```\na\n```\n\n```\n\n```‸\n"}));

TEST(ToggleCodeBlockTest, WhatIsPlacedWhenTheViewRefuses)
{
    const CodeRow rows[] = {
        {u"a\nco‸de here", u"a\ncode‸ here"},                 // the caret line: moved all the same
        {u"«a\nb»", u"«a\nb»"},                               // the wrapped lines: selected all the same
        {u"```\nco‸de\n```\n", u"```\nco‸de\n```\n"},         // unfence: left alone
        {u"```\n«a»\n```", u"```\na\n```‸"},                  // split: clamped to the text
    };
    for (const CodeRow& row : rows) {
        const auto [text, selection] = CaretNotation::parse(QString::fromUtf16(row.before));
        EXPECT_EQ(CaretNotation::afterRefusal(text, selection, CodeBlockToggling::toggleCodeBlock(text, selection)),
                  QString::fromUtf16(row.after));
    }
}

TEST(ToggleCodeBlockTest, SplittingInsideAHugeBlockWritesOnlyThatBlock)
{
    QString text = QStringLiteral("```\n");
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    text += QStringLiteral("```\nafter\n");
    const qsizetype middle = text.indexOf(QStringLiteral("line 2500\n"));
    const EditStep step = CodeBlockToggling::toggleCodeBlock(text, {middle, 4});
    const QString result = step.applied(text);
    EXPECT_EQ(result.count(QStringLiteral("```\n")), 6);
    EXPECT_TRUE(result.contains(QStringLiteral("line 2499\n```\n\n```\nline 2500\n```\n\n```\nline 2501\n")));
    EXPECT_TRUE(result.endsWith(QStringLiteral("line 4999\n```\nafter\n")));
}

struct FenceRow {
    const char16_t* text;
    qsizetype position;
    std::optional<TextRange> block;
};

class EnclosingCodeFenceTest : public testing::TestWithParam<FenceRow> {};

TEST_P(EnclosingCodeFenceTest, FindsTheClosedBlockAroundThePosition)
{
    const FenceRow& row = GetParam();
    const std::optional<TextRange> block = CodeFences::enclosingCodeFence(QString::fromUtf16(row.text), row.position);
    ASSERT_EQ(block.has_value(), row.block.has_value());
    if (block) {
        EXPECT_EQ(*block, *row.block);
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, EnclosingCodeFenceTest, testing::Values(
    FenceRow{u"```\na\n```\nb", 0, TextRange{0, 10}},
    FenceRow{u"```\na\n```\nb", 9, TextRange{0, 10}},       // on the closing line's break
    FenceRow{u"```\na\n```\nb", 10, std::nullopt},
    FenceRow{u"x\n```\na\n```", 1, std::nullopt},           // before the opening line
    FenceRow{u"x\n```\na\n```", 11, std::nullopt},          // the text's end, past the last line
    FenceRow{u"```\na\n```\nb\n```\nc\n```", 11, std::nullopt}, // between two blocks
    FenceRow{u"```\na\n```\nb\n```\nc\n```", 17, TextRange{12, 21}},
    FenceRow{u"```\na\n```\nb\n```\nc", 17, std::nullopt},  // the second never closes
    FenceRow{u"\t```rust\na\n ```\n", 10, TextRange{0, 16}},
    FenceRow{u"```\u0301\na\n```\n```\n", 8, TextRange{7, 15}}, // a backtick carrying a mark: no fence
    FenceRow{u"```\u2028a\u2028```", 4, TextRange{0, 9}},    // U+2028 ends these lines
    FenceRow{u"", 0, std::nullopt}));

TEST(CodeFencesTest, FenceLinesAndTheClosingLine)
{
    EXPECT_TRUE(CodeFences::isFenceLine(u"```"));
    EXPECT_TRUE(CodeFences::isFenceLine(u"   ```swift  \n"));
    EXPECT_TRUE(CodeFences::isFenceLine(u"````"));
    EXPECT_FALSE(CodeFences::isFenceLine(u"``"));
    EXPECT_FALSE(CodeFences::isFenceLine(u"~~~"));
    EXPECT_FALSE(CodeFences::isFenceLine(u"a ```"));
    const QString text = QStringLiteral("```\na\n```\nb\n```\n");
    EXPECT_EQ(CodeFences::closingFenceLine(text, 4, 10), (TextRange{6, 10}));
    EXPECT_EQ(CodeFences::closingFenceLine(text, 4, 6), (TextRange{6, 6}));   // none before the end
    EXPECT_EQ(CodeFences::closingFenceLine(text, 10, 99), (TextRange{12, 16}));
}

TEST(CodeFencesTest, ThousandsOfFencesPairUpFromTheStart)
{
    QString text;
    for (int i = 0; i < 5001; ++i)
        text += QStringLiteral("```\nx\n"); // 2,500 closed blocks, then one left open
    const qsizetype lastClosed = 4998 * 6;      // the opening line of block 2,500
    EXPECT_EQ(CodeFences::enclosingCodeFence(text, lastClosed + 4).value_or(TextRange{}), (TextRange{lastClosed, lastClosed + 10}));
    EXPECT_FALSE(CodeFences::enclosingCodeFence(text, lastClosed + 10)); // between blocks
    EXPECT_FALSE(CodeFences::enclosingCodeFence(text, text.size() - 1)); // in the one left open
    const EditStep unfenced = CodeBlockToggling::toggleCodeBlock(text, TextSelection::caret(lastClosed + 4));
    EXPECT_EQ(unfenced.applied(text).size(), text.size() - 8);
}

} // namespace
