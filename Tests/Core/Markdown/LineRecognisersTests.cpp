/*
 * Pins down which lines the Markdown line recognisers accept and which ranges they give back. The
 * table-driven tests build a TextClusters from a case's text, pass the range of the whole text as
 * the line, and compare the answer with the table's. Positions are UTF-16 offsets into that text,
 * half open, so a box at 0..3 covers units 0, 1 and 2. Several tables hold a mark followed by
 * U+0301: the two form one cluster, which no longer counts as the mark. The last test turns from
 * chosen lines to every short line over a small alphabet and checks what an accepted line must
 * look like.
 */
#include "ShortLines.h"
#include "SpanChecks.h"

#include "MirelNotesCore/Markdown/BlockLines.h"
#include "MirelNotesCore/Markdown/MarkdownTokenizer.h"

#include <gtest/gtest.h>

namespace {

using namespace MarkdownTokenizer;

TextRange whole(const TextClusters& text)
{
    return {0, text.size()};
}

// Writes tabs as a visible "\t" in failure messages, where a raw tab could not be told from
// spaces. The line is copied first because QString::replace changes the string it is called on.
std::string escaped(const QString& line)
{
    return QString(line).replace(u'\t', QStringLiteral("\\t")).toStdString();
}

// A tab adds four wherever it stands and does not run on to a tab stop: " \t a" is 1 + 4 + 1 = 6.
// Counting ends at the first cluster that is neither a plain space nor a tab, so a no-break space,
// a space carrying a combining mark and a CR LF pair all stop it.
TEST(LineRecognisers, CountLeadingSpacesCountsTabsAsFour)
{
    const std::vector<std::pair<QString, int>> cases{
        {"", 0}, {"a", 0}, {"   a", 3}, {"\ta", 4}, {" \t a", 6}, {"\t\t", 8},
        {"\u00A0a", 0}, {" \u0301a", 0}, {"  \r\n", 2},
    };
    for (const auto& [line, indent] : cases) {
        const TextClusters text(line);
        EXPECT_EQ(countLeadingSpaces(whole(text), text), indent) << line.toStdString();
    }
}

TEST(LineRecognisers, ParseHeading)
{
    struct Case {
        QString line;
        std::optional<int> level;
        // Left empty where level is nullopt, since content is compared only after a match.
        QString content;
    };
    // A closing run of "#" is dropped only when a space stands before it: "## word ##" gives
    // "word", but "# word#" keeps its "#". Spaces at the end go only together with such a run, so
    // "# a  " keeps both of its spaces while "# a ###   " gives "a". Three leading spaces are
    // allowed, four or a tab are not, and a tab after the marks does not open a heading.
    const std::vector<Case> cases{
        {"## word ##", 2, "word"},
        {"# word#", 1, "word#"},
        {"# #", 1, ""},
        {"###", 3, ""},
        {"####### a", std::nullopt, ""},
        {"#a", std::nullopt, ""},
        {"    # a", std::nullopt, ""},
        {"   # a", 1, "a"},
        {"#\ta", std::nullopt, ""},
        {"###### six", 6, "six"},
        {"# a  ", 1, "a  "},
        {"# a ###   ", 1, "a"},
        {"# a \\#", 1, "a \\#"},
        {"# ", 1, ""},
        {"#\u0301 a", std::nullopt, ""},
        {"\t# a", std::nullopt, ""},
        {"## #b", 2, "#b"},
    };
    for (const Case& c : cases) {
        const TextClusters text(c.line);
        const auto match = parseHeading(whole(text), text);
        // A mismatch ends the test here, so c.level is dereferenced below only when it holds a
        // value.
        ASSERT_EQ(match.has_value(), c.level.has_value()) << c.line.toStdString();
        if (!match)
            continue;
        EXPECT_EQ(match->level, *c.level) << c.line.toStdString();
        EXPECT_EQ(text.string(match->content), c.content) << c.line.toStdString();
    }
}

TEST(LineRecognisers, ParseHeadingStaysInsideItsLine)
{
    const TextClusters text(QStringLiteral("x\n## a ##\ny"));
    // The range 2..9 is the middle line without its line feed. The content comes back as 5..6, the
    // offset of "a" in the whole text; counted from the start of the line it would be 3..4.
    const auto match = parseHeading({2, 9}, text);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->content, (TextRange{5, 6}));
}

