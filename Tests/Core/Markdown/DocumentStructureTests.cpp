/*
 * Checks the line-based scan that turns a Markdown text into line starts, block regions, headings
 * and link references, and the look-ups built on that result. Most tests join a list of lines,
 * scan the text once and compare one part of the structure with a table of expected values. The
 * look-up tests then query a scanned or hand-built structure with positions inside and outside its
 * range. The last test runs a general invariant check over a corpus and generated texts, to reach
 * combinations the tables do not list.
 */
#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include "BlockChecks.h"
#include "BlockCorpus.h"

#include <gtest/gtest.h>

using namespace BlockKinds;

namespace {

// Puts "\n" between lines but none after the last, so a list ending in an empty string yields a
// text whose final newline opens no further line.
QString joined(const QStringList& lines)
{
    return lines.join(u'\n');
}

DocumentStructure scanLines(const QStringList& lines)
{
    return DocumentStructure::scan(joined(lines));
}

BlockRegion region(BlockKind kind, qsizetype startLine, qsizetype endLine)
{
    return {std::move(kind), startLine, endLine};
}

// The part of a heading that most tables state. Character offset and section end are left out, so
// those tables need not repeat them; HeadingOffsetsAreUtf16 and the section-end table check them.
struct HeadingSummary {
    int level = 1;
    qsizetype line = 0;
    QString text;
    friend bool operator==(const HeadingSummary&, const HeadingSummary&) = default;
};

std::vector<HeadingSummary> summaries(const DocumentStructure& structure)
{
    std::vector<HeadingSummary> result;
    for (const HeadingEntry& heading : structure.headings)
        result.push_back({heading.level, heading.line, heading.text});
    return result;
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as HeadingSummary. Without it a failure would print raw bytes.
void PrintTo(const HeadingSummary& h, std::ostream* os)
{
    *os << "(" << h.level << ", line " << h.line << ", \"" << h.text.toStdString() << "\")";
}

TEST(DocumentStructure, LineStarts)
{
    struct Case {
        QString text;
        std::vector<qsizetype> lineStarts;
    };
    // Offsets count UTF-16 units. The fire emoji takes two, so with its newline the next line
    // starts at 3. A "\r\n" pair does not break a line: in "a\r\n\nb" only the second "\n", at
    // index 3, does, which puts "b" at 4. A newline at the very end opens no line, hence one start
    // for "word\n" and two for "word\n\n".
    const std::vector<Case> cases{
        {QString(), {0}},
        {QStringLiteral("word"), {0}},
        {QStringLiteral("word\n"), {0}},
        {QStringLiteral("word\n\n"), {0, 5}},
        {QStringLiteral("\n\n\n"), {0, 1, 2}},
        {QStringLiteral("a\r\nb\r\nc"), {0}},
        {QStringLiteral("\U0001F525\nb\n\u00E9"), {0, 3, 5}},
        {QStringLiteral("a\r\n\nb"), {0, 4}},
    };
    for (const Case& c : cases) {
        const DocumentStructure structure = DocumentStructure::scan(c.text);
        EXPECT_EQ(structure.lineStarts, c.lineStarts) << c.text.toStdString();
        EXPECT_EQ(structure.lineCount(), static_cast<qsizetype>(c.lineStarts.size()));
    }
    // Even an empty text has one line, starting at 0; everything else in the structure is empty.
    EXPECT_EQ(DocumentStructure::scan(QString()), (DocumentStructure{{}, {}, {0}, {}}));
}

TEST(DocumentStructure, FrontMatter)
{
    struct Case {
        QStringList lines;
        std::vector<BlockRegion> blocks;
        std::vector<HeadingSummary> headings;
    };
    const std::vector<Case> cases{
        {{"---", "key: v", "---", "# Title"}, {region(YamlFrontMatter{}, 0, 2)}, {{1, 3, "Title"}}},
        {{"---", "key: v", "...", "text"}, {region(YamlFrontMatter{}, 0, 2)}, {}},
        {{"  --- \t", "# in", " ---", "text"}, {region(YamlFrontMatter{}, 0, 2)}, {}},
        {{"---", "---"}, {region(YamlFrontMatter{}, 0, 1)}, {}},
        // With no closing line, no line is skipped.
        {{"---", "# Title", "text"}, {}, {{1, 1, "Title"}}},
        // The underline after front matter belongs to no heading.
        {{"---", "a", "---", "---"}, {region(YamlFrontMatter{}, 0, 2)}, {}},
        // "---" opens front matter only on line 0.
        {{"text", "", "---", "k: v", "---"}, {}, {{2, 1, ""}, {2, 3, "k: v"}}},
    };
    for (const Case& c : cases) {
        const DocumentStructure structure = scanLines(c.lines);
        EXPECT_EQ(structure.blocks, c.blocks) << joined(c.lines).toStdString();
        EXPECT_EQ(summaries(structure), c.headings) << joined(c.lines).toStdString();
    }
}

TEST(DocumentStructure, CodeFences)
{
    struct Case {
        QStringList lines;
        std::vector<BlockRegion> blocks;
    };
    const QString swift = QStringLiteral("swift");
    const std::vector<Case> cases{
        {{"```swift", "code", "```"}, {region(CodeFence{swift}, 0, 2)}},
        {{"````", "```", "# no heading", "````", "# Heading"}, {region(CodeFence{}, 0, 3)}},
        {{"~~~", "```", "~~~"}, {region(CodeFence{}, 0, 2)}},
        {{"```", "``` word", "```"}, {region(CodeFence{}, 0, 2)}},
        {{"text", "```", "never closed", "", "# no heading"}, {region(CodeFence{}, 1, 4)}},
        {{"    ```", "x"}, {}},
        {{"``` a`b", "x", "```"}, {region(CodeFence{}, 2, 2)}},
        {{"~~~ a`b", "x", "~~~"}, {region(CodeFence{QStringLiteral("a`b")}, 0, 2)}},
        {{"> quote", "```", "x", "```"}, {region(Blockquote{}, 0, 0), region(CodeFence{}, 1, 3)}},
    };
    for (const Case& c : cases) {
        const DocumentStructure structure = scanLines(c.lines);
        EXPECT_EQ(structure.blocks, c.blocks) << joined(c.lines).toStdString();
    }
    // The scanned text has two lines that look like headings, and only the one after the closing
    // fence may count.
    EXPECT_EQ(scanLines({"````", "```", "# no heading", "````", "# Heading"}).headings.size(), 1u);
}

TEST(DocumentStructure, AtxHeadings)
{
    struct Case {
        QString line;
        std::optional<HeadingSummary> heading;
    };
    // Exactly one space after the marks is dropped, so "##   word" keeps two. Closing marks go
    // even without a space before them, as in "# word#". A tab does not stand in for the space,
    // and a combining accent on the "#" stops it from being a mark.
    const std::vector<Case> cases{
        {"#", HeadingSummary{1, 0, ""}},
        {"# Title", HeadingSummary{1, 0, "Title"}},
        {"   ###### six", HeadingSummary{6, 0, "six"}},
        {"####### seven", std::nullopt},
        {"#######", std::nullopt},
        {"#word", std::nullopt},
        {"#\tword", std::nullopt},
        {"    # four spaces", std::nullopt},
        {"# word ##", HeadingSummary{1, 0, "word"}},
        {"# word#", HeadingSummary{1, 0, "word"}},
        {"# word #  ", HeadingSummary{1, 0, "word"}},
        {"##   word", HeadingSummary{2, 0, "  word"}},
        {"# \tword\t", HeadingSummary{1, 0, "\tword\t"}},
        {"# #", HeadingSummary{1, 0, ""}},
        {"## ", HeadingSummary{2, 0, ""}},
        {QStringLiteral("#\u0301 x"), std::nullopt},
    };
    for (const Case& c : cases) {
        const DocumentStructure structure = DocumentStructure::scan(c.line);
        std::vector<HeadingSummary> expected;
        if (c.heading)
            expected.push_back(*c.heading);
        EXPECT_EQ(summaries(structure), expected) << c.line.toStdString();
    }
}

TEST(DocumentStructure, UnderlinedHeadingsAndSectionEnds)
{
    struct Case {
        QStringList lines;
        std::vector<HeadingSummary> headings;
        std::vector<qsizetype> sectionEnds;
    };
    const std::vector<Case> cases{
        {{"Word", "==="}, {{1, 0, "Word"}}, {2}},
        {{"  Word  ", "-"}, {{2, 0, "  Word  "}}, {2}},
        {{"para", "", "---"}, {{2, 1, ""}}, {3}},
        {{"# Word", "---"}, {{1, 0, "Word"}, {2, 0, "# Word"}}, {2, 2}},
        {{"Word", "= ="}, {}, {}},
        {{"---"}, {}, {}},
        {{"# A", "", "## B", "", "### C", "", "## D", "", "# E", "", ""},
         {{1, 0, "A"}, {2, 2, "B"}, {3, 4, "C"}, {2, 6, "D"}, {1, 8, "E"}},
         {8, 6, 6, 8, 10}},
        // The line before the underline lies in a fence recorded just before.
        {{"```", "x", "```", "---"}, {}, {}},
    };
    for (const Case& c : cases) {
        const DocumentStructure structure = scanLines(c.lines);
        EXPECT_EQ(summaries(structure), c.headings) << joined(c.lines).toStdString();
        std::vector<qsizetype> ends;
        for (const HeadingEntry& heading : structure.headings)
            ends.push_back(heading.sectionEndLine);
        EXPECT_EQ(ends, c.sectionEnds) << joined(c.lines).toStdString();
    }
}

TEST(DocumentStructure, HeadingOffsetsAreUtf16)
{
    const DocumentStructure structure = scanLines({QStringLiteral("\U0001F525 e\u0301"), "# Next", "Under", "==="});
    ASSERT_EQ(structure.headings.size(), 2u);
    // The emoji takes 2 units, the space 1, "e" and its accent 1 each, and the newline 1, so "#
    // Next" starts at 6. Its 6 units and newline put "Under" at 13. The offset is that of the
    // heading's text line, not of its underline.
    EXPECT_EQ(structure.headings[0].charOffset, 6);
    EXPECT_EQ(structure.headings[1].charOffset, 13);
}

TEST(DocumentStructure, TablesAndBlockquotes)
{
    struct Case {
        QStringList lines;
        std::vector<BlockRegion> blocks;
    };
    // A second delimiter row ends a table. If another delimiter row follows, the first of the two
    // becomes the header of a new table, as in the row that expects 3 to 4; followed by "3 | 4" it
    // starts nothing. A started table also takes a line beginning with ">" as a row. Callout types
    // are stored in lower case, and a marker without its closing bracket leaves a plain quote.
    const std::vector<Case> cases{
        {{"a | b", "--|--", "1 | 2", "", "text"}, {region(Table{}, 0, 2)}},
        {{"a | b", "--|--", "1 | 2", "no pipe"}, {region(Table{}, 0, 2)}},
        {{"a | b", "--|--", "1 | 2", "--|--", "3 | 4"}, {region(Table{}, 0, 2)}},
        {{"a|b", "-|-", "c|d", "-|-", "-|-"}, {region(Table{}, 0, 2), region(Table{}, 3, 4)}},
        // The "---" line is taken as an underline, which closes the table before it starts.
        {{"a | b", "---", "1 | 2"}, {region(Table{}, 0, -1)}},
        {{"a | b", "--|--", "> 1 | 2"}, {region(Table{}, 0, 2)}},
        {{"> a | b", "> --|--", "x"}, {region(Blockquote{}, 0, 1)}},
        {{"> quote", "a | b", "--|--"}, {region(Blockquote{}, 0, 0), region(Table{}, 1, 2)}},
        {{"a | b"}, {}},
        {{"> [!NOTE] Title", ">more", "", "text"}, {region(Callout{"note"}, 0, 1)}},
        {{">   [!Tip]", "  > b"}, {region(Callout{"tip"}, 0, 1)}},
        {{"> [!]", "x"}, {region(Callout{""}, 0, 0)}},
        {{"> [!note no bracket", "x"}, {region(Blockquote{}, 0, 0)}},
        {{">", "x"}, {region(Blockquote{}, 0, 0)}},
        {{"> a", "", "> b"}, {region(Blockquote{}, 0, 0), region(Blockquote{}, 2, 2)}},
        {{"> a", "x", "> b"}, {region(Blockquote{}, 0, 0), region(Blockquote{}, 2, 2)}},
        {{"> a", "# H", "> b"}, {region(Blockquote{}, 0, 0), region(Blockquote{}, 2, 2)}},
        {{"> a", "> b"}, {region(Blockquote{}, 0, 1)}},
        {{"> a", ">b", "  >c"}, {region(Blockquote{}, 0, 2)}},
    };
    for (const Case& c : cases) {
        const DocumentStructure structure = scanLines(c.lines);
        EXPECT_EQ(structure.blocks, c.blocks) << joined(c.lines).toStdString();
    }
}

TEST(DocumentStructure, LinkReferencesInsideAndOutsideFences)
{
    const DocumentStructure structure = scanLines({"[A]: /a", "```", "[b]: /b", "```", "text", "[c]: <c d>"});
    // Of the three definitions the one inside the fence is not collected. Labels match without
    // regard to case, and the angle brackets around a target are not part of the url.
    EXPECT_EQ(structure.linkRefs.size(), 2);
    EXPECT_EQ(structure.linkRefs.url(u"a"), "/a");
    EXPECT_EQ(structure.linkRefs.url(u"C"), "c d");
}

TEST(DocumentStructure, HeadingTreeNestsByLevel)
{
    const DocumentStructure structure = scanLines({"### lead", "# A", "### skip", "## B", "#### deep", "## C", "# D"});
    const std::vector<HeadingNode> tree = structure.headingTree();
    const auto& h = structure.headings;
    // A heading nests under the nearest earlier one of lower level, even across a gap: "### skip"
    // sits directly below "# A". "## B" is then its sibling, not its child, and the leading "###
    // lead" is a root because nothing precedes it.
    const std::vector<HeadingNode> expected{
        {h[0], {}},
        {h[1], {{h[2], {}}, {h[3], {{h[4], {}}}}, {h[5], {}}}},
        {h[6], {}},
    };
    EXPECT_EQ(tree, expected);
    EXPECT_TRUE(DocumentStructure{}.headingTree().empty());
}

TEST(DocumentStructure, LookupsClamp)
{
    const DocumentStructure structure = scanLines({"zero", "one", "", "three"});
    ASSERT_EQ(structure.lineStarts, (std::vector<qsizetype>{0, 5, 9, 10}));
    struct Case {
        qsizetype line;
        qsizetype index;
    };
    // Line numbers outside the text fall back to the first or last line start instead of indexing
    // out of range.
    for (const Case& c : std::vector<Case>{{-5, 0}, {0, 0}, {2, 9}, {3, 10}, {1000, 10}})
        EXPECT_EQ(structure.indexForLine(c.line), c.index) << c.line;
    for (const Case& c : std::vector<Case>{{0, -3}, {0, 0}, {0, 4}, {1, 5}, {2, 9}, {3, 10}, {3, 15}, {3, 99}})
        EXPECT_EQ(structure.lineForIndex(c.index), c.line) << c.index;
    const DocumentStructure empty;
    EXPECT_EQ(empty.indexForLine(3), 0);
    EXPECT_EQ(empty.lineForIndex(3), 0);
    EXPECT_EQ(empty.block(0), std::nullopt);
}

TEST(DocumentStructure, BlockAtChecksOneCandidate)
{
    const DocumentStructure structure{
        {region(CodeFence{}, 2, 4), region(Table{}, 6, 5), region(Blockquote{}, 8, 12), region(Table{}, 9, 10)},
        {}, {0}, {}};
    struct Case {
        qsizetype line;
        std::optional<BlockRegion> block;
    };
    const std::vector<Case> cases{
        {-1, std::nullopt}, {1, std::nullopt},  {2, region(CodeFence{}, 2, 4)},
        {4, region(CodeFence{}, 2, 4)}, {5, std::nullopt}, {6, std::nullopt},
        {8, region(Blockquote{}, 8, 12)}, {10, region(Table{}, 9, 10)},
        {11, std::nullopt}, // inside the quote, but the later table is the only candidate
        {13, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(structure.block(c.line), c.block) << c.line;
}

} // namespace

namespace {

TEST(DocumentStructure, InvariantsHoldOverTheCorpusAndGeneratedTexts)
{
    QStringList texts = BlockCorpus::texts();
    // Guards against a corpus that comes back empty or nearly so, which would let the loop below
    // pass without testing much.
    ASSERT_GE(texts.size(), 5);
    // A fixed seed gives the same generated texts on every run, so a failure can be reproduced.
    QRandomGenerator random(3);
    for (int round = 0; round < 400; ++round)
        texts.append(BlockChecks::generatedText(random));
    for (const QString& text : texts) {
        const DocumentStructure structure = DocumentStructure::scan(text);
        EXPECT_EQ(BlockChecks::findStructureBreak(structure, text), std::nullopt) << text.toStdString();
    }
}

} // namespace
