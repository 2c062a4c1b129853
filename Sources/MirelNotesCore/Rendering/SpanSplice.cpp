#include "MirelNotesCore/Rendering/SpanSplice.h"

#include "MirelNotesCore/Markdown/BlockLines.h"
#include "MirelNotesCore/Markdown/BlockTokenizer.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <utility>

qsizetype TextChange::map(qsizetype oldPosition) const
{
    if (oldPosition < start)
        return oldPosition;
    if (oldPosition >= oldEnd)
        return oldPosition + delta();
    return start;
}

TextChange diffTexts(QStringView before, QStringView after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return {prefix, before.size() - suffix, after.size() - suffix};
}

void shiftSpan(Span& span, qsizetype delta)
{
    span.range.start += delta;
    span.range.end += delta;
    for (Span& child : span.children)
        shiftSpan(child, delta);
}

namespace {

// The first line of text reads "---" (trimmed): the text may hold front
// matter whose closing line can appear anywhere later.
bool opensFrontMatter(const QString& text)
{
    const qsizetype lineEnd = text.indexOf(u'\n');
    return QStringView(text).first(lineEnd < 0 ? text.size() : lineEnd).trimmed() == u"---";
}

bool touchesFrontMatter(const QString& before, const std::vector<Span>& spans, const QString& after,
                        TextChange change)
{
    if (!spans.empty() && std::holds_alternative<SpanKinds::YamlBlock>(spans.front().kind))
        return change.start <= spans.front().range.end;
    return opensFrontMatter(before) || opensFrontMatter(after);
}

// A fence without a closing line covers its opening line only; any later
// line that turns into a closer makes it swallow everything up to there.
bool isUnclosedFence(const Span& span, const QString& text)
{
    if (!std::holds_alternative<SpanKinds::CodeBlock>(span.kind))
        return false;
    const QStringView source = QStringView(text).mid(span.range.start, span.range.length());
    const qsizetype lineFeed = source.indexOf(u'\n');
    if (lineFeed >= 0 && lineFeed + 1 < source.size())
        return false;
    const QStringView trimmed = source.trimmed();
    return trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~");
}

bool mayCloseFence(QStringView changedLines)
{
    return changedLines.contains(u'`') || changedLines.contains(u'~');
}

// A line feed that is its own cluster (not the LF of CR LF) ends a line.
bool isLineStart(const QString& text, qsizetype position)
{
    return position == 0
        || (text[position - 1] == u'\n' && (position < 2 || text[position - 2] != u'\r'));
}

// The lines of text that [from, to) touches, as the tokenizer splits lines.
QStringView touchedLines(const QString& text, qsizetype from, qsizetype to)
{
    while (from > 0 && !isLineStart(text, from))
        --from;
    while (to < text.size() && !isLineStart(text, to + 1))
        ++to;
    return QStringView(text).mid(from, std::min(to + 1, text.size()) - from);
}

QStringView changedLines(const QString& after, TextChange change)
{
    return touchedLines(after, change.start, change.newEnd);
}

// Definitions are read from every line outside fenced code: only an edit of a
// line holding "]" or a fence character can change them.
bool mayChangeLinkRefs(const QString& before, const QString& after, TextChange change)
{
    const auto suspicious = [](QStringView lines) {
        return lines.contains(u']') || lines.contains(u'`') || lines.contains(u'~');
    };
    return suspicious(touchedLines(before, change.start, change.oldEnd))
        || suspicious(touchedLines(after, change.start, change.newEnd));
}

size_t restartIndex(const std::vector<Span>& spans, const QString& before, const QString& after, TextChange change)
{
    const auto firstAtChange = std::lower_bound(spans.begin(), spans.end(), change.start,
                                                [](const Span& span, qsizetype at) { return span.range.start < at; });
    const size_t startsBefore = static_cast<size_t>(firstAtChange - spans.begin());
    // A paragraph's end depends on the two lines after it (a line interrupts
    // it when the next one underlines it), and both may be blocks of their
    // own: restart two blocks before the one holding the change.
    size_t restart = startsBefore >= 3 ? startsBefore - 3 : 0;
    if (!mayCloseFence(changedLines(after, change)))
        return restart;
    for (size_t i = 0; i < restart; ++i) {
        if (isUnclosedFence(spans[i], before))
            return i;
    }
    return restart;
}

// The first old block from position on that starts a line of the new text
// too: the pass over the new text can only meet an old block at a line
// start, since a span-less line (a definition) may run across any other.
size_t firstResumableBlock(const std::vector<Span>& spans, qsizetype position, const QString& after,
                           qsizetype delta)
{
    auto it = std::lower_bound(spans.begin(), spans.end(), position,
                               [](const Span& span, qsizetype at) { return span.range.start < at; });
    while (it != spans.end() && !isLineStart(after, it->range.start + delta))
        ++it;
    return static_cast<size_t>(it - spans.begin());
}

// Where the new blocks first differ from the old ones at restart...resume.
qsizetype firstChangedBlock(const std::vector<Span>& old, size_t restart, size_t resume,
                            const std::vector<Span>& blocks, TextChange change, qsizetype resumeAt)
{
    size_t same = 0;
    while (same < blocks.size() && restart + same < resume && blocks[same].range.end < change.start
           && blocks[same] == old[restart + same])
        ++same;
    qsizetype from = resumeAt;
    if (same < blocks.size())
        from = std::min(from, blocks[same].range.start);
    if (restart + same < resume)
        from = std::min(from, change.map(old[restart + same].range.start));
    return from;
}

// The rows of the old tables a splice replaces, and the spare rows an earlier
// splice set aside. A row's cells depend on its line's text, the column
// alignments and the link references alone (these a splice keeps), so a new
// row whose line holds the same text as an old row, where the edit left it or
// moved it, under the same alignments, takes the old cells instead of
// tokenizing them again. The cells are moved out of the old spans: only
// tables reaching the change give theirs up, which are never compared with a
// new block (each such comparison is of a block that ends before the change).
class EarlierTableRows {
public:
    EarlierTableRows(std::vector<Span>& spare, const QString& before, const QString& after, TextChange change)
        : m_before(before)
        , m_after(after)
        , m_change(change)
    {
        for (Span& row : spare)
            offer(m_spare, row);
    }

