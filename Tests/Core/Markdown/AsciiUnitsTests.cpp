#include "MirelNotesCore/Markdown/AsciiUnits.h"
#include "MirelNotesCore/Markdown/BlockLines.h"
#include "MirelNotesCore/Markdown/LineRecognisers.h"
#include "MirelNotesCore/Markdown/LineTable.h"

#include "ShortLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace MarkdownTokenizer;

namespace {

std::string describe(const QString& text)
{
    return text.toHtmlEscaped().toStdString();
}

// Every line of up to five characters over the characters the rule,
// underline, HTML and table tests look at: read as ASCII units, each test
// answers as it does through the cluster table.
TEST(AsciiUnits, LineTestsAnswerAsThroughTheClusterTable)
{
    const QString alphabet = QStringLiteral(" \t-*_=<|:p");
    const std::vector<QString> lines = ShortLines::everyLineOver(alphabet, 5);
    int rules = 0;
    int underlines = 0;
    int separators = 0;
    for (const QString& line : lines) {
        const TextClusters text(line);
        const AsciiUnits units(line);
        const TextRange all{0, text.size()};
        const bool rule = isHR(all, text);
        const std::optional<int> underline = parseSetextUnderline(all, text);
        ASSERT_EQ(isHR(all, units), rule) << describe(line);
        ASSERT_EQ(parseSetextUnderline(all, units), underline) << describe(line);
        ASSERT_EQ(isHTMLBlockStart(all, units), isHTMLBlockStart(all, text)) << describe(line);
        const bool separator = isSeparatorRow(all, text);
        ASSERT_EQ(isSeparatorRow(all, units), separator) << describe(line);
        rules += rule ? 1 : 0;
        underlines += underline ? 1 : 0;
        separators += separator ? 1 : 0;
    }
    // The lines hold rules, underlines and separator rows, not only refusals.
    EXPECT_GT(rules, 100);
    EXPECT_GT(underlines, 100);
    EXPECT_GT(separators, 100);
}

// Every line of up to five characters over those a quoted line may start
// with: read as ASCII units, its body after the marker is the one read
// through the cluster table.
TEST(AsciiUnits, QuotedBodiesAnswerAsThroughTheClusterTable)
{
    const QString alphabet = QStringLiteral(" \t>#a");
    const std::vector<QString> lines = ShortLines::everyLineOver(alphabet, 5);
    int quoted = 0;
    for (const QString& line : lines) {
        // Alone, and between two other lines of a text.
        for (const QString& before : {QString(), QStringLiteral("> x\n")}) {
            const QString source = before + line + QStringLiteral("\n>");
            const TextClusters text(source);
            const TextRange range{before.size(), before.size() + line.size()};
            const TextRange body = blockquoteBody(range, text);
            ASSERT_EQ(blockquoteBody(range, AsciiUnits(source)), body) << describe(source);
            quoted += body != range ? 1 : 0;
        }
    }
    // Many of the lines hold a marker, not only none.
    EXPECT_GT(quoted, 1000);
}

// Every line of up to six characters over those a separator row may hold,
// tabs and another character: read in one go, a line is a separator row
// exactly when the separate test says so, with the same alignments, whatever
// the list held before. Inside a longer text only the line is read.
TEST(AsciiUnits, SeparatorRowReadInOneGoAnswersAsItsTwoTests)
{
    const QString alphabet = QStringLiteral(" \t-:|a");
    const std::vector<QString> lines = ShortLines::everyLineOver(alphabet, 6);
    std::vector<ColumnAlign> aligns{ColumnAlign::left, ColumnAlign::right, ColumnAlign::center};
    int separators = 0;
    for (const QString& line : lines) {
        for (const QString& around : {QString(), QStringLiteral(":")}) {
            const QString source = around + line + around;
            const TextClusters text(source);
            const AsciiUnits units(source);
            const TextRange range{around.size(), around.size() + line.size()};
            const bool separator = isSeparatorRow(range, text);
            ASSERT_EQ(parseSeparatorRow(range, units, aligns), separator) << describe(source);
            if (separator) {
                ASSERT_EQ(aligns, parseColumnAligns(range, text)) << describe(source);
            }
            separators += separator ? 1 : 0;
        }
    }
    EXPECT_GT(separators, 1000);
}

// Every line of up to five characters over the characters that split, escape
// and fill cells: its cells found by the units are those found through the
// cluster table, for separators of no, one and four columns.
TEST(AsciiUnits, TableRowCellsAnswerAsThroughTheClusterTable)
{
    using enum ColumnAlign;
    const QString alphabet = QStringLiteral(" \t|\\a*");
    const std::vector<QString> lines = ShortLines::everyLineOver(alphabet, 5);
    const std::vector<std::vector<ColumnAlign>> columns{{}, {right}, {left, center, right, none}};
    size_t cells = 0;
    for (const QString& line : lines) {
        const TextClusters text(line);
        const AsciiUnits units(line);
        const TextRange all{0, text.size()};
        for (const std::vector<ColumnAlign>& aligns : columns) {
            const std::vector<Span> expected = tableRowCells(all, aligns, text, LinkReferences());
            ASSERT_EQ(tableRowCells(all, aligns, units, text, LinkReferences()), expected) << describe(line);
            cells += expected.size();
        }
    }
    EXPECT_GT(cells, size_t(10000));
}

// Every line of up to six characters over the characters a heading's marks,
// content and closing sequence are made of, read also inside a longer text:
// as ASCII units, a heading is found with the level and content it has
// through the cluster table.
TEST(AsciiUnits, HeadingsAnswerAsThroughTheClusterTable)
{
    const QString alphabet = QStringLiteral(" \t#a");
    const std::vector<QString> lines = ShortLines::everyLineOver(alphabet, 6);
    int headings = 0;
    int closed = 0;
    for (const QString& line : lines) {
        for (const QString& around : {QString(), QStringLiteral("#")}) {
            const QString whole = around + line + around;
            const TextClusters text(whole);
            const AsciiUnits units(whole);
            const TextRange range{around.size(), around.size() + line.size()};
            const std::optional<HeadingMatch> heading = parseHeading(range, text);
            ASSERT_EQ(parseHeading(range, units), heading) << describe(whole);
            headings += heading ? 1 : 0;
            closed += heading && heading->content.end < range.end ? 1 : 0;
        }
    }
    // The lines hold headings, some with a closing sequence or spaces cut
    // from their content, not only refusals.
    EXPECT_GT(headings, 500);
    EXPECT_GT(closed, 100);
}

// A tag is told by its whole name: each ASCII character put before the rest
// of a tag's name makes a tag only where it is that tag's first letter in
// either case, whether or not another tag starts with it, and a name of a
// letter that starts no tag is none. A comment opens with "<!" alone.
TEST(AsciiUnits, BlockTagsAreToldByTheirFirstLetterInEitherCase)
{
    struct Case {
        QString rest;     // of the line, after the character put first
        QString initials; // the characters that make the line an opening
        QString openingInitials; // those that do so after "<" but not "</"
    };
    const std::vector<Case> cases{
        {"iv>", "dD", ""},       {"able>", "tT", ""},     {"1>", "hH", ""},       {"ection", "sS", ""},
        {"ain>", "mM", ""},      {"ide", "", ""},         {"av>", "nN", ""},      {"i>", "lL", ""},
        {"l>", "uUoO", ""},      {"rticle", "aA", ""},    {"lockquote", "bB", ""}, {"igure>", "fF", ""},
        {"ode ", "cC", ""},      {"", "pP", ""},          {"r>", "hHtTbB", ""},   {"mg>", "", ""},
        {"x>", "", ""},          {"!--", "pP", ""},       {"--", "pP", "!"},      {"-", "pP", ""},
    };
    for (const Case& c : cases) {
        for (char16_t unit = 1; unit < 0x80; ++unit) {
            for (const QString& lead : {QStringLiteral("<"), QStringLiteral("</")}) {
                const QString line = lead + QChar(unit) + c.rest;
                const TextClusters text(line);
                const AsciiUnits units(line);
                const TextRange all{0, text.size()};
                const bool expected = c.initials.contains(QChar(unit))
                    || (lead.size() == 1 && c.openingInitials.contains(QChar(unit)));
                EXPECT_EQ(isHTMLBlockStart(all, units), expected) << describe(line);
                EXPECT_EQ(isHTMLBlockStart(all, text), expected) << describe(line);
            }
        }
    }
}

// The tests read only inside the line, whatever lies around it.
TEST(AsciiUnits, LineTestsReadOnlyInsideTheLine)
{
    struct Case {
        QString text;
        TextRange line;
        bool rule;
        std::optional<int> underline;
        bool html;
        bool separator;
    };
    const std::vector<Case> cases{
        {"---x", {0, 3}, true, 2, false, true},
        {"x---", {1, 4}, true, 2, false, true},
        {"==\n==", {0, 2}, false, 1, false, false},
        {"<div>", {0, 3}, false, std::nullopt, false, false},
        {"<p>", {0, 2}, false, std::nullopt, true, false},
        {"<!--", {0, 3}, false, std::nullopt, false, false},
        {"- -a", {0, 3}, true, std::nullopt, false, true},
        {"* * *", {0, 2}, false, std::nullopt, false, false},
        {"a<h1>", {1, 5}, false, std::nullopt, true, false},
        {"|-|x", {0, 3}, false, std::nullopt, false, true},
        {"x|:-:", {1, 5}, false, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        const TextClusters text(c.text);
        const AsciiUnits units(c.text);
        EXPECT_EQ(isHR(c.line, units), c.rule) << describe(c.text);
        EXPECT_EQ(isHR(c.line, text), c.rule) << describe(c.text);
        EXPECT_EQ(parseSetextUnderline(c.line, units), c.underline) << describe(c.text);
        EXPECT_EQ(parseSetextUnderline(c.line, text), c.underline) << describe(c.text);
        EXPECT_EQ(isHTMLBlockStart(c.line, units), c.html) << describe(c.text);
        EXPECT_EQ(isHTMLBlockStart(c.line, text), c.html) << describe(c.text);
        EXPECT_EQ(isSeparatorRow(c.line, units), c.separator) << describe(c.text);
        EXPECT_EQ(isSeparatorRow(c.line, text), c.separator) << describe(c.text);
    }
}

// A line is marked ASCII when it holds no unit of 0x80 or more and no
// carriage return, by the table and by a line scanned on its own alike.
TEST(AsciiUnits, LineFactsMarkLinesOfAsciiAlone)
{
    const std::vector<std::pair<QString, bool>> cases{
        {"plain text", true}, {"", true}, {"  \t- item", true}, {"caf\u00e9", false}, {"a\rb", false},
        {"a\r\nb", false}, {"\u0301", false}, {"x|y", true}, {"\U0001F600", false}, {"end\r", false},
    };
    for (const auto& [line, ascii] : cases) {
        // Alone, before another line, and after a line that crosses a 64-unit read.
        for (const QString& before : {QString(), QString(70, u'a') + u'\n'}) {
            const QString source = before + line + QStringLiteral("\n\u00e9");
            const TextClusters text(source);
            const qsizetype start = before.size();
            LineTable table({0, text.size()}, text);
            table.at(0);
            EXPECT_EQ(table.at(start).ascii, ascii) << describe(source);
            LineFacts alone;
            scanLine(text, start, text.size(), alone);
            EXPECT_EQ(alone.ascii, ascii) << describe(source);
        }
    }
}

// Over lines of random ASCII and other units on every side of the table's
// 64-unit reads, the table's mark agrees with the line's units.
TEST(AsciiUnits, LineFactsMarkAgreesWithTheUnitsAcrossReads)
{
    const std::vector<QString> pieces{"a", " ", "|", "\r", "\u00e9", "-", "word", "\t"};
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        QString source;
        while (source.size() < 1500) {
            const int length = int(random() % 150);
            for (int i = 0; i < length; i += 3)
                source += random() % 20 == 0 ? pieces[random() % pieces.size()] : pieces[random() % 2 * 6];
            source += u'\n';
        }
        const TextClusters text(source);
        LineTable table({0, text.size()}, text);
        for (qsizetype pos = 0; pos < text.size();) {
            const LineFacts& line = table.at(pos);
            const QStringView units = text.view(line.range);
            const bool ascii = std::all_of(units.begin(), units.end(),
                                           [](QChar c) { return c.unicode() < 0x80 && c != u'\r'; });
            ASSERT_EQ(line.ascii, ascii) << round << " " << pos;
            pos = line.range.end + 1;
        }
    }
}

} // namespace
