#include "MirelNotesCore/Markdown/BlockTokenizer.h"

#include "MirelNotesCore/Markdown/BlockLines.h"
#include "MirelNotesCore/Markdown/DocumentStructure.h"
#include "MirelNotesCore/Markdown/LineTable.h"
#include "MirelNotesCore/Markdown/MarkdownTokenizer.h"
#include "MirelNotesCore/Markdown/SpanChunks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <cstdint>

// The block pass recognises each block from its first line by a fixed order of
// tests, runs it over the lines its own rule accepts, and goes on after it.
// It reads each line a constant number of times (one line of look-ahead for
// underlines and separator rows, one more in paragraphs), so its cost follows
// the lines it reaches, not the text: the line-range entry stays cheap.

// GCC's straight-line vectorizer copies the ranges handed between the tests
// by two 8-byte stores and one 16-byte load, which the processor cannot
// forward: a stall of some cycles at nearly every call, measured at a sixth
// of this pass's time. The loops are not affected.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-slp-vectorize")
#endif

namespace MarkdownTokenizer {

namespace {

using namespace SpanKinds;

// The closing line of each fence is searched forward to the slice end, so a
// text of many unclosed fences would read its rest again for every one. The
// first search that fails has seen every closing candidate after its start;
// they are kept (line start and run, with the longest run from each candidate
// on), so a later search that cannot succeed is answered without reading.
class FenceClosers {
public:
    FenceClosers(TextRange slice, const TextClusters& text, LineTable& lines)
        : m_slice(slice)
        , m_text(text)
        , m_lines(lines)
    {
    }

    // The first line from `from` on that closes fence.
    std::optional<TextRange> find(qsizetype from, const FenceInfo& fence);

private:
    struct Candidates {
        qsizetype from = -1; // indexed from here on; -1 before the first failure
        std::vector<qsizetype> lineStarts;
        std::vector<qsizetype> runs;
        std::vector<qsizetype> longestRunFrom;
    };

    TextRange lineAt(qsizetype pos) const { return m_lines.at(pos).range; }
    qsizetype runOn(const LineFacts& line, char16_t fenceChar) const;
    std::optional<TextRange> findIndexed(const Candidates& candidates, qsizetype from, qsizetype minLength) const;

    TextRange m_slice;
    const TextClusters& m_text;
    LineTable& m_lines;
    Candidates m_graveAccents;
    Candidates m_tildes;
};

std::optional<TextRange> FenceClosers::find(qsizetype from, const FenceInfo& fence)
{
    Candidates& known = fence.fenceChar == u'`' ? m_graveAccents : m_tildes;
    if (known.from >= 0 && from >= known.from)
        return findIndexed(known, from, fence.length);
    Candidates seen{from, {}, {}, {}};
    for (qsizetype pos = from; pos < m_slice.end;) {
        const LineFacts& facts = m_lines.at(pos);
        const TextRange line = facts.range;
        const qsizetype run = runOn(facts, fence.fenceChar);
        if (run > 0 && run >= fence.length)
            return line;
        if (run > 0) {
            seen.lineStarts.push_back(line.start);
            seen.runs.push_back(run);
        }
        pos = line.end < m_slice.end ? line.end + 1 : m_slice.end;
    }
    seen.longestRunFrom = seen.runs;
    for (size_t i = seen.longestRunFrom.size(); i-- > 1;)
        seen.longestRunFrom[i - 1] = std::max(seen.longestRunFrom[i - 1], seen.longestRunFrom[i]);
    known = std::move(seen);
    return std::nullopt;
}

// A closing run follows at most three spaces, so only a line that leads
// with the fence character there is read.
qsizetype FenceClosers::runOn(const LineFacts& line, char16_t fenceChar) const
{
    if (!line.spacesOnly || line.lead != fenceChar || line.indent > 3)
        return 0;
    return closingFenceRun(line.range, m_text, fenceChar);
}

std::optional<TextRange> FenceClosers::findIndexed(const Candidates& candidates, qsizetype from,
                                                   qsizetype minLength) const
{
    const auto first = std::lower_bound(candidates.lineStarts.begin(), candidates.lineStarts.end(), from);
    auto i = static_cast<size_t>(first - candidates.lineStarts.begin());
    if (i == candidates.lineStarts.size() || candidates.longestRunFrom[i] < minLength)
        return std::nullopt;
    // A closer exists; the candidates before it lie inside the fence, which
    // the pass then skips, so this walk stays linear overall.
    while (candidates.runs[i] < minLength)
        ++i;
    return lineAt(candidates.lineStarts[i]);
}

// The leads (see LineFacts::lead) a test may accept: one bit per ASCII
// character. A non-ASCII lead (0) is in every set, since it may be a
// character the test takes in another form (a wide space, a digit of
// another script). Built at compile time from a literal, so a test of a
// lead is one bit test.
class LeadSet {
public:
    template <size_t N>
    consteval LeadSet(const char16_t (&chars)[N])
    {
        add(0);
        for (size_t i = 0; i + 1 < N; ++i)
            add(chars[i]);
    }
    static consteval LeadSet every()
    {
        LeadSet all(u"");
        all.m_bits[0] = all.m_bits[1] = ~std::uint64_t{0};
        return all;
    }
    // The word is chosen rather than indexed: a set built from a literal then
    // stays two constants, not an array stored and read back at every test.
    constexpr bool has(char16_t lead) const
    {
        const std::uint64_t word = lead < 64 ? m_bits[0] : m_bits[1];
        return lead < 128 && ((word >> (lead & 63)) & 1) != 0;
    }

private:
    constexpr void add(char16_t c) { m_bits[c >> 6] |= std::uint64_t{1} << (c & 63); }

