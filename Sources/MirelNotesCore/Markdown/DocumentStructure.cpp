#include "MirelNotesCore/Markdown/DocumentStructure.h"

#include <algorithm>
#include <numeric>

using namespace MarkdownTokenizer;

namespace {

struct AtxHeading {
    int level = 1;
    QString text;
};

// The end of range after dropping trailing clusters that are exactly c.
qsizetype dropTrailing(const TextClusters& text, TextRange range, char16_t c)
{
    qsizetype end = range.end;
    while (end > range.start && text.isChar(text.previous(end), c))
        end = text.previous(end);
    return end;
}

// "#" headings as the outline sees them: up to three spaces, one to six "#"
// and a space (or the line end); trailing spaces, then a closing run of "#"
// with the spaces before it, are dropped from the text.
std::optional<AtxHeading> parseATXHeading(const TextClusters& text, TextRange line)
{
    qsizetype pos = skipSpaces(text, line.start, line.end, 3);
    qsizetype level = 0;
    for (; pos < line.end && text.isChar(pos, u'#'); pos = text.next(pos))
        ++level;
    if (level == 0 || level > 6)
        return std::nullopt;
    if (pos == line.end)
        return AtxHeading{static_cast<int>(level), QString()};
    if (!text.isChar(pos, u' '))
        return std::nullopt;
    const qsizetype start = text.next(pos);
    qsizetype end = dropTrailing(text, {start, line.end}, u' ');
    if (end > start && text.isChar(text.previous(end), u'#')) {
        end = dropTrailing(text, {start, end}, u'#');
        end = dropTrailing(text, {start, end}, u' ');
    }
    return AtxHeading{static_cast<int>(level), text.string({start, end})};
}

// A stable sort by startLine. The regions are sorted through their indices:
// sorting the variants in place trips GCC 12's maybe-uninitialized warning.
void sortByStartLine(std::vector<BlockRegion>& blocks)
{
    std::vector<size_t> order(blocks.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&blocks](size_t a, size_t b) { return blocks[a].startLine < blocks[b].startLine; });
    std::vector<BlockRegion> sorted;
    sorted.reserve(blocks.size());
    for (size_t i : order)
        sorted.push_back(std::move(blocks[i]));
    blocks = std::move(sorted);
}

bool hasLeadingQuote(const TextClusters& text, TextRange trimmed)
{
    return !trimmed.isEmpty() && text.isChar(trimmed.start, u'>');
}

// The walk over the lines, with the open fence, table and blockquote.
class Scanner {
public:
    explicit Scanner(const TextClusters& text)
        : m_text(text)
    {
    }

    DocumentStructure run();

private:
    struct Fence {
        bool open = false;
        FenceInfo info;
        qsizetype startLine = 0;
    };
    struct Table {
        bool open = false;
        qsizetype startLine = 0;
        qsizetype delimiterLine = -1;
    };
    struct Quote {
        bool open = false;
        std::optional<QString> calloutType;
        qsizetype startLine = 0;
    };

    TextRange lineAt(qsizetype pos) const { return {pos, m_text.lineEnd(pos, m_text.size())}; }
    void scanLine(qsizetype i, TextRange line, qsizetype nextPos);
    void findFrontMatter(qsizetype nextPos);
    bool continueFence(qsizetype i, TextRange line);
    bool openFence(qsizetype i, TextRange line);
    bool addAtxHeading(qsizetype i, TextRange line);
    bool addUnderlinedHeading(qsizetype i, TextRange line);
    bool previousLineInRegion(qsizetype i) const;
    bool scanTableLine(qsizetype i, TextRange line, qsizetype nextPos);
    void scanQuoteLine(qsizetype i, TextRange line);
    void closeQuote(qsizetype endLine);
    void closeTable(qsizetype endLine);
    void finish();

    const TextClusters& m_text;
    DocumentStructure m_result;
    qsizetype m_frontMatterEnd = -1;
    TextRange m_previousLine;
    Fence m_fence;
    Table m_table;
    Quote m_quote;
};

