#include "FrontMatterTestValues.h"
#include "MirelNotesCore/Markdown/FrontMatterParser.h"

#include <gtest/gtest.h>

namespace {

using FrontMatterParser::extract;
using namespace FrontMatterTest;

struct BlockCase {
    const char* name;
    const char* text;
    std::optional<FrontMatter> expected;
};

void checkBlocks(const std::vector<BlockCase>& cases)
{
    for (const BlockCase& c : cases) {
        const std::optional<FrontMatter> actual = extract(QString::fromUtf8(c.text));
        ASSERT_EQ(actual.has_value(), c.expected.has_value()) << c.name;
        if (actual) {
            EXPECT_TRUE(actual->isSame(*c.expected))
                << c.name << ": " << FrontMatterValue::fromDict(*actual).asString().toStdString();
        }
    }
}

TEST(FrontMatterParser, TheBlock)
{
    checkBlocks({
        {"plain", "---\ntitle: Note\n---\nbody: not read\n", dict({{"title", str("Note")}})},
        {"trimmed opener", " \t--- \ntitle: Note\n---", dict({{"title", str("Note")}})},
        {"dots close", "---\na: 1\n...\nb: 2", dict({{"a", integer(1)}})},
        {"dots do not open", "...\na: 1\n...", std::nullopt},
        {"first closer wins", "---\na: 1\n---\nb: 2\n---", dict({{"a", integer(1)}})},
        {"no content lines", "---\n---\na: 1\n---", std::nullopt},
        {"blank content line", "---\n\n---", FrontMatter()},
        {"board block", "---\n\nkanban-plugin: board\n\n---\n\n## Todo", dict({{"kanban-plugin", str("board")}})},
        {"never closed", "---\na: 1\n", std::nullopt},
        {"opener only", "---", std::nullopt},
        {"blank first line", "\n---\na: 1\n---", std::nullopt},
        {"carriage returns", "---\r\na: 1\r\n---\r\n", std::nullopt},
        {"carriage return stays in the line", "---\na: 1\r\n---", dict({{"a", str("1\r")}})},
        {"closer with a mark is no closer", "---\na: 1\n---\u0301\n---", dict({{"a", integer(1)}})},
        {"empty text", "", std::nullopt},
        // Only spaces and tabs are trimmed: other space separators are content.
        {"no-break space after the opener", "---\u00A0\na: 1\n---", std::nullopt},
        {"no-break space after the closer", "---\na: 1\n---\u2003\nb: 2\n...", dict({{"a", integer(1)}, {"b", integer(2)}})},
        {"no-break spaces kept in keys and values", "---\n\u00A0k\u00A0: \u00A0v\u00A0 \n---",
         dict({{"\u00A0k\u00A0", str("\u00A0v\u00A0")}})},
        {"a line of no-break spaces is not blank", "---\nm:\n\u00A0\n  a: 1\n---",
         dict({{"m", FrontMatterValue()}, {"a", integer(1)}})},
    });
}

// blockEnd answers with the same fence test as extract, and says where the
// text after the block starts.
TEST(FrontMatterParser, BlockEnd)
{
    const std::vector<std::pair<const char*, std::optional<qsizetype>>> rows{
        {"---\na: 1\n---\nbody", 13},
        {"---\na: 1\n...\nbody", 13},
        {"---\na: 1\n---", 12},          // the fence is the last line: the text's end
        {"---\na: 1\n---\n", 13},
        {" --- \na: 1\n --- \nx", 17},
        {"---\n---\nbody", std::nullopt}, // no content: extract gives none too
        {"---\na: 1\n", std::nullopt},
        {"x\n---\na: 1\n---", std::nullopt},
    };
    for (const auto& [text, expected] : rows) {
        const QString note = QString::fromUtf8(text);
        EXPECT_EQ(FrontMatterParser::blockEnd(note), expected) << text;
        EXPECT_EQ(FrontMatterParser::extract(note).has_value(), expected.has_value()) << text;
        // Both at once, from one look at the block.
        const std::optional<FrontMatterParser::Block> block = FrontMatterParser::extractBlock(note);
        ASSERT_EQ(block.has_value(), expected.has_value()) << text;
        if (block) {
            EXPECT_EQ(block->end, *expected) << text;
            EXPECT_EQ(block->frontMatter, *FrontMatterParser::extract(note)) << text;
            EXPECT_FALSE(block->frontMatter.isEmpty()) << text;
        }
    }
}

TEST(FrontMatterParser, FindColon)
{
    struct Case {
        const char* line;
        std::optional<qsizetype> colon;
    };
    const std::vector<Case> cases{
        {"key: value", 3},
        {"key:", 3},
        {"url: https://example.org:8080/x", 3},
        {"time:12:30", std::nullopt},
        {"key:\tvalue", std::nullopt},
        {"key:\tvalue: x", 10},
        {"'a: b': c", 6},
        {"\"a: b\": c", 6},
        {"\"it's: x\": y", 9},
        {"'say \"x: \"': y", 11},
        {"'open: x", std::nullopt},
        {"  nested: 1", 8},
        {"no colon here", std::nullopt},
        {"é: 1", 1},
        {"e\u0301: 1", 2},
        {":\u0301 x: 1", 4},
        {"a:\u00A0b", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrontMatterParser::findColon(QString::fromUtf8(c.line)), c.colon) << c.line;
}

TEST(FrontMatterParser, LeadingSpaces)
{
    struct Case {
        const char* line;
        int columns;
    };
    const std::vector<Case> cases{
        {"a", 0}, {"  a", 2}, {"\ta", 2}, {" \t a", 4}, {"    ", 4}, {"\u00A0a", 0}, {" \u0301a", 0}, {"  \u0301a", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrontMatterParser::leadingSpaces(QString::fromUtf8(c.line)), c.columns) << c.line;
}

TEST(FrontMatterParser, KeyLines)
{
    checkBlocks({
        {"comments and blank lines", "---\n# a: 1\n  # b: 2\n\n   \nc: 3\n---", dict({{"c", integer(3)}})},
        {"lines without a key colon", "---\njust text\nk:v\nc: 3\n---", dict({{"c", integer(3)}})},
        {"last value wins", "---\na: 1\na: 2\n---", dict({{"a", integer(2)}})},
        {"key trimmed", "---\n  a \t: 1\n---", dict({{"a", integer(1)}})},
        {"quotes stay in keys", "---\n'a: b': 1\n---", dict({{"'a: b'", integer(1)}})},
        {"outer dash line", "---\n- a: 1\n---", dict({{"- a", integer(1)}})},
        {"composed and decomposed keys are one key", "---\né: 1\ne\u0301: 2\n---", dict({{"é", integer(2)}})},
    });
    const std::optional<FrontMatter> unified = extract(QString::fromUtf8("---\ne\u0301: 1\né: 2\n---"));
    ASSERT_TRUE(unified.has_value());
    EXPECT_EQ(unified->keys(), QStringList{QString::fromUtf8("e\u0301")}); // the first spelling is kept
}

TEST(FrontMatterParser, Nesting)
{
    checkBlocks({
        {"map by two", "---\nm:\n  a: 1\n  b: 2\nc: 3\n---", dict({{"m", map({{"a", integer(1)}, {"b", integer(2)}})}, {"c", integer(3)}})},
        {"tabs count two", "---\nm:\n\ta: 1\n\t\tb: x\n---", dict({{"m", map({{"a", integer(1)}, {"b", str("x")}})}})},
        {"tab keys as space keys", "---\nm:\n\tk:\n\t\tx: 1\n---", dict({{"m", map({{"k", map({{"x", integer(1)}})}})}})},
        {"one column is not nested", "---\nm:\n a: 1\n---", dict({{"m", FrontMatterValue()}, {"a", integer(1)}})},
        {"blank lines inside", "---\nm:\n\n  a: 1\n\n  b: 2\n---", dict({{"m", map({{"a", integer(1)}, {"b", integer(2)}})}})},
        {"a marked space is blank too", "---\nm:\n  \u0301\n  a: 1\n---", dict({{"m", map({{"a", integer(1)}})}})},
        {"nothing nested", "---\nm:\nn: 1\n---", dict({{"m", FrontMatterValue()}, {"n", integer(1)}})},
        {"three levels", "---\na:\n  b:\n    c: 1\n  d: 2\n---",
         dict({{"a", map({{"b", map({{"c", integer(1)}})}, {"d", integer(2)}})}})},
        {"deeper indentation trimmed", "---\nm:\n    a: 1\n    b: 2\n---", dict({{"m", map({{"a", integer(1)}, {"b", integer(2)}})}})},
    });
}

// Block scalars are read as their text: "|" keeps line breaks, ">" folds
// them, "-" strips the final ones, "+" keeps them all, a digit sets the
// indentation; the lines end at the first one indented no further than the key.
TEST(FrontMatterParser, BlockScalars)
{
    checkBlocks({
        {"literal", "---\nd: |\n  one\n  two: x\nk: 1\n---", dict({{"d", str("one\ntwo: x\n")}, {"k", integer(1)}})},
        {"literal, deeper lines kept", "---\nd: |\n  one\n    two\n---", dict({{"d", str("one\n  two\n")}})},
        {"literal, strip", "---\nd: |-\n  one\n\n---", dict({{"d", str("one")}})},
        {"literal, keep", "---\nd: |+\n  one\n\n\nk: 1\n---", dict({{"d", str("one\n\n\n")}, {"k", integer(1)}})},
        {"folded", "---\nd: >\n  one\n  two\n\n  three\n---", dict({{"d", str("one two\nthree\n")}})},
        {"folded, more indented kept", "---\nd: >-\n  one\n    code\n  two\n---", dict({{"d", str("one\n  code\ntwo")}})},
        {"indentation indicator", "---\nd: |2\n    four\n  two\n---", dict({{"d", str("  four\ntwo\n")}})},
        {"indicators in either order", "---\nd: >+1\n a\nb: |-2\n  c\n---", dict({{"d", str("a\n")}, {"b", str("c")}})},
        {"a comment after the header", "---\nd: | # note\n  one\n---", dict({{"d", str("one\n")}})},
        {"no content", "---\nd: |\nk: 1\n---", dict({{"d", str("")}, {"k", integer(1)}})},
        {"nested", "---\nm:\n  d: >\n    a\n    b\n---", dict({{"m", FrontMatterValue::fromDict(dict({{"d", str("a b\n")}}))}})},
        {"not a header", "---\nd: |x\nk: a | b\n---", dict({{"d", str("|x")}, {"k", str("a | b")}})},
    });
}

TEST(FrontMatterParser, BlockArrays)
{
    checkBlocks({
        {"items", "---\nt:\n  - a\n  - 2\n---", dict({{"t", array({str("a"), integer(2)})}})},
        {"items at the key's indentation", "---\nt:\n- a\n- b\n---", dict({{"t", FrontMatterValue()}})},
        {"dash alone is no item", "---\nt:\n  - a\n  -\n  - b\n---", dict({{"t", array({str("a"), str("b")})}})},
        {"other lines skipped", "---\nt:\n  - a\n  text\n  - b\n---", dict({{"t", array({str("a"), str("b")})}})},
        {"continuation without a key is dropped", "---\nt:\n  - a\n    more\n  - b\n---",
         dict({{"t", array({str("a"), str("b")})}})},
        {"map item", "---\nt:\n  - a: 1\n    b: 2\n  - c\n---",
         dict({{"t", array({map({{"a", integer(1)}, {"b", integer(2)}}), str("c")})}})},
        {"key line item alone is a string", "---\nt:\n  - a: 1\n---", dict({{"t", array({str("a: 1")})}})},
        {"comment item opens a map", "---\nt:\n  - #\n    a: 1\n---", dict({{"t", array({map({{"a", integer(1)}})})}})},
        {"map item with nested lines", "---\nt:\n  - a: 1\n    m:\n      x: 1\n---",
         dict({{"t", array({map({{"a", integer(1)}, {"m", map({{"x", integer(1)}})}})})}})},
        {"flow items", "---\nt:\n  - [1, 2]\n  - {}\n---", dict({{"t", array({array({integer(1), integer(2)}), map({})})}})},
        {"blank lines between items", "---\nt:\n  - a\n\n  - b\n---", dict({{"t", array({str("a"), str("b")})}})},
    });
    EXPECT_TRUE(FrontMatterParser::parseBlockArray({"- x", "  - y", "- z"}, 7)
                    .isSame(array({str("x"), str("z")})));
}

// Thousands of nesting levels: the depth stops at the limit and the rest
// stays text, with no deep recursion.
TEST(FrontMatterParser, DeepBlocksStopAtTheLimit)
{
    const int levels = 3000;
    QString text = QStringLiteral("---\n");
    for (int level = 0; level < levels; ++level)
        text += QString(level * 2, u' ') + QStringLiteral("k:\n");
    text += QString(levels * 2, u' ') + QStringLiteral("x: 1\n---");
    const std::optional<FrontMatter> read = extract(text);
    ASSERT_TRUE(read.has_value());
    FrontMatterValue value = *read->value(QStringLiteral("k"));
    int depth = 0;
    while (const std::optional<FrontMatter> nested = value.dictValue()) {
        value = *nested->value(QStringLiteral("k"));
        ++depth;
    }
    EXPECT_EQ(depth, FrontMatterParser::maxDepth);
    ASSERT_TRUE(value.stringValue().has_value());
    EXPECT_TRUE(value.stringValue()->startsWith(QLatin1String("k:\n  k:\n")));
}

TEST(FrontMatterParser, DeepArrayItemsStopAtTheLimit)
{
    QString text = QStringLiteral("---\nt:\n");
    for (int level = 0; level < 500; ++level)
        text += QString(2 + level * 4, u' ') + QStringLiteral("- k:\n") + QString(4 + level * 4, u' ')
            + QStringLiteral("m: 1\n");
    const std::optional<FrontMatter> read = extract(text + QStringLiteral("---"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->value(QStringLiteral("t"))->kind(), FrontMatterValue::Kind::array);
}

} // namespace