    std::uint64_t m_bits[2]{};
};

// Whether a line of that lead may pass a test that needs one of leads there.
constexpr bool leadIn(char16_t lead, LeadSet leads)
{
    return leads.has(lead);
}

// Whether a line opens a heading of level 1 or 2, the ones that end a
// paragraph; a line of ASCII is read by its units (AsciiUnits).
template <typename Units>
bool opensShallowHeading(TextRange line, const Units& text)
{
    const TextRange trimmed = text.trimmed(line);
    return text.startsWith(trimmed.start, u"# ", trimmed.end) || text.startsWith(trimmed.start, u"## ", trimmed.end);
}

class BlockPass {
public:
    BlockPass(TextRange slice, const TextClusters& text, const LinkReferences& linkRefs, LineTable& lines,
              DefinitionLines definitionLines = {}, const EarlierRowCells* earlierRows = nullptr)
        : m_slice(slice)
        , m_text(text)
        , m_ascii(text.text())
        , m_linkRefs(linkRefs)
        , m_definitionLines(std::move(definitionLines))
        , m_lines(lines)
        , m_fenceClosers(slice, text, lines)
        , m_earlierRows(earlierRows && *earlierRows ? earlierRows : nullptr)
    {
    }

    std::vector<Span> run(std::optional<qsizetype> cutoff);

private:
    // A test returns where the next line after its block starts, or declined
    // when it does not apply. (A plain position, not an optional: GCC passes
    // an optional's flag back through memory, and reading it stalls.)
    static constexpr qsizetype declined = -1;
    using Test = qsizetype (BlockPass::*)(TextRange line);
    struct LineTest {
        Test test;
        LeadSet leads;
    };
    // The tests by their place in the order (see lineTests).
    enum TestIndex : unsigned {
        linkRefDefTest,
        fencedCodeTest,
        atxHeadingTest,
        setextHeadingTest,
        ruleTest,
        htmlLineTest,
        tableTest,
        quoteTest,
        indentedCodeTest,
        listItemTest,
        checkboxLineTest,
        paragraphTest,
        lineTestCount
    };
    // A set of tests, one bit per TestIndex.
    using TestSet = std::uint16_t;
    static constexpr TestSet testBit(TestIndex test) { return TestSet(1u << test); }

    static constexpr std::array<LineTest, lineTestCount> lineTests();
    static constexpr std::array<TestSet, 128> testsByLead();
    TestSet openTests(const LineFacts& facts, TextRange line);
    TestSet shortOfMarks(const LineFacts& facts) const;

    const LineFacts& factsAt(qsizetype pos) const { return m_lines.at(pos); }
    // Only a line that leads with a bullet or a digit (or a non-ASCII
    // character, which may be a digit) after spaces alone can be an item.
    std::optional<ListItemMatch> listItemOf(const LineFacts& facts) const
    {
        if (!facts.spacesOnly || !leadIn(facts.lead, u"-*+0123456789"))
            return std::nullopt;
        return facts.ascii && isBullet(facts.lead) ? asciiBulletItem(facts) : anyListItem(facts);
    }
    static bool isBullet(char16_t lead) { return lead == u'-' || lead == u'*' || lead == u'+'; }
    // A bullet lead of a line of ASCII: an item when a space follows it.
    std::optional<ListItemMatch> asciiBulletItem(const LineFacts& facts) const
    {
        const qsizetype bullet = facts.range.start + facts.indent;
        if (bullet + 1 >= facts.range.end || !m_ascii.isChar(bullet + 1, u' '))
            return std::nullopt;
        return ListItemMatch{false, facts.indent / 2, bullet + 2};
    }
    std::optional<ListItemMatch> anyListItem(const LineFacts& facts) const;
    void noteItem(const LineFacts& facts);
    int indentOf(TextRange line) const { return factsAt(line.start).indent; }
    TextRange lineAt(qsizetype pos) const { return factsAt(pos).range; }
    // A line ends at a line feed, a cluster of one code unit, or the slice end.
    qsizetype after(TextRange line) const { return line.end < m_slice.end ? line.end + 1 : m_slice.end; }
    bool hasNextLine(TextRange line) const { return after(line) < m_slice.end; }
    bool isBlank(TextRange line) const { return isBlank(factsAt(line.start)); }
    bool isBlank(const LineFacts& facts) const { return isBlank(facts.lead, facts.range); }
    bool isBlank(char16_t lead, TextRange line) const;
    // Whether the line block() offers is blank, told by its lead (m_lead).
    bool isBlankLead(TextRange line) const { return isBlank(m_lead, line); }
    // An empty content (an empty item, a bare heading mark) holds no spans;
    // it is common enough in lists that the inline scanner's set-up shows.
    std::vector<Span> inlineSpans(TextRange range) const
    {
        return range.isEmpty() ? std::vector<Span>{} : tokenizeInline(range, m_text, m_linkRefs);
    }