TEST(LineRecognisers, ParseListItem)
{
    struct Case {
        QString line;
        std::optional<ListItemMatch> expected;
    };
    // The expected fields are whether the item is ordered, its nesting level, and the offset where
    // its content starts. The level is half the leading spaces rounded down: three give 1, four
    // give 2. The marker needs a space after it, even with nothing following, so "1. " matches and
    // "1." does not. The double-struck digit takes two UTF-16 units, which moves its content from
    // 3 to 4.
    const std::vector<Case> cases{
        {"- a", ListItemMatch{false, 0, 2}},
        {"* a", ListItemMatch{false, 0, 2}},
        {"+ a", ListItemMatch{false, 0, 2}},
        {"1. a", ListItemMatch{true, 0, 3}},
        {"12) a", ListItemMatch{true, 0, 4}},
        {"1. ", ListItemMatch{true, 0, 3}},
        {"1.", std::nullopt},
        {"1.a", std::nullopt},
        {"-a", std::nullopt},
        {"   - a", ListItemMatch{false, 1, 5}},
        {"    - a", ListItemMatch{false, 2, 6}},
        {"\t- a", std::nullopt},
        {" \t- a", std::nullopt},
        {"\u0663. a", ListItemMatch{true, 0, 3}},  // Arabic-Indic three
        {"\u00BD) a", ListItemMatch{true, 0, 3}},  // one half has a numeric value
        {"\U0001D7D9. a", ListItemMatch{true, 0, 4}}, // double-struck one, outside the BMP
        {"a. b", std::nullopt},
        {"-\u0301 a", std::nullopt},
        {". a", std::nullopt},
    };
    for (const Case& c : cases) {
        const TextClusters text(c.line);
        EXPECT_EQ(parseListItem(whole(text), text), c.expected) << c.line.toStdString();
    }
}

TEST(LineRecognisers, IsHR)
{
    // Four leading spaces rule a line out, yet one leading tab does not. Marks may be spaced out
    // but not mixed, and "- -" passes with two marks where "--" fails.
    const std::vector<std::pair<QString, bool>> cases{
        {"---", true}, {"***", true}, {"___", true}, {"- -", true}, {"* * *", true},
        {"--", false}, {"    ---", false}, {"   ---", true}, {"\t---", true}, {"---  ", true},
        {"-*-", false}, {"--- a", false}, {"-\t-\t-", false}, {"", false}, {"-\u0301--", false},
        // White space other than U+0020 ends a rule only where trimming takes it.
        {"---\u3000", true}, {"- - -\t", true}, {"--\t-", false}, {"* `x`", false}, {"***\t x", false},
        {"\u3000***", true}, {"-- -\u3000\t", true},
    };
    for (const auto& [line, rule] : cases) {
        const TextClusters text(line);
        EXPECT_EQ(isHR(whole(text), text), rule) << line.toStdString();
    }
}

TEST(LineRecognisers, IsHTMLBlockStart)
{
    // The tag has to be the first thing after any leading blanks, so "a <div>" is refused. An
    // opening or a closing tag will do, and a comment needs the full "<!--".
    const std::vector<std::pair<QString, bool>> cases{
        {"<h2>Title</h2>", true}, {"<div class=\"x\">", true}, {"</div>", true}, {"<!-- note", true},
        {"<span>", false}, {"  <p>", true}, {"<DIV>", true}, {"<divx>", false}, {"<details>", true},
        {"<figcaption>", true}, {"<", false}, {"</>", false}, {"a <div>", false}, {"<!-", false},
        {"<h7>", false}, {"\t<table>", true},
        // Names are compared whole and lower-cased by Unicode: the Kelvin sign is a "k".
        {"<figcaptions>", false}, {"<BlockQuote>", true}, {"<bloc\u212Aquote>", true}, {"<h10>", false},
        {"<t\u00e4ble>", false}, {"<h1\u00b2>", false}, {"<fieldsetfieldset>", false}, {"<Ul>", true},
    };
    for (const auto& [line, start] : cases) {
        const TextClusters text(line);
        EXPECT_EQ(isHTMLBlockStart(whole(text), text), start) << line.toStdString();
    }
}

