#include "MirelNotesCore/Markdown/BlockTokenizer.h"

#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include "BlockChecks.h"
#include "BlockCorpus.h"
#include "SpanChecks.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <thread>

using namespace MarkdownTokenizer;

namespace {

struct Case {
    QString text;
    QString spans; // SpanChecks::describe of the expected spans
};

void expectTokens(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(SpanChecks::describe(tokenize(c.text)).toStdString(), c.spans.toStdString()) << c.text.toStdString();
}

TEST(BlockTokenizer, TestOrderDecidesBetweenCompetingConstructs)
{
    expectTokens({
        // A definition line yields nothing, but its label resolves.
        {"[a]: /u\ntext [a]", "plain 8..16 {link \"/u\" 13..16}"},
        // A fence hides a heading; an ATX heading beats a setext underline.
        {"```js\n# x\n```\nafter", "codeBlock \"js\" 0..14; plain 14..19"},
        {"# A\n===", "heading 1 0..3; plain 4..7"},
        // An underline beats a rule, a table and a blockquote; not a list item.
        {"a\n---", "heading 2 0..5"},
        {"a|b\n---", "heading 2 0..7"},
        {"> a\n===", "heading 1 0..7"},
        {"- a\n---", "listItem bullet 0 0..3; horizontalRule 4..7"},
        // A rule beats a list item; an HTML line beats a paragraph.
        {"- - -", "horizontalRule 0..5"},
        {"<div>x</div>\nb", "plain 0..12; plain 13..14"},
        {"<span>x", "plain 0..7"},
        // A table beats a blockquote only when the separator is a separator.
        {"> a|b\n> -|-", "blockquote 0..11"},
        // Four spaces beat a blockquote, but not a list item or a checkbox.
        {"    > x", "codeBlock - 0..7"},
        {"    - x", "listItem bullet 2 0..7"},
        {"    [x] done", "plain 0..12 {checkbox checked 4..7}"},
        {"\t- x", "codeBlock - 0..4"},
        // Blank lines yield nothing, also when indented by four or more.
        {"\n\n  \n\t", ""},
        {"    \n    a", "codeBlock - 5..10"},
    });
}

TEST(BlockTokenizer, FencedCode)
{
    expectTokens({
        {"```\n# h\ntext", "codeBlock - 0..4; heading 1 4..7; plain 8..12"},
        {"````\n```\nx", "codeBlock - 0..5; codeBlock - 5..9; plain 9..10"},
        {"~~~ a b\n```\n~~~", "codeBlock \"a b\" 0..15"},
        {"```\ncode\n```", "codeBlock - 0..12"},
        // After the first fence finds no closer, later fences still find theirs.
        {"```` x\n``` y\n```\nz", "codeBlock \"x\" 0..7; codeBlock \"y\" 7..17; plain 17..18"},
        {"~~~ x\n``` y\n~~~\n```", "codeBlock \"x\" 0..16; codeBlock - 16..19"},
        {"```` x\n```\n```` y", "codeBlock \"x\" 0..7; codeBlock - 7..11; codeBlock \"y\" 11..17"},
        {"```` x\n```\n``` y\n````", "codeBlock \"x\" 0..21"},
    });
}

TEST(BlockTokenizer, Headings)
{
    expectTokens({
        {"# Title *em*\ntext", "heading 1 0..12 {italic 8..12}; plain 13..17"},
        {"Title\n===\nnext", "heading 1 0..10; plain 10..14"},
        {"**T**\n--", "heading 2 0..8 {bold 0..5}"},
        {"# a\r\n# b", "heading 1 0..8"},
    });
}

TEST(BlockTokenizer, Tables)
{
    expectTokens({
        {"| A | B |\n|:--|--:|\n| 1 | 2 | 3 |",
         "table 0..33 {tableRow header 0..9 {tableCell left 1..4; tableCell right 5..8}; "
         "tableRow body 20..33 {tableCell left 21..24; tableCell right 25..28; tableCell none 29..32}}"},
        {"a|b\n-|-\nc|d\n\ne",
         "table 0..12 {tableRow header 0..3 {tableCell none 0..1; tableCell none 2..3}; "
         "tableRow body 8..11 {tableCell none 8..9; tableCell none 10..11}}; plain 13..14"},
        {"a|b\n-|-\n-|-", "table 0..8 {tableRow header 0..3 {tableCell none 0..1; tableCell none 2..3}}; plain 8..11"},
        {"para\n| A | B |\n|:--|--:|", "plain 0..24"},
        {"a|b\nc|d", "plain 0..7"},
    });
}

// Each table takes its own separator's columns, however many the one before
// had; rows of other characters, escaped pipes and inline spans sit among
// rows of ASCII; a tab is trimmed from a separator's ends but breaks one
// inside; a second separator row ends a table and heads the next.
TEST(BlockTokenizer, TablesInTurnKeepTheirOwnRows)
{
    expectTokens({
        {"a|b|c\n:-|:-:|-:\nx|y|z\n\nd|e|f\n-|-\n1|2|3",
         "table 0..22 {tableRow header 0..5 {tableCell left 0..1; tableCell center 2..3; tableCell right 4..5}; "
         "tableRow body 16..21 {tableCell left 16..17; tableCell center 18..19; tableCell right 20..21}}; "
         "table 23..38 {tableRow header 23..28 {tableCell none 23..24; tableCell none 25..26; tableCell none 27..28}; "
         "tableRow body 33..38 {tableCell none 33..34; tableCell none 35..36; tableCell none 37..38}}"},
        {"|h|\n|:-:|\n|\u00e9|\n|a\\|b|\n|*i*|",
         "table 0..26 {tableRow header 0..3 {tableCell center 1..2}; tableRow body 10..13 {tableCell center 11..12}; "
         "tableRow body 14..20 {tableCell center 15..19}; tableRow body 21..26 {tableCell center 22..25 {italic 22..25}}}"},
        {"\u00e9|b\n-|:-\t\nc|d",
         "table 0..13 {tableRow header 0..3 {tableCell none 0..1; tableCell left 2..3}; "
         "tableRow body 10..13 {tableCell none 10..11; tableCell left 12..13}}"},
        {"a|b\n-\t|-\nc|d", "plain 0..12"},
        {"|a|\n|-|\n|-|\n|-|\n|b|",
         "table 0..8 {tableRow header 0..3 {tableCell none 1..2}}; "
         "table 8..19 {tableRow header 8..11 {tableCell none 9..10}; tableRow body 16..19 {tableCell none 17..18}}"},
    });
}

TEST(BlockTokenizer, BlockquotesAndCallouts)
{
    expectTokens({
        {"> [!WARNING] Be careful\n> second", "callout \"warning\" \"Be careful\" 0..32"},
        {"> [!note]", "callout \"note\" - 0..9"},
        {"> [!note\n> x", "blockquote 0..12"},
        {"> > nested *a*", "blockquote 0..14 {blockquote 2..14 {italic 11..14}}"},
        {"> ## Head\n> text **b**", "blockquote 0..22 {heading 2 2..9; bold 17..22}"},
        {"> ####### h", "blockquote 0..11"},
        {"> #h", "blockquote 0..4"},
        {"  > a\n  > b", "blockquote 0..5; blockquote 6..11"},
        {" > a\n> b\n>\n >", "blockquote 0..13"},
        {">a", "plain 0..2"},
        {">", "blockquote 0..1"},
        {"> a\nlazy", "blockquote 0..3; plain 4..8"},
        // Where the structure scan is looser: a callout marker after extra
        // spaces, and a ">" without a space as a continuation line.
        {">   [!NOTE] x", "blockquote 0..13"},
        {"> a\n>b", "blockquote 0..3; plain 4..6"},
    });
}

TEST(BlockTokenizer, IndentedCode)
{
    expectTokens({
        {"    a\n        b\n\n\npara", "codeBlock - 0..15; plain 18..22"},
        {"    a\n\n    b\n", "codeBlock - 0..12"},
        {"\ta\n  b", "codeBlock - 0..2; plain 3..6"},
    });
}

TEST(BlockTokenizer, ListItems)
{
    expectTokens({
        {"- [x] done\n  more\n- next", "listItem bullet 0 0..17 {checkbox checked 2..5}; listItem bullet 0 18..24"},
        {"* [-] part *i*", "listItem bullet 0 0..14 {checkbox indeterminate 2..5; italic 11..14}"},
        // Without the space after it the box is found by the inline pass.
        {"- [x]", "listItem bullet 0 0..5 {checkbox checked 2..5}"},
        {"1. one\n  2) two", "listItem ordered 0 0..6; listItem ordered 1 7..15"},
        {"- a\n  - b", "listItem bullet 0 0..3; listItem bullet 1 4..9"},
        {"- a\nlazy", "listItem bullet 0 0..3; plain 4..8"},
        {"- a\n\n  b", "listItem bullet 0 0..3; plain 5..8"},
        {"-", "plain 0..1"},
    });
}

TEST(BlockTokenizer, CheckboxLinesAndParagraphs)
{
    expectTokens({
        {"[ ] todo *x*", "plain 0..12 {checkbox unchecked 0..3; italic 9..12}"},
        {"[y] no", "plain 0..6"},
        {"para\n### h3", "plain 0..11"},
        {"para\n## h2", "plain 0..4; heading 2 5..10"},
        {"para\n  # h1", "plain 0..4; heading 1 5..11"},
        {"para\n> q", "plain 0..4; blockquote 5..8"},
        {"para\n>x", "plain 0..4; plain 5..7"},
        {"para\n >x", "plain 0..8"},
        {"para\n - item", "plain 0..4; listItem bullet 0 5..12"},
        {"para\n<div>", "plain 0..4; plain 5..10"},
        {"para\n```", "plain 0..4; codeBlock - 5..8"},
        {"para\n***", "plain 0..4; horizontalRule 5..8"},
        {"para\nline2\n===", "plain 0..4; heading 1 5..14"},
        {"para\n    code\n[x] box\n[r]: /u", "plain 0..29 {checkbox checked 14..17; link \"/u\" 22..25}"},
    });
}

// A line ends a paragraph only when it opens a block there; lines of ASCII
// and lines holding other characters are told apart alike.
TEST(BlockTokenizer, ParagraphsEndAtFencesRulesAndUnderlinesOnly)
{
    expectTokens({
        {"para\n  ```", "plain 0..4; codeBlock - 5..10"},
        {"para\n   ~~~ x", "plain 0..4; codeBlock \"x\" 5..13"},
        {"para\n    ```", "plain 0..12"},
        {"para\n\t```", "plain 0..9"},
        {"para\n``", "plain 0..7"},
        {"para\n~~", "plain 0..7"},
        {"para\n```\u00e9", "plain 0..4; codeBlock \"\u00e9\" 5..9"},
        {"para\n``\u00e9", "plain 0..8"},
        {"para\n* * *", "plain 0..4; horizontalRule 5..10"},
        {"para\n_ _", "plain 0..4; horizontalRule 5..8"},
        {"para\n__", "plain 0..7"},
        {"para\n- - -\u3000", "plain 0..4; horizontalRule 5..11"},
        {"para\nline\n==  ", "plain 0..4; heading 1 5..14"},
        {"para\nline\n== =", "plain 0..14"},
        {"para\nline\n--\t", "plain 0..4; heading 2 5..13"},
        {"para\nline\n\u3000==", "plain 0..4; heading 1 5..13"},
        {"para\n<p>", "plain 0..4; plain 5..8"},
        {"para\n<b>", "plain 0..8"},
        {"para\n\u3000<p>", "plain 0..4; plain 5..9"},
    });
}

// Quote markers after spaces, a tab or before other characters, in lines of
// ASCII and lines holding other characters.
TEST(BlockTokenizer, QuoteMarkersInLinesOfAnyCharacters)
{
    expectTokens({
        {"   > a", "blockquote 0..6"},
        {"> a\n  > b", "blockquote 0..3; blockquote 4..9"},
        {"> a\n\t> b", "blockquote 0..3; codeBlock - 4..8"},
        {"> \u00e9\n >\u00e9", "blockquote 0..3; plain 4..7"},
        {">\u00e9", "plain 0..2"},
        {"> \u00e9\n> b", "blockquote 0..7"},
    });
}

// Lines of a mark or two and little more, alone and inside paragraphs: too
// short for a fence, a definition, a task box or an HTML line they stay
// text; one unit more and they open the block. A quoted body and a heading
// that ends a paragraph read alike in ASCII lines and others; a line with
// "|" is no underline.
TEST(BlockTokenizer, LinesOfAMarkOrTwoOpenOnlyWhatTheirLengthAllows)
{
    expectTokens({
        {"~\n\n~~\n\n~~~", "plain 0..1; plain 3..5; codeBlock - 7..10"},
        {"a\n~~\na\n ~~~", "plain 0..6; codeBlock - 7..11"},
        {"[\n\n[a\n\n[a]:\n\n[a]: u\n[a]",
         "plain 0..1; plain 3..5; plain 7..11 {link \"u\" 7..10}; plain 20..23 {link \"u\" 20..23}"},
        {"[a]:u\n[a]\n\n[a]:", "plain 6..9 {link \"u\" 6..9}; plain 11..15 {link \"u\" 11..14}"},
        {" [a]: u\n\t[a]: v\n[a]", "codeBlock - 8..15; plain 16..19 {link \"u\" 16..19}"},
        {"[]\n[x]\n\t[x]\n  [x", "plain 0..16 {checkbox checked 3..6; checkbox checked 8..11}"},
        {"<\n\n<p\n\n a\n<p>", "plain 0..1; plain 3..5; plain 7..9; plain 10..13"},
        {"a\n<\n<p", "plain 0..3; plain 4..6"},
        {"> \n>\n>a\n> # b\n> > c",
         "blockquote 0..4; plain 5..7; blockquote 8..19 {heading 1 10..13; blockquote 16..19}"},
        {"  > a\n >\u00e9\n> [!x]\n>", "blockquote 0..5; plain 6..9; callout \"x\" - 10..18"},
        {"> [!\n\n> [!]\n>", "blockquote 0..4; callout \"\" - 6..13"},
        {"a\n-|\n=|", "plain 0..7"},
        {"|\n-|\n-|", "table 0..5 {tableRow header 0..1}; plain 5..7"},
        {"a\n# \na\n## b\n#= x\n  # c", "plain 0..6; heading 2 7..11; plain 12..16; heading 1 17..22"},
    });
}

TEST(BlockTokenizer, FrontMatter)
{
    expectTokens({
        {"---\nkey: v\n---\npara", "yamlBlock 0..15; plain 15..19"},
        {"---\na\n...", "yamlBlock 0..9"},
        {"---\n---", "yamlBlock 0..7"},
        {" --- \nk\n---\n", "yamlBlock 0..12"},
        {"---\nkey: v", "horizontalRule 0..3; plain 4..10"},
        {"\n---\na\n---", "horizontalRule 1..4; heading 2 5..10"},
    });
}

TEST(BlockTokenizer, EmptyTextsYieldNothing)
{
    for (const QString& text : {QString(), QStringLiteral("\n\n"), QStringLiteral(" \t\n")}) {
        const DocumentStructure structure = DocumentStructure::scan(text);
        EXPECT_TRUE(tokenize(text).empty());
        EXPECT_TRUE(tokenize(text, 5).empty());
        EXPECT_TRUE(tokenize(text, {0, 5}, structure).empty());
    }
}

TEST(BlockTokenizer, CutOffCountsCharactersAndKeepsFrontMatter)
{
    const QString text = QStringLiteral("---\na: 1\n---\n# H\npara\n");
    struct Cut {
        qsizetype maxCharOffset;
        QString spans;
    };
    const std::vector<Cut> cuts{
        {-3, "yamlBlock 0..13"},
        {0, "yamlBlock 0..13"},
        {13, "yamlBlock 0..13"},
        {14, "yamlBlock 0..13; heading 1 13..16"},
        {18, "yamlBlock 0..13; heading 1 13..16; plain 17..21"},
        {1000, "yamlBlock 0..13; heading 1 13..16; plain 17..21"},
    };
    for (const Cut& cut : cuts)
        EXPECT_EQ(SpanChecks::describe(tokenize(text, cut.maxCharOffset)), cut.spans) << cut.maxCharOffset;
    // "e" with a combining accent is one character of two code units.
    const QString accented = QStringLiteral("e\u0301\n# H");
    EXPECT_EQ(SpanChecks::describe(tokenize(accented, 2)), "plain 0..2");
    EXPECT_EQ(SpanChecks::describe(tokenize(accented, 3)), "plain 0..2; heading 1 3..6");
    // A block that begins before the cut-off is completed.
    EXPECT_EQ(SpanChecks::describe(tokenize(QStringLiteral("a\nb\n\nc"), 1)), "plain 0..3");
}

TEST(BlockTokenizer, LineRangeWidensToItsRegion)
{
    const QString text = QStringLiteral("intro\n```\na\nb\n```\nafter\n");
    const DocumentStructure structure = DocumentStructure::scan(text);
    struct Window {
        LineRange lines;
        QString spans;
    };
    const std::vector<Window> windows{
        {{3, 4}, "codeBlock - 6..18"},
        {{1, 2}, "codeBlock - 6..18"},
        {{5, 6}, "plain 18..23"},
        {{0, 1}, "plain 0..5"},
        {{0, 100}, "plain 0..5; codeBlock - 6..18; plain 18..23"},
        {{-4, 1}, "plain 0..5"},
        {{6, 7}, ""},
    };
    for (const Window& w : windows)
        EXPECT_EQ(SpanChecks::describe(tokenize(text, w.lines, structure)), w.spans) << w.lines.lower;
}

TEST(BlockTokenizer, LineRangeInTheMiddleNeverYieldsFrontMatter)
{
    const QString text = QStringLiteral("text\n\n---\nk: v\n---\n");
    const DocumentStructure structure = DocumentStructure::scan(text);
    EXPECT_EQ(SpanChecks::describe(tokenize(text, {2, 5}, structure)), "horizontalRule 6..9; heading 2 10..19");
}

// A structure built for another or an older text may hold any lines; the
// result must still be spans inside the text.
TEST(BlockTokenizer, MismatchedStructuresStayInsideTheText)
{
    const QString text = QStringLiteral("# a\nb\U0001F525c\n> q");
    const TextClusters clusters(text);
    EXPECT_TRUE(tokenize(text, {0, 5}, DocumentStructure{}).empty());
    EXPECT_EQ(tokenize(text, {-1, 5}, DocumentStructure{}), tokenize(text));
    const DocumentStructure beyond{{}, {}, {0, 50, 100}, {}};
    EXPECT_EQ(SpanChecks::describe(tokenize(text, {1, 3}, beyond)), "blockquote 9..12");
    // A line start between the two halves of a surrogate pair snaps back to its line.
    const DocumentStructure inside{{}, {}, {0, 6, 9}, {}};
    EXPECT_EQ(SpanChecks::describe(tokenize(text, {1, 2}, inside)), "plain 4..8");

    const QString other = QStringLiteral("```\n1\n2\n3\n4\n```\n| a |\n|---|\n> x\n# y\n---\n");
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        DocumentStructure structure = DocumentStructure::scan(other.left(random.bounded(other.size() + 1)));
        if (round % 3 == 0)
            structure.lineStarts = {0, random.bounded(40), random.bounded(40), random.bounded(40)};
        const LineRange lines{random.bounded(-2, 12), random.bounded(-2, 12)};
        const auto spans = tokenize(text, lines, structure);
        EXPECT_EQ(SpanChecks::findBreak(spans, {0, text.size()}, clusters), std::nullopt) << round;
    }
}

} // namespace

