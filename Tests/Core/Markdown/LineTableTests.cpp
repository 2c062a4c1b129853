#include "MirelNotesCore/Markdown/BlockLines.h"
#include "MirelNotesCore/Markdown/BlockTokenizer.h"
#include "MirelNotesCore/Markdown/LineRecognisers.h"
#include "MirelNotesCore/Markdown/LineTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

using namespace MarkdownTokenizer;

namespace {

struct FactsCase {
    QString text;
    qsizetype end;
    char16_t lead;
    bool pipe;
    bool spacesOnly;
    int indent;
};

std::string describe(const QString& text)
{
    return text.toHtmlEscaped().toStdString();
}

// Whether a line's facts from the table are those of the line scanned on its
// own, every field of them; names the first that differs.
::testing::AssertionResult sameFacts(const LineFacts& line, const LineFacts& alone)
{
    const std::pair<const char*, bool> fields[] = {
        {"range", line.range == alone.range},
        {"lead", line.lead == alone.lead},
        {"pipe", line.pipe == alone.pipe},
        {"spacesOnly", line.spacesOnly == alone.spacesOnly},
        {"indent", line.indent == alone.indent},
        {"ascii", line.ascii == alone.ascii},
    };
    for (const auto& [name, same] : fields) {
        if (!same)
            return ::testing::AssertionFailure() << name << " differs in the line at " << alone.range.start;
    }
    return ::testing::AssertionSuccess();
}

// The facts of a text's first line.
TEST(LineTable, ScanLineFindsEndLeadIndentAndPipe)
{
    const std::vector<FactsCase> cases{
        {"  abc\nx", 5, u'a', false, true, 2},
        {"\t* x|y\n", 6, u'*', true, false, 4},
        {" \t x", 4, u'x', false, false, 6},
        {"   \n|", 3, u'\n', false, true, 3},
        {"", 0, u'\n', false, true, 0},
        {"\u00e9|", 2, 0, true, true, 0},
        // A space joined by a combining mark is no space: one leading space.
        // A tab is a control character, which nothing joins.
        {"  \u0301x", 4, 0, false, true, 1},
        {" \t\u0301x", 4, 0, false, false, 5},
        // CR LF is one cluster and ends no line; a lone CR ends none either.
        {"a\r\nb\nc", 4, u'a', false, true, 0},
        {"a\rb\n", 3, u'a', false, true, 0},
        {"ab\nc|", 2, u'a', false, true, 0},
        {"\n", 0, u'\n', false, true, 0},
    };
    for (const FactsCase& c : cases) {
        const TextClusters text(c.text);
        LineFacts facts;
        scanLine(text, 0, text.size(), facts);
        EXPECT_EQ(facts.range, (TextRange{0, c.end})) << describe(c.text);
        EXPECT_EQ(facts.lead, c.lead) << describe(c.text);
        EXPECT_EQ(facts.pipe, c.pipe) << describe(c.text);
        EXPECT_EQ(facts.spacesOnly, c.spacesOnly) << describe(c.text);
        EXPECT_EQ(facts.indent, c.indent) << describe(c.text);
        EXPECT_EQ(facts.indent, countLeadingSpaces(facts.range, text)) << describe(c.text);
    }
}

// The table's lines chain from the slice start to its end, each after the
// line feed of the one before, and agree with a line scanned on its own.
TEST(LineTable, LinesCoverTheSliceInOrder)
{
    const TextClusters text(QStringLiteral("head\n\n  * item | x\r\n\tcode\n\u00e9\u0301\nlast"));
    for (const TextRange slice : {TextRange{0, text.size()}, TextRange{5, text.size()}, TextRange{6, 20}}) {
        LineTable table(slice, text);
        ASSERT_NE(table.allWithin(100), nullptr);
        const std::vector<LineFacts>& lines = *table.allWithin(100);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().range.start, slice.start);
        EXPECT_EQ(lines.back().range.end, slice.end);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                EXPECT_EQ(lines[i].range.start, lines[i - 1].range.end + 1);
            }
            LineFacts alone;
            scanLine(text, lines[i].range.start, slice.end, alone);
            EXPECT_EQ(lines[i].range, alone.range);
            EXPECT_EQ(lines[i].lead, alone.lead);
            EXPECT_EQ(lines[i].indent, alone.indent);
        }
    }
}