DocumentStructure Scanner::run()
{
    if (m_text.size() == 0) {
        m_result.lineStarts = {0};
        return m_result;
    }
    m_result.linkRefs = collectLinkRefs({0, m_text.size()}, m_text);
    qsizetype i = 0;
    for (qsizetype pos = 0; pos < m_text.size(); ++i) {
        m_result.lineStarts.push_back(pos);
        const TextRange line = lineAt(pos);
        const qsizetype nextPos = nextLineStart(m_text, line.end, m_text.size());
        scanLine(i, line, nextPos);
        m_previousLine = line;
        pos = nextPos;
    }
    finish();
    return m_result;
}

void Scanner::scanLine(qsizetype i, TextRange line, qsizetype nextPos)
{
    if (i == 0 && trimmedEquals(m_text, line, u"---"))
        findFrontMatter(nextPos);
    if (i <= m_frontMatterEnd || continueFence(i, line) || openFence(i, line)
        || addAtxHeading(i, line) || addUnderlinedHeading(i, line)
        || scanTableLine(i, line, nextPos))
        return;
    scanQuoteLine(i, line);
}

void Scanner::findFrontMatter(qsizetype nextPos)
{
    qsizetype j = 1;
    for (qsizetype pos = nextPos; pos < m_text.size(); ++j) {
        const TextRange line = lineAt(pos);
        if (trimmedEquals(m_text, line, u"---") || trimmedEquals(m_text, line, u"...")) {
            m_result.blocks.push_back({BlockKinds::YamlFrontMatter{}, 0, j});
            m_frontMatterEnd = j;
            return;
        }
        pos = nextLineStart(m_text, line.end, m_text.size());
    }
}

bool Scanner::continueFence(qsizetype i, TextRange line)
{
    if (!m_fence.open)
        return false;
    if (isClosingFence(line, m_text, m_fence.info.fenceChar, m_fence.info.length)) {
        m_result.blocks.push_back({BlockKinds::CodeFence{m_fence.info.language}, m_fence.startLine, i});
        m_fence.open = false;
    }
    return true;
}

bool Scanner::openFence(qsizetype i, TextRange line)
{
    const auto info = parseFenceOpening(line, m_text);
    if (!info)
        return false;
    closeQuote(i - 1);
    closeTable(i - 1);
    m_fence = {true, *info, i};
    return true;
}

bool Scanner::addAtxHeading(qsizetype i, TextRange line)
{
    auto heading = parseATXHeading(m_text, line);
    if (!heading)
        return false;
    closeQuote(i - 1);
    closeTable(i - 1);
    m_result.headings.push_back({heading->level, i, line.start, std::move(heading->text), 0});
    return true;
}

bool Scanner::addUnderlinedHeading(qsizetype i, TextRange line)
{
    if (i < 1 || i - 1 <= m_frontMatterEnd || previousLineInRegion(i))
        return false;
    const auto level = parseSetextUnderline(line, m_text);
    if (!level)
        return false;
    closeQuote(i - 2);
    closeTable(i - 2);
    m_result.headings.push_back({*level, i - 1, m_previousLine.start, m_text.string(m_previousLine), 0});
    return true;
}

// Looks back through the regions recorded so far, newest first, and stops
// after the first one that starts before line i - 1.
bool Scanner::previousLineInRegion(qsizetype i) const
{
    for (auto region = m_result.blocks.rbegin(); region != m_result.blocks.rend(); ++region) {
        if (region->startLine < i && region->endLine >= i - 1)
            return true;
        if (region->startLine < i - 1)
            return false;
    }
    return false;
}

// Returns true when the line belongs to a table (which keeps it from the
// blockquote rules).
bool Scanner::scanTableLine(qsizetype i, TextRange line, qsizetype nextPos)
{
    const bool hasPipe = m_text.find(u"|", line).has_value();
    if (m_table.open) {
        if (i == m_table.delimiterLine || (hasPipe && !isSeparatorRow(line, m_text)))
            return true;
        closeTable(i - 1);
    }
    if (!hasPipe || nextPos >= m_text.size() || !isSeparatorRow(lineAt(nextPos), m_text))
        return false;
    closeQuote(i - 1);
    m_table = {true, i, i + 1};
    return true;
}