    qsizetype frontMatter();
    qsizetype block(const LineFacts& facts);
    qsizetype linkRefDef(TextRange line);
    qsizetype fencedCode(TextRange line);
    qsizetype atxHeading(TextRange line);
    qsizetype setextHeading(TextRange line);
    qsizetype rule(TextRange line);
    qsizetype htmlLine(TextRange line);
    qsizetype table(TextRange line);
    bool readSeparator(const LineFacts& line);
    // A row's line, and whether it may be read by its units (LineFacts::ascii).
    struct TableLine {
        TextRange range;
        bool ascii = false;
    };
    std::vector<Span> tableRowCells(TableLine line) const;
    qsizetype quote(TextRange line);
    qsizetype indentedCode(TextRange line);
    qsizetype listItem(TextRange line);
    std::vector<Span> itemChildren(TextRange content) const;
    qsizetype checkboxLine(TextRange line);
    qsizetype paragraph(TextRange line);

    bool hasQuoteMarker(const LineFacts& line, qsizetype maxSpaces) const;
    TextRange quotedBody(const LineFacts& line) const;
    void addQuotedLine(TextRange body, std::vector<Span>& children) const;
    std::optional<Span> quotedHeading(TextRange body) const;
    std::optional<Callout> calloutOf(TextRange firstBody) const;
    bool interruptsParagraph(const LineFacts& line);
    bool opensBlockInParagraph(const LineFacts& line);
    int underlineLevel(TextRange line) { return underlineLevel(factsAt(line.start)); }
    int underlineLevel(const LineFacts& line);
    // An underline leads with "=" or "-" and holds no "|" (a "|" unit, joined
    // or not, lies in a cluster that is neither those nor white space).
    static bool mayUnderline(const LineFacts& line) { return leadIn(line.lead, u"=-") && !line.pipe; }
    bool isSeparator(const LineFacts& line) const;
    bool hasPipe(const LineFacts& line) const;
    bool mayOpenFence(const LineFacts& line) const;
    // The code units from a line's lead (an ASCII one, or 0) to its end: the
    // exact number after spaces alone, else at most the line's less the
    // tab before it. A test declines a line shorter than its marks.
    static qsizetype unitsFromLead(const LineFacts& line)
    {
        return line.range.end - line.range.start - (line.spacesOnly ? line.indent : 1);
    }
    // A rule's three marks are three code units at least.
    static bool mayBeRule(const LineFacts& line) { return line.range.end - line.range.start >= 3; }
    bool isRule(const LineFacts& line) const
    {
        return mayBeRule(line) && (line.ascii ? isHR(line.range, m_ascii) : isHR(line.range, m_text));
    }
    // "<" and a name's first character at least.
    static bool mayBeHTML(const LineFacts& line) { return unitsFromLead(line) >= 2; }
    bool isHTMLStart(const LineFacts& line) const
    {
        return mayBeHTML(line)
            && (line.ascii ? isHTMLBlockStart(line.range, m_ascii) : isHTMLBlockStart(line.range, m_text));
    }