// Lines of every length up to a few hundred units, so that line feeds, CR LF
// pairs and "|" fall on every side of the table's 64-unit reads, agree with
// each line scanned on its own, for slices that end anywhere.
TEST(LineTable, LinesOfAnyLengthMatchLinesScannedAlone)
{
    const std::vector<QString> pieces{"a", "  ", "\t", "|", "\r", "\r\n", "\u00e9", "\u0301", "-", "word"};
    std::mt19937 random(5);
    for (int round = 0; round < 60; ++round) {
        QString source;
        while (source.size() < 2000) {
            const int length = int(random() % 200);
            for (int i = 0; i < length; i += 4)
                source += pieces[random() % pieces.size()];
            source += u'\n';
        }
        const TextClusters text(source);
        qsizetype start = qsizetype(random() % 300);
        qsizetype end = text.size() - qsizetype(random() % 300);
        while (!text.isBoundary(start))
            --start;
        while (!text.isBoundary(end))
            --end;
        LineTable table({start, end}, text);
        for (qsizetype pos = start; pos < end;) {
            const LineFacts& line = table.at(pos);
            LineFacts alone;
            scanLine(text, pos, end, alone);
            ASSERT_TRUE(sameFacts(line, alone)) << "round " << round;
            pos = line.range.end + 1;
        }
    }
}

// Short lines, many to each 64-unit read and on either side of its edges:
// led by their mark, by spaces or a tab, holding "|", a carriage return or
// a unit that is not ASCII, each agrees with the line scanned on its own in
// every fact.
TEST(LineTable, ShortLinesOnEitherSideOfEachReadMatchLinesScannedAlone)
{
    const std::vector<QString> shapes{
        "",   "~",    "[",      ">",     "-|",  "  -",  "   >a", "\t[",   " \t|", "|",
        "a\r", "\r",  "\u00e9", "  \u0301x", "   ", " \u00e9", "#=", "a\r\nb", "<",     "x|y|z",
    };
    for (const QString& shape : shapes) {
        for (qsizetype shift = 0; shift < 70; shift += 3) {
            QString source = QString(shift, u'a') + u'\n';
            while (source.size() < 300)
                source += shape + u'\n';
            source += shape;
            const TextClusters text(source);
            LineTable table({0, text.size()}, text);
            qsizetype lines = 0;
            for (qsizetype pos = 0; pos < text.size(); ++lines) {
                const LineFacts& line = table.at(pos);
                LineFacts alone;
                scanLine(text, pos, text.size(), alone);
                ASSERT_TRUE(sameFacts(line, alone)) << describe(shape);
                pos = line.range.end + 1;
            }
            // Each line feed ends a line unless a carriage return joins it
            // (one at the end starts no line of its own).
            qsizetype lineEnds = 0;
            for (qsizetype i = 0; i + 1 < source.size(); ++i)
                lineEnds += source[i] == u'\n' && (i == 0 || source[i - 1] != u'\r') ? 1 : 0;
            EXPECT_EQ(lines, lineEnds + 1) << describe(shape);
        }
    }
}

// A slice may begin just after a carriage return, on the line feed it would
// otherwise join: the empty line there runs on to the next line feed, in the
// table as when scanned alone.
TEST(LineTable, ASliceBeginningAtALineFeedAfterACarriageReturn)
{
    const TextClusters text(QStringLiteral("a\r\n\nb|\nc"));
    LineTable table({2, text.size()}, text);
    LineFacts alone;
    scanLine(text, 2, text.size(), alone);
    EXPECT_EQ(table.at(2).range, alone.range);
    EXPECT_EQ(table.at(2).range, (TextRange{2, 3}));
    EXPECT_EQ(table.at(4).range, (TextRange{4, 6}));
    EXPECT_TRUE(table.at(4).pipe);
}

// A glance at a line gives the facts at() gives, whichever line the table
// was asked for last: the next one, one further on or not yet read, one
// behind, the same one, or a position inside a line; the line asked for
// last is still answered afterwards.
TEST(LineTable, PeekGivesTheFactsOfTheLineAtAnyPosition)
{
    const std::vector<QString> shapes{"a", "|b", "  c", "", "-", "\u00e9", "\tx|"};
    QString source;
    for (size_t i = 0; i < 120; ++i)
        source += shapes[i % shapes.size()] + u'\n';
    const TextClusters text(source);
    std::vector<qsizetype> starts;
    for (qsizetype pos = 0; pos < text.size(); pos = source.indexOf(u'\n', pos) + 1)
        starts.push_back(pos);
    // The line asked for, then the position glanced at (as a line index
    // apart from it, and units into that line).
    const std::vector<std::tuple<size_t, int, qsizetype>> cases{
        {0, 1, 0}, {0, 2, 0}, {5, 1, 0}, {5, -1, 0}, {5, 0, 0}, {8, 1, 1}, {10, 40, 0}, {60, 59, 0}, {118, 1, 0},
    };
    for (const auto& [asked, apart, into] : cases) {
        LineTable table({0, text.size()}, text);
        const qsizetype line = starts[asked];
        const qsizetype glanced = starts[asked + apart] + into;
        table.at(line);
        LineFacts alone;
        scanLine(text, glanced, text.size(), alone);
        EXPECT_TRUE(sameFacts(table.peek(glanced), alone)) << asked << " " << apart << " " << into;
        scanLine(text, line, text.size(), alone);
        EXPECT_TRUE(sameFacts(table.at(line), alone)) << asked << " " << apart << " " << into;
    }
}