TEST(LineRecognisers, ParseColumnAligns)
{
    using enum ColumnAlign;
    // A colon at the left end of a cell gives left, at the right end right, at both center. In
    // "|:|" the single colon is both ends at once, hence center. Empty cells yield no column, so
    // "||---||" has one.
    const std::vector<std::pair<QString, std::vector<ColumnAlign>>> cases{
        {"|:--|--:|", {left, right}},
        {"| :-: | --- |", {center, none}},
        {"|:|", {center}},
        {"--|--", {none, none}},
        {"| --- |  ", {none, none}},
        {"||---||", {none}},
        {"", {}},
    };
    for (const auto& [line, aligns] : cases) {
        const TextClusters text(line);
        EXPECT_EQ(parseColumnAligns(whole(text), text), aligns) << line.toStdString();
    }
}

TEST(LineRecognisers, BlockquoteBody)
{
    // One call takes off a single ">" and at most one space after it, so "> > nested" still
    // carries its inner mark. A line that is no quote comes back whole, including one led by a
    // tab.
    const std::vector<std::pair<QString, QString>> cases{
        {"> quote", "quote"}, {">quote", "quote"}, {">  two", " two"}, {"  > x", "x"},
        {">", ""}, {"no quote", "no quote"}, {"\t> x", "\t> x"}, {"> > nested", "> nested"},
    };
    for (const auto& [line, body] : cases) {
        const TextClusters text(line);
        EXPECT_EQ(text.string(blockquoteBody(whole(text), text)), body) << line.toStdString();
    }
}

TEST(LineRecognisers, ParseTaskCheckbox)
{
    // Unlike the standalone form tested further down, the box must open the content and be
    // followed by a space: " [x] a" and "[x]" fail here.
    const std::vector<std::pair<QString, std::optional<CheckboxState>>> cases{
        {"[-] a", CheckboxState::indeterminate}, {"[ ] a", CheckboxState::unchecked},
        {"[x] a", CheckboxState::checked},       {"[X] ", CheckboxState::checked},
        {"[x]", std::nullopt},                   {"[y] a", std::nullopt},
        {" [x] a", std::nullopt},                {"[x]a", std::nullopt},
    };
    for (const auto& [content, state] : cases) {
        const TextClusters text(content);
        const auto match = parseTaskCheckbox(whole(text), text);
        ASSERT_EQ(match.has_value(), state.has_value()) << content.toStdString();
        if (!match)
            continue;
        EXPECT_EQ(match->state, *state);
        EXPECT_EQ(match->box, (TextRange{0, 3}));
        // The text starts after the space that follows the box: 3 + 1 = 4.
        EXPECT_EQ(match->textStart, 4);
    }
}

TEST(LineRecognisers, BuildTableRow)
{
    using enum ColumnAlign;
    struct Case {
        QString line;
        bool isHeader;
        std::vector<ColumnAlign> aligns;
        QString expected;
    };
    // Cells keep their padding and leave out the pipes, while the row covers the whole line,
    // trailing spaces included. An escaped pipe does not split a cell, but one inside backticks
    // does. In "|a||b|" the empty cell is 3..3 and still uses up the second alignment; cells
    // beyond the alignments get none.
    const std::vector<Case> cases{
        {"| a | b |", true, {left, right},
         "tableRow header 0..9 {tableCell left 1..4; tableCell right 5..8}"},
        {"| a \\| b |", false, {none}, "tableRow body 0..10 {tableCell none 1..9}"},
        {"|a||b|", false, {left, center, right},
         "tableRow body 0..6 {tableCell left 1..2; tableCell center 3..3; tableCell right 4..5}"},
        {"a | b | c", false, {left, right},
         "tableRow body 0..9 {tableCell left 0..2; tableCell right 3..6; tableCell none 7..9}"},
        {"| *x* | [[n]] |  ", false, {},
         "tableRow body 0..17 {tableCell none 1..6 {italic 2..5}; tableCell none 7..14 {wikilink \"n\" 8..13}}"},
        {"|`a|b`|", false, {none, none}, "tableRow body 0..7 {tableCell none 1..3; tableCell none 4..6}"},
        {"|", false, {}, "tableRow body 0..1"},
        {"| \t|", false, {}, "tableRow body 0..4 {tableCell none 1..3}"},
    };
    for (const Case& c : cases) {
        const TextClusters text(c.line);
        const Span row = buildTableRow(whole(text), c.isHeader, c.aligns, text, LinkReferences());
        EXPECT_EQ(SpanChecks::describe({row}), c.expected) << c.line.toStdString();
        EXPECT_EQ(SpanChecks::findBreak({row}, whole(text), text), std::nullopt);
    }
}