void Scanner::scanQuoteLine(qsizetype i, TextRange line)
{
    const TextRange trimmed = m_text.trimmed(line);
    const bool quoted = hasLeadingQuote(m_text, trimmed);
    if (m_quote.open) {
        if (!quoted)
            closeQuote(i - 1);
        return;
    }
    if (!quoted)
        return;
    m_quote = {true, std::nullopt, i};
    const qsizetype rest = skipSpaces(m_text, m_text.next(trimmed.start), trimmed.end, trimmed.length());
    if (!m_text.startsWith(rest, u"[!", trimmed.end))
        return;
    if (const auto close = m_text.find(u"]", {rest + 2, trimmed.end}))
        m_quote.calloutType = m_text.string({rest + 2, *close}).toLower();
}

void Scanner::closeQuote(qsizetype endLine)
{
    if (!m_quote.open)
        return;
    const qsizetype end = std::max(m_quote.startLine, endLine);
    if (m_quote.calloutType)
        m_result.blocks.push_back({BlockKinds::Callout{*m_quote.calloutType}, m_quote.startLine, end});
    else
        m_result.blocks.push_back({BlockKinds::Blockquote{}, m_quote.startLine, end});
    m_quote.open = false;
}

void Scanner::closeTable(qsizetype endLine)
{
    if (!m_table.open)
        return;
    m_result.blocks.push_back({BlockKinds::Table{}, m_table.startLine, endLine});
    m_table.open = false;
}

// Closes what is still open at the last line, sorts the regions and gives
// each heading its section end: a stack of headings still waiting for a
// heading of the same or a smaller level keeps this linear.
void Scanner::finish()
{
    const qsizetype lastLine = m_result.lineCount() - 1;
    if (m_fence.open)
        m_result.blocks.push_back({BlockKinds::CodeFence{m_fence.info.language}, m_fence.startLine, lastLine});
    closeQuote(lastLine);
    closeTable(lastLine);
    sortByStartLine(m_result.blocks);
    std::vector<HeadingEntry*> waiting;
    for (HeadingEntry& heading : m_result.headings) {
        while (!waiting.empty() && waiting.back()->level >= heading.level) {
            waiting.back()->sectionEndLine = heading.line;
            waiting.pop_back();
        }
        waiting.push_back(&heading);
    }
    for (HeadingEntry* heading : waiting)
        heading->sectionEndLine = m_result.lineCount();
}

} // namespace

DocumentStructure DocumentStructure::scan(const QString& text)
{
    return scan(TextClusters(text));
}

DocumentStructure DocumentStructure::scan(const TextClusters& text)
{
    return Scanner(text).run();
}

qsizetype DocumentStructure::indexForLine(qsizetype line) const
{
    if (lineStarts.empty())
        return 0;
    return lineStarts[static_cast<size_t>(std::clamp<qsizetype>(line, 0, lineCount() - 1))];
}

qsizetype DocumentStructure::lineForIndex(qsizetype index) const
{
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), index);
    return std::max<qsizetype>(after - lineStarts.begin() - 1, 0);
}

std::optional<BlockRegion> DocumentStructure::block(qsizetype line) const
{
    // The number of regions whose startLine is not after line, by binary search.
    size_t low = 0;
    size_t high = blocks.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (blocks[middle].startLine <= line)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0 || blocks[low - 1].endLine < line)
        return std::nullopt;
    return blocks[low - 1];
}

std::vector<HeadingNode> DocumentStructure::headingTree() const
{
    // The path from a root to the last node placed. A node's address stays
    // valid while it is on the path: only the children of the path's last
    // remaining node grow, and their earlier entries have been popped.
    std::vector<HeadingNode> roots;
    std::vector<HeadingNode*> path;
    for (const HeadingEntry& heading : headings) {
        while (!path.empty() && path.back()->entry.level >= heading.level)
            path.pop_back();
        std::vector<HeadingNode>& siblings = path.empty() ? roots : path.back()->children;
        siblings.push_back({heading, {}});
        path.push_back(&siblings.back());
    }
    return roots;
}