// Asked in any order, before or after the lines were found, the table gives
// each line's own facts; a position inside a line is read as a line of its own.
TEST(LineTable, AnswersLinesInAnyOrder)
{
    QString source;
    for (int i = 0; i < 200; ++i)
        source += QString(i % 7, u' ') + (i % 3 == 0 ? QStringLiteral("- item|%1\n") : QStringLiteral("text %1\n")).arg(i);
    const TextClusters text(source);
    const TextRange all{0, text.size()};
    std::vector<TextRange> expected;
    for (qsizetype pos = 0; pos < text.size(); pos = expected.back().end + 1) {
        LineFacts facts;
        scanLine(text, pos, text.size(), facts);
        expected.push_back(facts.range);
    }
    std::mt19937 random(7);
    std::vector<size_t> order(expected.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    LineTable table(all, text);
    for (const size_t i : order)
        EXPECT_EQ(table.at(expected[i].start).range, expected[i]) << i;
    for (size_t i = expected.size(); i-- > 0;)
        EXPECT_EQ(table.at(expected[i].start).range, expected[i]) << i;
    const LineFacts& inside = table.at(expected[3].start + 2);
    EXPECT_EQ(inside.range, (TextRange{expected[3].start + 2, expected[3].end}));
}

// Definitions collected from a table's lines are those collected from the
// slice's text.
TEST(LineTable, DefinitionsFromTheLinesMatchThoseFromTheText)
{
    const std::vector<QString> texts{
        "[a]: /a\n```\n[b]: /b\n```\n[c]: /c",
        "\t[tab]: /no\n  [sp]: /yes\n~~~~\n[in]: /no\n~~~\n[still]: /no\n~~~~~\n[after]: /after",
        "[a]: /a\r\n[b]: /b\n  ```js\n    ```\n[c]: /c\n",
        "x [no]: /no\n[\u00e9]: /accent\n  \u0301[j]: /no\n[k]: <a b>",
        "``` unclosed\n[z]: /never",
    };
    for (const QString& source : texts) {
        const TextClusters text(source);
        for (const TextRange slice : {TextRange{0, text.size()}, TextRange{8, text.size()}}) {
            LineTable table(slice, text);
            ASSERT_NE(table.allWithin(100), nullptr);
            EXPECT_EQ(collectLinkRefs(*table.allWithin(100), text), collectLinkRefs(slice, text)) << describe(source);
        }
    }
}

// A text is read for definitions only when "]:" occurs in it; each such
// text still yields every definition, by either way of collecting.
TEST(LineTable, DefinitionsAreFoundWhereverTheirColonLies)
{
    struct Case {
        QString text;
        TextRange slice; // end -1: the whole text
        std::vector<std::pair<QString, QString>> definitions;
    };
    const std::vector<Case> cases{
        {"[x] y\n[a]: /u", {0, -1}, {{"a", "/u"}}},
        {"``` a\n[no]: /x\n```\n[a]:/u", {0, -1}, {{"a", "/u"}}},
        {"~~~\n[no]: /x\n", {0, -1}, {}},
        {"[a] :/u\n[b]\n: /v\n[c]:", {0, -1}, {}},
        {"[a]: /u", {0, 3}, {}},
        {"[a]: /u", {0, 4}, {}},
        {"[a]: /u", {0, 5}, {}},
        {"[a]: /u", {0, 6}, {{"a", "/"}}},
        {"p\n[a]: /u\n", {2, -1}, {{"a", "/u"}}},
        {"[a]: /u\nq", {8, -1}, {}},
        // The last "]:" lies in a fence, behind a definition on the same
        // eight units, or on a line that defines nothing.
        {"[a]: /u\n```\n[b]: /v\n```\n", {0, -1}, {{"a", "/u"}}},
        {"```\n[b]: /v\n", {0, -1}, {}},
        {"[a]:\n[b]:/y", {0, -1}, {{"b", "/y"}}},
        {"[a]: /u\ntext ]: more", {0, -1}, {{"a", "/u"}}},
    };
    for (const Case& c : cases) {
        const TextClusters text(c.text);
        const TextRange slice{c.slice.start, c.slice.end < 0 ? text.size() : c.slice.end};
        LinkReferences expected;
        for (const auto& [label, url] : c.definitions)
            expected.insert(label, url);
        LineTable table(slice, text);
        ASSERT_NE(table.allWithin(100), nullptr);
        EXPECT_EQ(collectLinkRefs(slice, text), expected) << describe(c.text);
        EXPECT_EQ(collectLinkRefs(*table.allWithin(100), text), expected) << describe(c.text);
    }
}

// The same over generated texts: lines of definitions, fences and brackets
// behind spaces, tabs, combining marks and text, ended by line feeds, CR LF
// or lone carriage returns, read whole and from random slices.
TEST(LineTable, DefinitionsFromTheLinesMatchThoseFromTheTextOfManyShapes)
{
    const std::vector<QString> leads{"", " ", "   ", "    ", "\t", " \t", "x ", "\u0301", " \u0301"};
    const std::vector<QString> bodies{"[a]: /a", "[b]: <c d>", "[a] [b]: /x", "```", "````js", "~~~", "~~~~",
                                      "``` a`b", "`", "[", "text [c]: /c", "[d]:", "[e]: /e ``` ~~~"};
    const std::vector<QString> ends{"\n", "\r\n", "\r", "\n\n"};
    std::mt19937 random(11);
    const auto pick = [&random](const std::vector<QString>& from) { return from[random() % from.size()]; };
    for (int round = 0; round < 300; ++round) {
        QString source;
        for (int line = 0; line < 12; ++line)
            source += pick(leads) + pick(bodies) + pick(ends);
        const TextClusters text(source);
        const auto boundaryAtOrBefore = [&text](qsizetype pos) {
            while (!text.isBoundary(pos))
                --pos;
            return pos;
        };
        const qsizetype start = boundaryAtOrBefore(qsizetype(random() % (text.size() / 2)));
        const qsizetype end = std::max(start, boundaryAtOrBefore(start + qsizetype(random() % (text.size() - start + 1))));
        for (const TextRange slice : {TextRange{0, text.size()}, TextRange{start, end}}) {
            LineTable table(slice, text);
            ASSERT_NE(table.allWithin(100), nullptr);
            EXPECT_EQ(collectLinkRefs(slice, text), collectLinkRefs(*table.allWithin(100), text))
                << describe(source) << " " << slice.start << ".." << slice.end;
        }
    }
}

} // namespace