TEST(LineRecognisers, ParseStandaloneCheckbox)
{
    // Leading spaces and tabs are skipped but stay in the plain span: "  \t[-] *b*" starts at 0
    // with its box at 3..6. No space is needed after the box. An empty expectation means no match.
    const std::vector<std::pair<QString, QString>> cases{
        {"[ ]", "plain 0..3 {checkbox unchecked 0..3}"},
        {"[x]**a**", "plain 0..8 {checkbox checked 0..3; bold 3..8}"},
        {"  \t[-] *b*", "plain 0..10 {checkbox indeterminate 3..6; italic 7..10}"},
        {"[X] [x]", "plain 0..7 {checkbox checked 0..3; checkbox checked 4..7}"},
        {"[y] a", ""},
        {"a [x]", ""},
        {"[x", ""},
        {"\u00A0[x]", ""},
    };
    for (const auto& [line, expected] : cases) {
        const TextClusters text(line);
        const auto span = parseStandaloneCheckbox(whole(text), text, LinkReferences());
        EXPECT_EQ(span ? SpanChecks::describe({*span}) : QString(), expected) << line.toStdString();
    }
}

// The block pass declines a definition, a task box, an HTML line and a fence
// from a line's leading characters and length, without asking these tests;
// every line of up to five characters over the characters they look at
// shows that each accepts only lines of that shape.
TEST(LineRecognisers, ShortLinesAreAcceptedOnlyInTheShapeTheirMarksNeed)
{
    // The alphabet has no "x", so boxes are reached through "[ ]" and "[-]", and no "=", so
    // underlines only through dashes. Its 11 characters make 161,051 lines of length five alone;
    // one more length would multiply the run by about eleven.
    const QString alphabet = QStringLiteral(" \t[]:-<p`~|");
    const std::vector<QString> lines = ShortLines::everyLineOver(alphabet, 5);
    int definitions = 0;
    int boxes = 0;
    int html = 0;
    int fences = 0;
    int underlines = 0;
    for (const QString& line : lines) {
        const TextClusters text(line);
        const TextRange all = whole(text);
        qsizetype spaces = 0;
        while (spaces < line.size() && line[spaces] == u' ')
            ++spaces;
        // Equal to spaces exactly when no tab stands in the lead. For " \t[ ]" spaces is 1 and
        // blanks is 2, which leaves fromLead at 5 - 2 = 3, the least a box needs.
        qsizetype blanks = spaces; // spaces and tabs
        while (blanks < line.size() && (line[blanks] == u' ' || line[blanks] == u'\t'))
            ++blanks;
        const qsizetype fromLead = line.size() - blanks;
        if (findLinkRefDef(all, text)) {
            ++definitions;
            ASSERT_EQ(spaces, blanks) << escaped(line);
            // Since no line is longer than five, an accepted definition fills its line from the
            // first character, as "[p]:p" does.
            ASSERT_GE(fromLead, 5) << escaped(line);
        }
        if (parseStandaloneCheckbox(all, text, LinkReferences())) {
            ++boxes;
            ASSERT_GE(fromLead, 3) << escaped(line);
        }
        if (isHTMLBlockStart(all, text)) {
            ++html;
            ASSERT_GE(fromLead, 2) << escaped(line);
        }
        if (const auto fence = parseFenceOpening(all, text)) {
            ++fences;
            ASSERT_EQ(spaces, blanks) << escaped(line);
            ASSERT_LE(blanks, 3) << escaped(line);
            // mid returns fewer than three characters near the end of a line, so a run that is too
            // short fails the comparison.
            ASSERT_TRUE(line.mid(blanks, 3) == QString(3, fence->fenceChar)) << escaped(line);
        }
        if (parseSetextUnderline(all, text)) {
            ++underlines;
            ASSERT_FALSE(line.contains(u'|')) << escaped(line);
        }
    }
    // Each test accepts many of the lines, not only none.
    EXPECT_GT(definitions, 50);
    EXPECT_GT(boxes, 50);
    EXPECT_GT(html, 50);
    EXPECT_GT(fences, 50);
    EXPECT_GT(underlines, 50);
}

} // namespace