    // The rows of the old tables among old[from, to) that reach the change.
    void offerOld(std::vector<Span>& old, size_t from, size_t to)
    {
        for (size_t i = from; i < to; ++i) {
            if (!std::holds_alternative<SpanKinds::Table>(old[i].kind) || old[i].range.end < m_change.start)
                continue;
            for (Span& row : old[i].children)
                offer(m_rows, row);
        }
    }

    // The blocks of an attempt that ran past where it was to stop: the rows of
    // its tables, made for the new text, go to the next attempt (a row that
    // comes back into a table makes the first attempt run on, and the rows it
    // took would otherwise all be tokenized again).
    void keepAttempt(std::vector<Span> blocks)
    {
        m_made = std::move(blocks);
        m_madeRows.clear();
        for (Span& block : m_made) {
            if (std::holds_alternative<SpanKinds::Table>(block.kind)) {
                for (Span& row : block.children)
                    offer(m_madeRows, row);
            }
        }
    }

    std::optional<std::vector<Span>> take(TextRange line, const std::vector<ColumnAlign>& aligns)
    {
        const auto made = m_madeRows.constFind(line.start);
        if (made != m_madeRows.cend() && (*made)->range == line && alignedAs((*made)->children, aligns))
            return giveUp(m_madeRows, made, 0);
        for (Rows* rows : {&m_rows, &m_spare}) {
            for (const qsizetype shift : {qsizetype(0), m_change.delta()}) {
                const auto found = rows->constFind(line.start - shift);
                if (found != rows->cend() && sameLine((*found)->range, line) && alignedAs((*found)->children, aligns))
                    return giveUp(*rows, found, shift);
            }
        }
        return std::nullopt;
    }

    // The rows of the replaced tables no new row took whose lines the edit
    // left whole, where they stand in the new text: an Enter at a row's end
    // moves the rows below out of the table, and its undo brings them back.
    // The spare rows handed in are not handed on: they serve one splice.
    std::vector<Span> untaken()
    {
        std::vector<Span> rows;
        for (Span* row : std::as_const(m_rows)) {
            if (row->range.end <= m_change.start) {
                rows.push_back(std::move(*row));
            } else if (row->range.start >= m_change.oldEnd) {
                rows.push_back(std::move(*row));
                shiftSpan(rows.back(), m_change.delta());
            }
        }
        for (Span* row : std::as_const(m_madeRows))
            rows.push_back(std::move(*row));
        m_rows.clear();
        m_madeRows.clear();
        return rows;
    }

private:
    using Rows = QHash<qsizetype, Span*>; // by where they start in their text