namespace {

QString manyLines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += (i % 5 == 0 ? QStringLiteral("  - item %1|\n") : QStringLiteral("line %1\n")).arg(i);
    return text;
}

// A table read past its window drops the lines behind, yet answers every
// line, those dropped included, as a line scanned on its own.
TEST(LineTable, KeepsAWindowOfALongText)
{
    const TextClusters text(manyLines(3 * int(LineTable::window)));
    const TextRange all{0, text.size()};
    LineTable table(all, text);
    EXPECT_EQ(table.allWithin(10), nullptr);
    std::vector<qsizetype> starts;
    for (qsizetype pos = 0; pos < text.size();) {
        const LineFacts& line = table.at(pos);
        LineFacts alone;
        scanLine(text, pos, text.size(), alone);
        ASSERT_EQ(line.range, alone.range) << pos;
        ASSERT_EQ(line.lead, alone.lead) << pos;
        starts.push_back(pos);
        pos = line.range.end + 1;
    }
    for (const qsizetype pos : {starts[0], starts[7], starts[starts.size() / 2]}) {
        LineFacts alone;
        scanLine(text, pos, text.size(), alone);
        EXPECT_EQ(table.at(pos).range, alone.range) << pos;
    }
}

// A definition after more lines than the table keeps still resolves a link
// before them.
TEST(LineTable, LongTextResolvesLaterDefinitions)
{
    const QString head = QStringLiteral("[t][a]\n\n");
    const QString definition = QStringLiteral("[a]: /u\n");
    const std::vector<Span> shortSpans = MarkdownTokenizer::tokenize(head + definition);
    const std::vector<Span> longSpans =
        MarkdownTokenizer::tokenize(head + manyLines(int(LineTable::window) + 10) + "\n" + definition);
    ASSERT_FALSE(shortSpans.empty());
    ASSERT_FALSE(longSpans.empty());
    ASSERT_FALSE(shortSpans.front().children.empty());
    EXPECT_EQ(longSpans.front(), shortSpans.front());
}

} // namespace