namespace {

void expectEntryPointsAgree(const QString& text, QRandomGenerator& random)
{
    const qsizetype characters = TextClusters(text).count({0, text.size()});
    const std::vector<qsizetype> offsets{0, 1, random.bounded(characters + 1), characters - 1, characters, characters + 5};
    const DocumentStructure structure = DocumentStructure::scan(text);
    const auto found = BlockChecks::findTokenizerBreak(text, offsets, BlockChecks::windowsOf(structure.lineCount()));
    EXPECT_EQ(found, std::nullopt) << text.toStdString();
}

TEST(BlockTokenizer, EntryPointsAgreeOverTheCorpus)
{
    const QStringList corpus = BlockCorpus::texts();
    ASSERT_GE(corpus.size(), 5);
    QRandomGenerator random(11);
    for (const QString& text : corpus)
        expectEntryPointsAgree(text, random);
}

// Several threads tokenize the same texts at once, from the very first call
// (each test is its own process, so the emoji table, the escapable characters
// and the HTML tags are built while the threads race), through all three entry
// points; each thread must see what one thread alone sees.
TEST(BlockTokenizer, ConcurrentCallsAgreeWithOneThread)
{
    const QStringList corpus = BlockCorpus::texts();
    ASSERT_GE(corpus.size(), 5);
    const auto describeAll = [&corpus] {
        QStringList results;
        for (const QString& text : corpus) {
            const DocumentStructure structure = DocumentStructure::scan(text);
            const qsizetype middle = structure.lineCount() / 2;
            results << SpanChecks::describe(tokenize(text)) << SpanChecks::describe(tokenize(text, 40))
                    << SpanChecks::describe(tokenize(text, {middle, middle + 3}, structure));
        }
        return results;
    };
    std::vector<QStringList> perThread(4);
    std::vector<std::thread> threads;
    for (QStringList& results : perThread)
        threads.emplace_back([&results, &describeAll] { results = describeAll(); });
    for (std::thread& thread : threads)
        thread.join();
    const QStringList alone = describeAll();
    for (const QStringList& results : perThread)
        EXPECT_EQ(results, alone);
}

TEST(BlockTokenizer, EntryPointsAgreeOverGeneratedTexts)
{
    QRandomGenerator random(5);
    for (int round = 0; round < 400; ++round)
        expectEntryPointsAgree(BlockChecks::generatedText(random), random);
}

} // namespace