    static void offer(Rows& rows, Span& row)
    {
        if (row.range.start >= 0)
            rows.insert(row.range.start, &row);
    }

    static std::vector<Span> giveUp(Rows& rows, Rows::const_iterator found, qsizetype shift)
    {
        Span& row = **found;
        rows.erase(found);
        std::vector<Span> cells = std::move(row.children);
        if (shift != 0) {
            for (Span& cell : cells)
                shiftSpan(cell, shift);
        }
        // Given up: no later attempt may take it again.
        row.range = {-1, -1};
        return cells;
    }

    bool sameLine(TextRange old, TextRange line) const
    {
        return old.length() == line.length()
            && QStringView(m_before).mid(old.start, old.length()) == QStringView(m_after).mid(line.start, line.length());
    }

    // The alignment each cell would take now: its column's, none past the last.
    static bool alignedAs(const std::vector<Span>& cells, const std::vector<ColumnAlign>& aligns)
    {
        for (size_t column = 0; column < cells.size(); ++column) {
            const auto* cell = std::get_if<SpanKinds::TableCell>(&cells[column].kind);
            const ColumnAlign now = column < aligns.size() ? aligns[column] : ColumnAlign::none;
            if (!cell || cell->align != now)
                return false;
        }
        return true;
    }

    const QString& m_before;
    const QString& m_after;
    TextChange m_change;
    Rows m_rows;             // of the old text
    Rows m_spare;            // of the old text, set aside by the splice before
    std::vector<Span> m_made; // the last attempt's blocks
    Rows m_madeRows;         // of the new text, in m_made
};

} // namespace

std::optional<SplicedSpans> spliceSpans(const QString& before, std::vector<Span> spans,
                                        const LinkReferences& linkRefs, const QString& after, TextChange change,
                                        std::vector<Span> spareRows)
{
    if (touchesFrontMatter(before, spans, after, change))
        return std::nullopt;
    SplicedSpans result;
    result.linkRefs = linkRefs;
    if (mayChangeLinkRefs(before, after, change)) {
        const TextClusters whole(after);
        result.linkRefs = MarkdownTokenizer::collectLinkRefs({0, whole.size()}, whole);
        if (!(result.linkRefs == linkRefs))
            return std::nullopt;
    }
    const size_t restart = restartIndex(spans, before, after, change);
    // Restarting at 0 is the whole pass's own start; any other restart is a block start before the change.
    const qsizetype start = restart > 0 ? spans[restart].range.start : 0;
    const qsizetype delta = change.delta();
    const TextClusters text = TextClusters::onDemand(after);
    size_t resume = firstResumableBlock(spans, std::max(change.oldEnd, start + 1), after, delta);
    std::vector<Span> blocks;
    qsizetype resumeAt = text.size();
    EarlierTableRows earlier(spareRows, before, after, change);
    size_t offered = restart;
    for (int attempt = 0;; ++attempt) {
        resumeAt = resume < spans.size() ? spans[resume].range.start + delta : text.size();
        earlier.offerOld(spans, offered, resume);
        offered = resume;
        std::vector<Span> made = MarkdownTokenizer::tokenizeBlocks(
            {start, text.size()}, text, result.linkRefs,
            resume < spans.size() ? std::optional(resumeAt) : std::nullopt,
            [&earlier](TextRange line, const std::vector<ColumnAlign>& aligns) { return earlier.take(line, aligns); });
        const qsizetype reached = made.empty() ? start : made.back().range.end;
        if (reached <= resumeAt) {
            blocks = std::move(made);
            break;
        }
        earlier.keepAttempt(std::move(made));
        resume = attempt < 3 ? firstResumableBlock(spans, reached - delta, after, delta) : spans.size();
    }
    result.spareRows = earlier.untaken();
    // Up to the first kept block: the old blocks replaced there may have
    // covered more than the new ones do.
    result.retokenized = {start, resumeAt};
    result.changed = {firstChangedBlock(spans, restart, resume, blocks, change, resumeAt), resumeAt};
    for (size_t i = resume; i < spans.size(); ++i)
        shiftSpan(spans[i], delta);
    const auto kept = spans.erase(spans.begin() + qsizetype(restart), spans.begin() + qsizetype(resume));
    spans.insert(kept, std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
    result.spans = std::move(spans);
    return result;
}
