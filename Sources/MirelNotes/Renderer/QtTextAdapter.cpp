#include "MirelNotes/Renderer/QtTextAdapter.h"

#include "MirelNotesCore/Rendering/StyleStore.h"
#include "MirelNotes/Renderer/QtStyleConversion.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <optional>

namespace {

// Regions closer than this share one dirty call.
constexpr qsizetype sharedCallGap = 4096;

// Visits each block of the ranges (sorted by start) once, in order, with its
// range (separator included), while visit returns true. Positions are counted
// on from the first block found: the visits change formats, never the text.
template <typename Visit>
void forEachBlock(QTextDocument& document, const std::vector<TextRange>& ranges, Visit visit)
{
    qsizetype visitedEnd = 0;
    for (const TextRange& range : ranges) {
        QTextBlock block = document.findBlock(int(std::max(range.start, visitedEnd)));
        if (!block.isValid())
            continue;
        for (qsizetype position = block.position(); block.isValid() && position <= range.end; block = block.next()) {
            const TextRange blockRange{position, position + block.length()};
            position = blockRange.end;
            if (blockRange.start < visitedEnd)
                continue;
            visitedEnd = blockRange.end;
            if (!visit(block, blockRange))
                return;
        }
    }
}

// The parts of range before and after cut.
std::vector<TextRange> outside(TextRange range, std::optional<TextRange> cut)
{
    if (!cut || cut->end <= range.start || cut->start >= range.end)
        return {range};
    std::vector<TextRange> parts;
    if (range.start < cut->start)
        parts.push_back({range.start, cut->start});
    if (cut->end < range.end)
        parts.push_back({cut->end, range.end});
    return parts;
}

// The direction of the first strong character, as the document would find it.
Qt::LayoutDirection directionOf(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = text[i].unicode();
        if (QChar::isHighSurrogate(character) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::direction(character)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return Qt::LeftToRight;
}

} // namespace

QtTextAdapter::QtTextAdapter(QTextDocument* document, StyleStore& store)
    : m_document(document)
    , m_store(store)
{
}

std::vector<TextRange> QtTextAdapter::takeDirty()
{
    std::vector<TextRange> dirty = m_store.takeDirtyRanges();
    if (m_deferred.empty())
        return dirty;
    dirty.insert(dirty.end(), m_deferred.begin(), m_deferred.end());
    m_deferred.clear();
    std::sort(dirty.begin(), dirty.end(), [](const TextRange& a, const TextRange& b) { return a.start < b.start; });
    return dirty;
}

void QtTextAdapter::push(double columnWidth)
{
    m_lastPushedBlocks = 0;
    const std::vector<TextRange> dirty = takeDirty();
    if (!m_document || dirty.empty())
        return;
    m_pushing = true;
    const bool modified = m_document->isModified();
    QTextCursor cursor(m_document);
    bool editing = false;
    std::vector<TextRange> pushed;
    std::optional<TextRange> edited;
    forEachBlock(*m_document, dirty, [&](const QTextBlock& block, TextRange range) {
        const BlockPush result = pushBlock(block, range.start, columnWidth, true, cursor, editing);
        if (result == BlockPush::runs || result == BlockPush::paragraph) {
            addPushed(pushed, range);
            ++m_lastPushedBlocks;
        }
        if (result == BlockPush::paragraph) {
            edited = edited ? TextRange{std::min(edited->start, range.start), std::max(edited->end, range.end)} : range;
        }
        return result != BlockPush::stop;
    });
    if (editing)
        cursor.endEditBlock();
    // The paragraph edit was reported as one change from its first block to
    // its last, which the layout laid out again with the runs already set:
    // only what lies outside it needs a dirty call.
    for (const TextRange& range : pushed) {
        for (const TextRange& part : outside(range, edited))
            m_document->markContentsDirty(int(part.start), int(part.length()));
    }
    m_document->setModified(modified);
    m_pushing = false;
}

// While the document reports an edit, a dirty call only widens the range its
// layout pass is about to lay out, and no edit may be made.
void QtTextAdapter::pushWithinEdit(double columnWidth, TextRange near)
{
    m_lastPushedBlocks = 0;
    const std::vector<TextRange> dirty = takeDirty();
    if (!m_document || dirty.empty())
        return;
    std::vector<TextRange> close;
    for (const TextRange& range : dirty) {
        if (range.end < near.start - sharedCallGap || range.start > near.end + sharedCallGap)
            m_deferred.push_back(range);
        else
            close.push_back(range);
    }
    m_pushing = true;
    QTextCursor unused;
    bool editing = false;
    std::vector<TextRange> pushed;
    forEachBlock(*m_document, close, [&](const QTextBlock& block, TextRange range) {
        const BlockPush result = pushBlock(block, range.start, columnWidth, false, unused, editing);
        if (result == BlockPush::paragraph)
            m_deferred.push_back(range);
        if (result == BlockPush::runs) {
            addPushed(pushed, range);
            ++m_lastPushedBlocks;
        }
        return result != BlockPush::stop;
    });
    for (const TextRange& range : pushed)
        m_document->markContentsDirty(int(range.start), int(range.length()));
    m_pushing = false;
}

void QtTextAdapter::followEdit(qsizetype position, qsizetype removed, qsizetype added)
{
    const qsizetype removedEnd = position + removed;
    const auto map = [&](qsizetype offset, qsizetype inside) {
        if (offset >= removedEnd)
            return offset + added - removed;
        return offset > position ? inside : offset;
    };
    for (TextRange& range : m_deferred)
        range = {map(range.start, position), map(range.end, position + added)};
}

// Each dirty call clears the layouts of its whole range, so two far-apart
// regions (an edit and the caret's old paragraph) get a call each; regions
// close together share one, since every call also costs a walk of the layout.
void QtTextAdapter::addPushed(std::vector<TextRange>& pushed, TextRange block)
{
    if (!pushed.empty() && block.start - pushed.back().end < sharedCallGap)
        pushed.back().end = std::max(pushed.back().end, block.end);
    else
        pushed.push_back(block);
}

// A note's paragraphs share a handful of styles (body, list levels, quotes,
// code): the last few conversions are kept, the latest first.
const QTextBlockFormat& QtTextAdapter::blockFormat(const std::optional<ParagraphStyle>& style, double columnWidth,
                                                  std::optional<Qt::LayoutDirection> direction)
{
    constexpr size_t kept = 8;
    const auto same = [&](const BlockFormatMemo& memo) {
        return memo.style == style && memo.columnWidth == columnWidth && memo.direction == direction;
    };
    auto found = std::find_if(m_blockFormats.begin(), m_blockFormats.end(), same);
    if (found == m_blockFormats.end()) {
        QTextBlockFormat format = QtStyleConversion::toBlockFormat(style, columnWidth);
        if (direction)
            format.setLayoutDirection(*direction);
        if (m_blockFormats.size() == kept)
            m_blockFormats.pop_back();
        m_blockFormats.push_back({style, columnWidth, direction, format});
        found = m_blockFormats.end() - 1;
    }
    std::rotate(m_blockFormats.begin(), found, found + 1);
    return m_blockFormats.front().format;
}

const QTextCharFormat& QtTextAdapter::charFormat(AttributeSetTable::Id set)
{
    if (m_charFormatsGeneration != m_store.setsGeneration()) {
        m_charFormats.clear();
        m_charFormatsGeneration = m_store.setsGeneration();
    }
    if (set >= m_charFormats.size())
        m_charFormats.resize(set + 1);
    std::optional<QTextCharFormat>& format = m_charFormats[set];
    if (!format)
        format = QtStyleConversion::toCharFormat(m_store.set(set));
    return *format;
}

// A layout keeps the document's shared copy of each format it is given. Kept
// here in place of the conversion, it makes the next push's comparison of
// equal formats one of pointers instead of every property: a table row of
// thousands of cells holds thousands of runs.
void QtTextAdapter::shareFormatsOf(const QTextLayout& layout, const std::vector<AttributeSetTable::Id>& sets)
{
    const QList<QTextLayout::FormatRange> kept = layout.formats();
    if (size_t(kept.size()) != sets.size())
        return;
    for (size_t i = 0; i < sets.size(); ++i)
        m_charFormats[sets[i]] = kept[qsizetype(i)].format;
}

// The runs of the block's characters (its separator excluded) and the style
// of the paragraph that starts at its first character; a block whose
// paragraph style must change is left whole when paragraph styles wait.
QtTextAdapter::BlockPush QtTextAdapter::pushBlock(const QTextBlock& block, qsizetype start, double columnWidth,
                                                  bool paragraphStyles, QTextCursor& cursor, bool& editing)
{
    const qsizetype end = start + block.length() - 1;
    if (end > m_store.length())
        return BlockPush::stop;
    // The document finds a paragraph's direction again on every layout pass,
    // for every block below an edit; stated here, it is read instead.
    const std::optional<Qt::LayoutDirection> direction =
        m_document->defaultTextOption().textDirection() == Qt::LayoutDirectionAuto
            ? std::optional(directionOf(QStringView(m_store.text()).mid(start, end - start)))
            : std::nullopt;
    const QTextBlockFormat& wanted = blockFormat(m_store.paragraphStyleAt(start), columnWidth, direction);
    const bool paragraphChanged = block.blockFormat() != wanted;
    if (paragraphChanged && !paragraphStyles)
        return BlockPush::paragraph;
    // Sized once: a table row of thousands of cells holds thousands of runs,
    // and a list grown run by run copies them at every doubling.
    const std::vector<std::pair<TextRange, AttributeSetTable::Id>> runs = m_store.runSets({start, end});
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(qsizetype(runs.size()));
    std::vector<AttributeSetTable::Id> sets;
    sets.reserve(runs.size());
    for (const auto& [range, set] : runs) {
        formats.append({int(range.start - start), int(range.length()), charFormat(set)});
        sets.push_back(set);
    }
    // Setting formats throws the block's lines away, even equal ones.
    const bool runsChanged = formats != block.layout()->formats();
    if (runsChanged) {
        block.layout()->setFormats(formats);
        shareFormatsOf(*block.layout(), sets);
    }
    if (!paragraphChanged)
        return runsChanged ? BlockPush::runs : BlockPush::unchanged;
    if (!editing) {
        cursor.beginEditBlock();
        editing = true;
    }
    cursor.setPosition(int(start));
    cursor.setBlockFormat(wanted);
    return BlockPush::paragraph;
}