namespace {

// Hostile notes: each must give spans inside the text and a sound structure,
// without deep recursion and without reading the rest of the text per line.
TEST(BlockTokenizer, PathologicalInputsStaySound)
{
    const QString lone = QString(QChar(0xDC00));
    QString definitions;
    for (int i = 0; i < 5000; ++i)
        definitions += QStringLiteral("[label%1]: /url%1\n[x]\n").arg(i);
    const QStringList inputs{
        QString(100000, u'>'),
        QStringLiteral("> ").repeated(50000) + QStringLiteral("x"),
        QString(10000, u'#') + QStringLiteral(" x"),
        QStringLiteral("```x\n").repeated(10000),
        QStringLiteral("````\n```\n").repeated(5000),
        QString(10000, u'`') + QStringLiteral("\n") + QString(9999, u'`'),
        QStringLiteral("|a").repeated(10000) + QStringLiteral("\n") + QStringLiteral("|-").repeated(10000)
            + QStringLiteral("\n") + QStringLiteral("|b").repeated(10000),
        definitions,
        QString(100000, u'\n'),
        QStringLiteral("line\r\n").repeated(20000),
        QStringLiteral("a\0b\n").repeated(1000) + lone + QStringLiteral("\n") + QString(QChar(0xD800)),
        QStringLiteral("word *a [b `c ").repeated(20000),
        QStringLiteral("para\n").repeated(20000),
        QStringLiteral("    code\n\n").repeated(10000),
        QStringLiteral("- item\n  more\n").repeated(10000),
        QStringLiteral("|\n").repeated(50000),
    };
    for (const QString& text : inputs) {
        const TextClusters clusters(text);
        const auto spans = tokenize(text);
        EXPECT_EQ(SpanChecks::findBreak(spans, {0, text.size()}, clusters), std::nullopt) << text.left(40).toStdString();
        const DocumentStructure structure = DocumentStructure::scan(text);
        EXPECT_EQ(BlockChecks::findStructureBreak(structure, text), std::nullopt) << text.left(40).toStdString();
        const qsizetype middle = structure.lineCount() / 2;
        const auto window = tokenize(text, {middle, middle + 60}, structure);
        EXPECT_EQ(SpanChecks::findBreak(window, {0, text.size()}, clusters), std::nullopt);
        const auto prefix = tokenize(text, 9600);
        EXPECT_EQ(SpanChecks::findBreak(prefix, {0, text.size()}, clusters), std::nullopt);
    }
}

} // namespace