    TextRange m_slice;
    const TextClusters& m_text;
    // The same text for the lines of ASCII alone, read without the cluster table.
    AsciiUnits m_ascii;
    const LinkReferences& m_linkRefs;
    // The lines the collection of linkRefs found to be definitions.
    DefinitionLines m_definitionLines;
    LineTable& m_lines;
    FenceClosers m_fenceClosers;
    const EarlierRowCells* m_earlierRows;
    // Each block's span is built in place here (emplace_back), not built
    // aside and moved in: a move and a destruction of a span each visit its
    // kind's variant.
    SpanChunks m_spans;
    // The lead (see LineFacts::lead) of the line block() tests, and the
    // list item it opens if any (several tests ask).
    char16_t m_lead = 0;
    std::optional<ListItemMatch> m_item;
    // The last line underlineLevel read, and its level: each line is asked
    // as the one below another line and then again as a line of its own.
    qsizetype m_underlineStart = -1;
    int m_underlineLevel = 0;
    // The column alignments of the table being read, in storage each table
    // reuses: a text of many small tables would otherwise allocate a list for each.
    std::vector<ColumnAlign> m_aligns;
    // The body lines of the table being read, found before any row is built
    // so that the rows list is sized once; kept like the alignments.
    std::vector<TableLine> m_bodyLines;

};

// The item is written field by field, and read so (see listItem): a copy
// of a record just written field by field is read back before the writes
// settle, which stalls the processor, here at every item line.
void BlockPass::noteItem(const LineFacts& facts)
{
    m_item.reset();
    if (const auto item = listItemOf(facts)) {
        m_item.emplace();
        m_item->ordered = item->ordered;
        m_item->indent = item->indent;
        m_item->contentStart = item->contentStart;
    }
}

// listItemOf for a line it could not decide from its facts: a digit or
// non-ASCII lead (perhaps a digit of another script), or a bullet in a line
// that is not plain ASCII. The bullet starts a cluster of its own (ASCII
// follows spaces), so only the space after it needs its cluster checked.
std::optional<ListItemMatch> BlockPass::anyListItem(const LineFacts& facts) const
{
    const TextRange line = facts.range;
    if (!isBullet(facts.lead))
        return parseListItem(line, m_text);
    const qsizetype bullet = line.start + facts.indent;
    if (bullet + 1 >= line.end || !m_text.isChar(bullet + 1, u' '))
        return std::nullopt;
    return ListItemMatch{false, facts.indent / 2, bullet + 2};
}

// Only a line of spaces and tabs, or one that leads with a non-ASCII unit
// (perhaps a wide space), needs trimming to tell.
bool BlockPass::isBlank(char16_t lead, TextRange line) const
{
    return lead == u'\n' || (lead == 0 && m_text.trimmed(line).isEmpty());
}

// The spans are gathered in chunks and then moved into a list of their
// exact number: a list grown from empty would move them into fresh memory at
// every doubling, and on a long text that memory's first touch (page faults)
// cost more than the rest of the pass. The chunks expect the spans of the
// text the pass is to read, up to the cut-off.
std::vector<Span> BlockPass::run(std::optional<qsizetype> cutoff)
{
    m_spans.expect(std::min(cutoff.value_or(m_slice.end), m_slice.end) - m_slice.start);
    for (qsizetype pos = frontMatter(); pos < m_slice.end;) {
        if (cutoff && pos >= *cutoff)
            break;
        pos = block(factsAt(pos));
    }
    return m_spans.take();
}

// Front matter is searched to the slice end whatever the cut-off, so that a
// first quick pass styles it like the full one. Returns where blocks begin.
qsizetype BlockPass::frontMatter()
{
    if (m_slice.start != 0 || !trimmedEquals(m_text, lineAt(0), u"---"))
        return m_slice.start;
    for (qsizetype pos = after(lineAt(0)); pos < m_slice.end;) {
        const TextRange line = lineAt(pos);
        pos = after(line);
        if (trimmedEquals(m_text, line, u"---") || trimmedEquals(m_text, line, u"...")) {
            emplaceSpan(m_spans.room(), YamlBlock{}, TextRange{0, pos});
            return pos;
        }
    }
    return m_slice.start;
}

// The tests in their order, each with the leads it can accept (any when
// none are named); a line is offered only to the tests its lead admits.
constexpr std::array<BlockPass::LineTest, BlockPass::lineTestCount> BlockPass::lineTests()
{
    std::array<LineTest, lineTestCount> tests{{
        {&BlockPass::linkRefDef, u"["},
        {&BlockPass::fencedCode, u"`~"},
        {&BlockPass::atxHeading, u"#"},
        {&BlockPass::setextHeading, LeadSet::every()},
        {&BlockPass::rule, u"-*_"},
        {&BlockPass::htmlLine, u"<"},
        {&BlockPass::table, LeadSet::every()},
        {&BlockPass::quote, u">"},
        {&BlockPass::indentedCode, LeadSet::every()},
        {&BlockPass::listItem, u"-*+0123456789"},
        {&BlockPass::checkboxLine, u"["},
        {&BlockPass::paragraph, LeadSet::every()},
    }};
    return tests;
}

// For each ASCII lead (0 standing for any non-ASCII one), the tests it admits.
constexpr std::array<BlockPass::TestSet, 128> BlockPass::testsByLead()
{
    std::array<TestSet, 128> all{};
    for (char16_t lead = 0; lead < 128; ++lead) {
        for (unsigned i = 0; i < lineTestCount; ++i) {
            if (leadIn(lead, lineTests()[i].leads))
                all[lead] |= testBit(TestIndex(i));
        }
    }
    return all;
}

// The tests a line's lead admits less those its facts rule out before they
// are called: on lines of two or three characters (empty items, underlines)
// the calls that only decline cost more than the block they find. Each fact
// here is one the test itself declines on, so no answer changes.
BlockPass::TestSet BlockPass::openTests(const LineFacts& facts, TextRange line)
{
    // The tests ruled out by name here must stand where the order puts them.
    static_assert(lineTests()[linkRefDefTest].test == &BlockPass::linkRefDef
                  && lineTests()[fencedCodeTest].test == &BlockPass::fencedCode
                  && lineTests()[checkboxLineTest].test == &BlockPass::checkboxLine
                  && lineTests()[htmlLineTest].test == &BlockPass::htmlLine
                  && lineTests()[setextHeadingTest].test == &BlockPass::setextHeading
                  && lineTests()[ruleTest].test == &BlockPass::rule && lineTests()[tableTest].test == &BlockPass::table
                  && lineTests()[indentedCodeTest].test == &BlockPass::indentedCode
                  && lineTests()[listItemTest].test == &BlockPass::listItem);
    static constexpr std::array<TestSet, 128> byLead = testsByLead();
    TestSet open = byLead[facts.lead];
    // An item's line is neither code nor a heading's text.
    open &= m_item ? TestSet(~(testBit(setextHeadingTest) | testBit(indentedCodeTest))) : TestSet(~testBit(listItemTest));
    if (!facts.pipe)
        open &= TestSet(~testBit(tableTest));
    if (facts.indent < 4)
        open &= TestSet(~testBit(indentedCodeTest));
    if (!mayBeRule(facts))
        open &= TestSet(~testBit(ruleTest));
    open &= TestSet(~shortOfMarks(facts));
    // Last: reading the next line may move this line's facts.
    if ((open & testBit(setextHeadingTest)) != 0 && (!hasNextLine(line) || !mayUnderline(m_lines.peek(after(line)))))
        open &= TestSet(~testBit(setextHeadingTest));
    return open;
}

// The tests a line led by a fence character, "<" or "[" is too short for: a
// fence needs three of its character after at most three spaces, an HTML
// line "<" and a name, a definition "[", a label, "]:" and a destination
// after spaces alone (its line is then also the only one the collection may
// have noted), a task box "[", its mark and "]" after spaces and tabs. A
// line of one or two such characters (a paragraph of its own) is common
// enough that the tests' set-up showed.
BlockPass::TestSet BlockPass::shortOfMarks(const LineFacts& facts) const
{
    switch (facts.lead) {
    case u'`':
    case u'~':
        return mayOpenFence(facts) ? 0 : testBit(fencedCodeTest);
    case u'<':
        return mayBeHTML(facts) ? 0 : testBit(htmlLineTest);
    case u'[': {
        const qsizetype fromLead = unitsFromLead(facts);
        return TestSet((!facts.spacesOnly || fromLead < 5 ? testBit(linkRefDefTest) : 0)
                       | (fromLead < 3 ? testBit(checkboxLineTest) : 0));
    }
    default:
        return 0;
    }
}

// The first test that applies emits its block and says where the next line
// starts. A blank line that none claims yields nothing.
qsizetype BlockPass::block(const LineFacts& facts)
{
    const TextRange line{facts.range.start, facts.range.end};
    m_lead = facts.lead;
    // Every test declines a line of spaces and tabs alone.
    if (m_lead == u'\n')
        return after(line);
    noteItem(facts);
    static constexpr std::array<LineTest, lineTestCount> tests = lineTests();
    for (TestSet open = openTests(facts, line); open != 0; open &= TestSet(open - 1)) {
        if (const qsizetype next = (this->*tests[std::countr_zero(open)].test)(line); next != declined)
            return next;
    }
    return after(line);
}

qsizetype BlockPass::linkRefDef(TextRange line)
{
    if (!leadIn(m_lead, u"["))
        return declined;
    if (m_definitionLines.holds(line))
        return after(line);
    if (!findLinkRefDef(factsAt(line.start), m_text))
        return declined;
    return after(line);
}

// An unclosed fence covers only its opening line (with its line feed), so it
// never swallows the rest of the text.
qsizetype BlockPass::fencedCode(TextRange line)
{
    if (!leadIn(m_lead, u"`~"))
        return declined;
    const auto fence = parseFenceOpening(line, m_text);
    if (!fence)
        return declined;
    const auto closing = m_fenceClosers.find(after(line), *fence);
    const qsizetype end = after(closing.value_or(line));
    emplaceSpan(m_spans.room(), CodeBlock{fence->language}, TextRange{line.start, end});
    return end;
}

qsizetype BlockPass::atxHeading(TextRange line)
{
    if (!leadIn(m_lead, u"#"))
        return declined;
    const LineFacts& facts = factsAt(line.start);
    const auto heading = facts.ascii ? parseHeading(line, m_ascii) : parseHeading(line, m_text);
    if (!heading)
        return declined;
    emplaceSpan(m_spans.room(), Heading{heading->level}, line, inlineSpans(heading->content));
    return after(line);
}

qsizetype BlockPass::setextHeading(TextRange line)
{
    // This line is asked about before the underline is read, which leaves
    // the line table at the underline, where the pass reads on.
    if (!hasNextLine(line) || m_item || isBlankLead(line))
        return declined;
    const TextRange underline = lineAt(after(line));
    const auto level = underlineLevel(underline);
    if (!level)
        return declined;
    const qsizetype end = after(underline);
    emplaceSpan(m_spans.room(), Heading{level}, TextRange{line.start, end}, inlineSpans(line));
    return end;
}

qsizetype BlockPass::rule(TextRange line)
{
    if (!leadIn(m_lead, u"-*_") || !isRule(factsAt(line.start)))
        return declined;
    emplaceSpan(m_spans.room(), HorizontalRule{}, line);
    return after(line);
}

// Only this one line is raw HTML; it is not tokenized inline.
qsizetype BlockPass::htmlLine(TextRange line)
{
    if (!leadIn(m_lead, u"<") || !isHTMLStart(factsAt(line.start)))
        return declined;
    emplaceSpan(m_spans.room(), Plain{}, line);
    return after(line);
}

// The separator row lies inside the table but has no row of its own; a line
// without "|" (blank lines included) or a second separator row ends it.
qsizetype BlockPass::table(TextRange line)
{
    const LineFacts& header = factsAt(line.start);
    if (!hasPipe(header) || !hasNextLine(line))
        return declined;
    const TableLine head{line, header.ascii};
    const LineFacts& separator = factsAt(after(line));
    if (!readSeparator(separator))
        return declined;
    qsizetype pos = after(separator.range);
    m_bodyLines.clear();
    while (pos < m_slice.end) {
        const LineFacts& facts = factsAt(pos);
        if (!hasPipe(facts) || isSeparator(facts))
            break;
        m_bodyLines.push_back({facts.range, facts.ascii});
        pos = after(facts.range);
    }
    // The header alone takes one allocation (a text of many such tables is
    // common enough); a body sizes the list for all rows at once, where one
    // grown row by row would move its rows at every doubling.
    std::vector<Span> rows;
    emplaceSpan(rows, TableRow{true}, line, tableRowCells(head));
    if (!m_bodyLines.empty())
        rows.reserve(m_bodyLines.size() + 1);
    for (const TableLine& body : m_bodyLines)
        emplaceSpan(rows, TableRow{false}, body.range, tableRowCells(body));
    emplaceSpan(m_spans.room(), Table{}, TextRange{line.start, pos}, std::move(rows));
    return pos;
}

// Whether line is a separator row; its alignments go to m_aligns when it is.
bool BlockPass::readSeparator(const LineFacts& line)
{
    if (!leadIn(line.lead, u"|-:"))
        return false;
    if (line.ascii)
        return parseSeparatorRow(line.range, m_ascii, m_aligns);
    if (!isSeparatorRow(line.range, m_text))
        return false;
    parseColumnAligns(line.range, m_text, m_aligns);
    return true;
}

std::vector<Span> BlockPass::tableRowCells(TableLine line) const
{
    if (m_earlierRows) {
        if (std::optional<std::vector<Span>> earlier = (*m_earlierRows)(line.range, m_aligns))
            return std::move(*earlier);
    }
    return line.ascii ? MarkdownTokenizer::tableRowCells(line.range, m_aligns, m_ascii, m_text, m_linkRefs)
                      : MarkdownTokenizer::tableRowCells(line.range, m_aligns, m_text, m_linkRefs);
}

// A ">" followed by a space or ending the line, after at most maxSpaces
// spaces. In a line of ASCII the marker can only be its lead.
bool BlockPass::hasQuoteMarker(const LineFacts& facts, qsizetype maxSpaces) const
{
    const TextRange line = facts.range;
    if (facts.ascii) {
        const qsizetype marker = line.start + facts.indent;
        return facts.lead == u'>' && facts.spacesOnly && facts.indent <= maxSpaces
            && (marker + 1 == line.end || m_ascii.isChar(marker + 1, u' '));
    }
    const qsizetype marker = skipSpaces(m_text, line.start, line.end, maxSpaces);
    if (marker == line.end || !m_text.isChar(marker, u'>'))
        return false;
    const qsizetype afterMarker = m_text.next(marker);
    return afterMarker == line.end || m_text.isChar(afterMarker, u' ');
}

// Opens after up to three spaces; continues only with none or one.
qsizetype BlockPass::quote(TextRange line)
{
    if (!leadIn(m_lead, u">"))
        return declined;
    const LineFacts& first = factsAt(line.start);
    if (!hasQuoteMarker(first, 3))
        return declined;
    const TextRange firstBody = quotedBody(first);
    std::vector<Span> children;
    addQuotedLine(firstBody, children);
    qsizetype end = line.end;
    qsizetype pos = after(line);
    while (pos < m_slice.end) {
        const LineFacts& next = factsAt(pos);
        if (!hasQuoteMarker(next, 1))
            break;
        end = next.range.end;
        pos = after(next.range);
        addQuotedLine(quotedBody(next), children);
    }
    // The kind is built in place: one handed over as a variant is visited
    // to be moved and again to be destroyed, at every quote.
    if (auto callout = calloutOf(firstBody))
        emplaceSpan(m_spans.room(), std::move(*callout), TextRange{line.start, end}, std::move(children));
    else
        emplaceSpan(m_spans.room(), Blockquote{}, TextRange{line.start, end}, std::move(children));
    return pos;
}

// A quoted line's text after its marker; a line of ASCII is read by its units.
TextRange BlockPass::quotedBody(const LineFacts& line) const
{
    return line.ascii ? blockquoteBody(line.range, m_ascii) : blockquoteBody(line.range, m_text);
}

// One nested level: a body that is itself quoted becomes a blockquote child
// holding the inline spans of its own body.
void BlockPass::addQuotedLine(TextRange body, std::vector<Span>& children) const
{
    if (!body.isEmpty() && m_text.isChar(body.start, u'>')) {
        children.push_back({Blockquote{}, body, inlineSpans(blockquoteBody(body, m_text))});
    } else if (auto heading = quotedHeading(body)) {
        children.push_back(std::move(*heading));
    } else {
        for (Span& span : inlineSpans(body))
            children.push_back(std::move(span));
    }
}

// A body that begins with one to six "#" and a space.
std::optional<Span> BlockPass::quotedHeading(TextRange body) const
{
    qsizetype hashes = 0;
    qsizetype pos = body.start;
    for (; pos < body.end && m_text.isChar(pos, u'#') && hashes <= 6; pos = m_text.next(pos))
        ++hashes;
    if (hashes == 0 || hashes > 6 || pos == body.end || !m_text.isChar(pos, u' '))
        return std::nullopt;
    const auto heading = parseHeading(body, m_text);
    if (!heading)
        return std::nullopt;
    return Span{Heading{heading->level}, body, inlineSpans(heading->content)};
}

// A first body of "[!" type "]" title makes a callout, whatever the type.
std::optional<Callout> BlockPass::calloutOf(TextRange body) const
{
    if (body.length() < 3 || !m_text.startsWith(body.start, u"[!", body.end))
        return std::nullopt;
    const auto close = m_text.find(u"]", {body.start + 2, body.end});
    if (!close)
        return std::nullopt;
    const TextRange title = m_text.trimmed({*close + 1, body.end});
    return Callout{m_text.string({body.start + 2, *close}).toLower(),
                   title.isEmpty() ? std::nullopt : std::optional(m_text.string(title))};
}

// Trailing blank lines belong to the block's lines but not to its span. A
// blank line opens no block, however deeply indented: a text of blank lines
// yields no spans.
qsizetype BlockPass::indentedCode(TextRange line)
{
    if (indentOf(line) < 4 || isBlankLead(line) || m_item
        || (leadIn(m_lead, u"[") && parseStandaloneCheckbox(line, m_text, m_linkRefs)))
        return declined;
    qsizetype end = line.end;
    qsizetype pos = after(line);
    while (pos < m_slice.end) {
        const TextRange next = lineAt(pos);
        const bool blank = isBlank(next);
        if (!blank && indentOf(next) < 4)
            break;
        if (!blank)
            end = next.end;
        pos = after(next);
    }
    emplaceSpan(m_spans.room(), CodeBlock{}, TextRange{line.start, end});
    return pos;
}

// Continuation lines are indented by two or more and are no items
// themselves; a task box at the start of the content becomes the first child.
qsizetype BlockPass::listItem(TextRange line)
{
    if (!m_item)
        return declined;
    qsizetype end = line.end;
    qsizetype pos = after(line);
    while (pos < m_slice.end) {
        const LineFacts& next = factsAt(pos);
        if (next.indent < 2 || isBlank(next) || listItemOf(next))
            break;
        end = next.range.end;
        pos = after(next.range);
    }
    emplaceSpan(m_spans.room(), ListItem{m_item->ordered, m_item->indent}, TextRange{line.start, end},
                itemChildren({m_item->contentStart, end}));
    return pos;
}

// Most items hold no task box: their inline spans are the children as they
// come. A box goes first, into a list sized once for it and the rest. An
// item of its marker alone (a list being typed) holds nothing.
std::vector<Span> BlockPass::itemChildren(TextRange content) const
{
    if (content.isEmpty())
        return {};
    const auto box = parseTaskCheckbox(content, m_text);
    if (!box)
        return inlineSpans(content);
    std::vector<Span> spans = inlineSpans({box->textStart, content.end});
    std::vector<Span> children;
    children.reserve(spans.size() + 1);
    children.push_back({TaskCheckbox{box->state}, box->box, {}});
    std::move(spans.begin(), spans.end(), std::back_inserter(children));
    return children;
}

qsizetype BlockPass::checkboxLine(TextRange line)
{
    if (!leadIn(m_lead, u"["))
        return declined;
    auto span = parseStandaloneCheckbox(line, m_text, m_linkRefs);
    if (!span)
        return declined;
    m_spans.room().push_back(std::move(*span));
    return after(line);
}

qsizetype BlockPass::paragraph(TextRange line)
{
    if (isBlankLead(line))
        return declined;
    qsizetype end = line.end;
    qsizetype pos = after(line);
    while (pos < m_slice.end) {
        // The line's end is read first: the look-ahead below may move the
        // table's lines. Not the whole record: read back at once after the
        // table wrote it field by field, its copy stalled the processor.
        const LineFacts& next = factsAt(pos);
        const TextRange range{pos, next.range.end};
        if (interruptsParagraph(next))
            break;
        end = range.end;
        pos = after(range);
    }
    emplaceSpan(m_spans.room(), Plain{}, TextRange{line.start, end}, inlineSpans({line.start, end}));
    return pos;
}

// Tables, checkbox lines, indented lines, definitions and headings of levels
// 3 to 6 join a paragraph; these end it. The line's facts are not read after
// the look-ahead at the line below, which may move them.
bool BlockPass::interruptsParagraph(const LineFacts& line)
{
    if (isBlank(line) || opensBlockInParagraph(line))
        return true;
    return hasNextLine(line.range) && underlineLevel(factsAt(after(line.range)));
}

// Each test needs the line's first character after its indentation to be one
// it names, so a line's lead picks the few tests to ask (0, a non-ASCII lead,
// perhaps a wide space before any of those characters, picks them all).
bool BlockPass::opensBlockInParagraph(const LineFacts& facts)
{
    switch (facts.lead) {
    case u'#':
        return facts.ascii ? opensShallowHeading(facts.range, m_ascii) : opensShallowHeading(facts.range, m_text);
    case u'-':
        return isRule(facts) || listItemOf(facts) || underlineLevel(facts);
    case u'*':
        return isRule(facts) || listItemOf(facts);
    case u'_':
        return isRule(facts);
    case u'`':
    case u'~':
        return mayOpenFence(facts) && parseFenceOpening(facts.range, m_text);
    case u'>':
        return m_text.isChar(facts.range.start, u'>');
    case u'+':
    case u'0': case u'1': case u'2': case u'3': case u'4': case u'5': case u'6': case u'7': case u'8': case u'9':
        return listItemOf(facts).has_value();
    case u'<':
        return isHTMLStart(facts);
    case u'=':
        return underlineLevel(facts) != 0;
    case 0:
        return opensShallowHeading(facts.range, m_text) || isRule(facts) || parseFenceOpening(facts.range, m_text)
            || listItemOf(facts) || isHTMLStart(facts) || underlineLevel(facts);
    default:
        return false;
    }
}

// A setext underline's level (0 for none): a trimmed line of only "=" or only "-".
int BlockPass::underlineLevel(const LineFacts& line)
{
    if (!mayUnderline(line))
        return 0;
    if (line.range.start != m_underlineStart) {
        m_underlineStart = line.range.start;
        m_underlineLevel = (line.ascii ? parseSetextUnderline(line.range, m_ascii)
                                       : parseSetextUnderline(line.range, m_text)).value_or(0);
    }
    return m_underlineLevel;
}

// A table's separator row: a trimmed line of "|", "-", ":" and spaces.
bool BlockPass::isSeparator(const LineFacts& line) const
{
    if (!leadIn(line.lead, u"|-:"))
        return false;
    return line.ascii ? isSeparatorRow(line.range, m_ascii) : isSeparatorRow(line.range, m_text);
}

// A fence opens after at most three spaces with three of its character; a
// line of ASCII shows at once whether it has them (most such lines in a
// paragraph are code spans), another is left to the full test.
bool BlockPass::mayOpenFence(const LineFacts& line) const
{
    if (!line.spacesOnly || line.indent > 3)
        return false;
    const qsizetype run = line.range.start + line.indent;
    return !line.ascii || m_ascii.startsWith(run, line.lead == u'`' ? u"```" : u"~~~", line.range.end);
}

// A "|" cluster: in a line of ASCII, any "|" unit is one.
bool BlockPass::hasPipe(const LineFacts& line) const
{
    return line.pipe && (line.ascii || m_text.find(u"|", line.range));
}

// The start of the line holding pos, found from the code units alone: a line
// feed ends a line unless it follows a carriage return.
qsizetype lineStartAtOrBefore(const QString& text, qsizetype pos)
{
    pos = std::clamp<qsizetype>(pos, 0, text.size());
    while (pos > 0 && !(text[pos - 1] == u'\n' && (pos < 2 || text[pos - 2] != u'\r')))
        --pos;
    return pos;
}

// The lines of a note are found once: the definitions are collected from
// them, and the block pass reads them again. A text of more lines than the
// table keeps at once is read twice instead.
std::vector<Span> tokenizeWhole(const TextClusters& text, std::optional<qsizetype> cutoff)
{
    const TextRange all{0, text.size()};
    if (all.isEmpty())
        return {};
    LineTable lines(all, text);
    const std::vector<LineFacts>* found = lines.allWithin(LineTable::window);
    DefinitionLines definitionLines;
    const LinkReferences linkRefs
        = found ? collectLinkRefs(*found, text, &definitionLines) : collectLinkRefs(all, text, &definitionLines);
    return BlockPass(all, text, linkRefs, lines, std::move(definitionLines)).run(cutoff);
}

} // namespace

std::vector<Span> tokenizeBlocks(TextRange slice, const TextClusters& text, const LinkReferences& linkRefs,
                                 std::optional<qsizetype> cutoff, const EarlierRowCells& earlierRows)
{
    if (slice.isEmpty())
        return {};
    LineTable lines(slice, text);
    return BlockPass(slice, text, linkRefs, lines, {}, &earlierRows).run(cutoff);
}

// The cluster table is built on demand: the passes ask about the windows
// around non-ASCII text only, and most notes have few or none.
std::vector<Span> tokenize(const QString& source)
{
    return tokenizeWhole(TextClusters::onDemand(source), std::nullopt);
}

std::vector<Span> tokenize(const QString& source, qsizetype maxCharOffset)
{
    const TextClusters text = TextClusters::onDemand(source);
    const qsizetype cut = text.advance(0, std::max<qsizetype>(maxCharOffset, 0), text.size());
    return tokenizeWhole(text, cut < text.size() ? std::optional(cut) : std::nullopt);
}

// The structure is trusted only as far as it is sound for this text: its
// positions are clamped into the text and the slice starts on a real line
// start, so one from another or an older text (a background scan racing an
// edit) gives wrong spans at worst, never a read outside the text.
std::vector<Span> tokenize(const QString& source, LineRange lineRange, const DocumentStructure& structure)
{
    const qsizetype lineCount = structure.lineCount();
    qsizetype lower = lineRange.lower;
    if (source.isEmpty() || lower >= lineCount)
        return {};
    if (const auto region = structure.block(lower))
        lower = std::min(lower, region->startLine);
    const qsizetype start = lineStartAtOrBefore(source, structure.indexForLine(lower));
    std::optional<qsizetype> cutoff;
    if (lineRange.upper < lineCount)
        cutoff = std::clamp<qsizetype>(structure.indexForLine(lineRange.upper), 0, source.size());
    const TextClusters text = TextClusters::onDemand(source);
    return tokenizeBlocks({start, text.size()}, text, structure.linkRefs, cutoff);
}

} // namespace MarkdownTokenizer
