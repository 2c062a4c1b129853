#include "MirelNotesCore/Markdown/LineRecognisers.h"
#include "MirelNotesCore/Markdown/AsciiUnits.h"
#include "MirelNotesCore/Markdown/MarkdownTokenizer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace {

using namespace SpanKinds;

// The cluster at pos, inside the line, is exactly c.
template <typename Units>
bool charAt(const Units& text, TextRange line, qsizetype pos, char16_t c)
{
    return pos >= line.start && pos < line.end && text.isChar(pos, c);
}

template <typename Units>
qsizetype skipChar(const Units& text, TextRange line, qsizetype pos, char16_t c)
{
    while (charAt(text, line, pos, c))
        pos = text.next(pos);
    return pos;
}

constexpr std::array<std::string_view, 36> blockTags{
    "div",    "p",     "h1",     "h2",     "h3",      "h4",      "h5",     "h6",      "ul",
    "ol",     "li",    "table",  "tr",     "td",      "th",      "thead",  "tbody",   "tfoot",
    "blockquote", "pre", "code", "hr",     "br",      "section", "article", "nav",    "aside",
    "header", "footer", "main",  "figure", "figcaption", "form", "fieldset", "details", "summary",
};

bool isAscii(QStringView name)
{
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
}

constexpr char16_t unitOf(char c)
{
    return static_cast<unsigned char>(c);
}

constexpr char16_t unitOf(QChar c)
{
    return c.unicode();
}

// A name of letters and digits as a number, six bits a character (0 is
// none), lower-cased; -1 when it holds another character or is too long for
// a tag (the longest has ten characters).
constexpr std::int64_t tagCode(auto name)
{
    constexpr size_t longestTag = 10;
    if (static_cast<size_t>(name.size()) > longestTag)
        return -1;
    std::int64_t code = 0;
    for (const auto unit : name) {
        const char16_t c = unitOf(unit);
        const char16_t lower = c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
        if (lower >= u'0' && lower <= u'9')
            code = code * 64 + (lower - u'0' + 1);
        else if (lower >= u'a' && lower <= u'z')
            code = code * 64 + (lower - u'a' + 11);
        else
            return -1;
    }
    return code;
}

// The tags' codes in a table of open addressing, so that a name is looked
// up in a step or two: every line of a paragraph that starts with "<" may
// ask. A code is kept at its slot or the first free one after it; 0 is free.
constexpr size_t tagSlotBits = 6;
static_assert(blockTags.size() * 3 / 2 < (size_t(1) << tagSlotBits));

constexpr size_t tagSlot(std::int64_t code)
{
    return size_t((std::uint64_t(code) * 0x9E3779B97F4A7C15ULL) >> (64 - tagSlotBits));
}

constexpr size_t nextTagSlot(size_t slot)
{
    return (slot + 1) & ((size_t(1) << tagSlotBits) - 1);
}

constexpr auto blockTagSlots = [] {
    std::array<std::int64_t, size_t(1) << tagSlotBits> table{};
    for (const std::string_view tag : blockTags) {
        size_t slot = tagSlot(tagCode(tag));
        while (table[slot] != 0)
            slot = nextTagSlot(slot);
        table[slot] = tagCode(tag);
    }
    return table;
}();

// For each letter, the lengths of the tags it starts, a bit each.
constexpr auto blockTagLengths = [] {
    std::array<std::uint16_t, 26> lengths{};
    for (const std::string_view tag : blockTags)
        lengths[size_t(tag.front() - 'a')] |= std::uint16_t(1U << tag.size());
    return lengths;
}();

// The lengths of the tags an ASCII code unit starts, in either case (0 for
// none): most lines of a paragraph that start with "<" are ruled out by
// their first letter, or by their name's length, alone.
std::uint16_t blockTagLengthsFrom(char16_t unit)
{
    const char16_t lower = unit | 0x20;
    return lower >= u'a' && lower <= u'z' ? blockTagLengths[size_t(lower - u'a')] : 0;
}

// An ASCII name, lower-cased, among the tags.
bool isAsciiBlockTag(QStringView name)
{
    const std::int64_t code = tagCode(name);
    if (code <= 0)
        return false;
    for (size_t slot = tagSlot(code); blockTagSlots[slot] != 0; slot = nextTagSlot(slot)) {
        if (blockTagSlots[slot] == code)
            return true;
    }
    return false;
}

// The tags are ASCII, so an ASCII name is compared without building a
// string; a name with other characters is lower-cased by Unicode first, as
// one may become ASCII (the Kelvin sign becomes "k").
bool isBlockTag(QStringView name)
{
    if (isAscii(name))
        return isAsciiBlockTag(name);
    const QString lowered = name.toString().toLower();
    return isAscii(lowered) && isAsciiBlockTag(lowered);
}

std::optional<CheckboxState> boxState(const TextClusters& text, TextRange line, qsizetype mark)
{
    if (charAt(text, line, mark, u' '))
        return CheckboxState::unchecked;
    if (charAt(text, line, mark, u'x') || charAt(text, line, mark, u'X'))
        return CheckboxState::checked;
    if (charAt(text, line, mark, u'-'))
        return CheckboxState::indeterminate;
    return std::nullopt;
}

// A closing sequence is a run of "#" at the end (before trailing spaces) that
// begins the content or follows a space; the content ends before it and the
// spaces in front of it.
template <typename Units>
qsizetype headingContentEnd(const Units& text, TextRange content)
{
    const TextRange line = content;
    qsizetype end = content.end;
    while (end > content.start && charAt(text, line, text.previous(end), u' '))
        end = text.previous(end);
    if (end == content.start || !charAt(text, line, text.previous(end), u'#'))
        return content.end;
    qsizetype run = text.previous(end);
    while (run > content.start && charAt(text, line, text.previous(run), u'#'))
        run = text.previous(run);
    if (run != content.start && !charAt(text, line, text.previous(run), u' '))
        return content.end;
    while (run > content.start && charAt(text, line, text.previous(run), u' '))
        run = text.previous(run);
    return run;
}

// A cell's content is its raw range without the spaces around it (tabs
// stay); an empty content holds no spans and is not handed to the inline pass.
template <typename Units>
void addTableCell(std::vector<Span>& cells, TextRange raw, ColumnAlign align, const Units& units,
                  const TextClusters& text, const LinkReferences& linkRefs)
{
    TextRange content = raw;
    while (charAt(units, raw, content.start, u' '))
        ++content.start;
    while (content.end > content.start && charAt(units, raw, units.previous(content.end), u' '))
        content.end = units.previous(content.end);
    emplaceSpan(cells, TableCell{align}, raw,
                content.isEmpty() ? std::vector<Span>{} : MarkdownTokenizer::tokenizeInline(content, text, linkRefs));
}

// The cells split at each "|" not escaped by a backslash; a leading "|" opens
// the first cell and a trailing piece of white space alone is no cell. Most
// rows have as many cells as the separator row has columns, so the list is
// sized for them at once.
template <typename Units>
std::vector<Span> tableCellsIn(TextRange line, const std::vector<ColumnAlign>& aligns, const Units& units,
                               const TextClusters& text, const LinkReferences& linkRefs)
{
    std::vector<Span> cells;
    cells.reserve(aligns.size());
    const auto addCell = [&](TextRange raw) {
        const size_t column = cells.size();
        const ColumnAlign align = column < aligns.size() ? aligns[column] : ColumnAlign::none;
        addTableCell(cells, raw, align, units, text, linkRefs);
    };
    qsizetype cellStart = charAt(units, line, line.start, u'|') ? line.start + 1 : line.start;
    for (qsizetype pos = cellStart; pos < line.end;) {
        if (charAt(units, line, pos, u'\\')) {
            pos = std::min(units.next(units.next(pos)), line.end);
        } else if (charAt(units, line, pos, u'|')) {
            addCell({cellStart, pos});
            cellStart = pos = pos + 1;
        } else {
            pos = units.next(pos);
        }
    }
    if (!units.trimmed({cellStart, line.end}).isEmpty())
        addCell({cellStart, line.end});
    return cells;
}

// From pos on, only clusters that trimming removes (tabs, spaces, wide spaces).
template <typename Units>
bool onlyHorizontalSpaceFrom(const Units& text, qsizetype pos, qsizetype end)
{
    for (; pos < end; pos = text.next(pos)) {
        if (!text.isHorizontalSpace(pos))
            return false;
    }
    return true;
}

// A separator piece with a colon at its start, its end or both.
ColumnAlign alignOf(bool leadingColon, bool trailingColon)
{
    return leadingColon && trailingColon ? ColumnAlign::center
         : trailingColon                 ? ColumnAlign::right
         : leadingColon                  ? ColumnAlign::left
                                         : ColumnAlign::none;
}

// A trimmed piece of a separator row.
template <typename Units>
ColumnAlign pieceAlign(TextRange piece, const Units& text)
{
    const bool leading = charAt(text, piece, piece.start, u':');
    const bool trailing = !piece.isEmpty() && charAt(text, piece, text.previous(piece.end), u':');
    return alignOf(leading, trailing);
}

} // namespace

namespace MarkdownTokenizer {

int countLeadingSpaces(TextRange line, const TextClusters& text)
{
    int indent = 0;
    for (qsizetype pos = line.start; pos < line.end; pos = text.next(pos)) {
        if (charAt(text, line, pos, u' '))
            indent += 1;
        else if (charAt(text, line, pos, u'\t'))
            indent += 4;
        else
            break;
    }
    return indent;
}

template <typename Units>
std::optional<HeadingMatch> parseHeadingIn(TextRange line, const Units& text)
{
    const qsizetype hashes = skipChar(text, line, line.start, u' ');
    if (hashes - line.start > 3)
        return std::nullopt;
    const qsizetype afterHashes = skipChar(text, line, hashes, u'#');
    const int level = int(afterHashes - hashes);
    if (level < 1 || level > 6)
        return std::nullopt;
    if (afterHashes == line.end)
        return HeadingMatch{level, {line.end, line.end}};
    if (!charAt(text, line, afterHashes, u' '))
        return std::nullopt;
    const TextRange content{afterHashes + 1, line.end};
    return HeadingMatch{level, {content.start, headingContentEnd(text, content)}};
}

std::optional<HeadingMatch> parseHeading(TextRange line, const TextClusters& text)
{
    return parseHeadingIn(line, text);
}

std::optional<HeadingMatch> parseHeading(TextRange line, const AsciiUnits& text)
{
    return parseHeadingIn(line, text);
}

std::optional<ListItemMatch> parseListItem(TextRange line, const TextClusters& text)
{
    const qsizetype marker = skipChar(text, line, line.start, u' ');
    const int indent = int(marker - line.start) / 2;
    for (char16_t bullet : {u'-', u'*', u'+'}) {
        if (charAt(text, line, marker, bullet) && charAt(text, line, marker + 1, u' '))
            return ListItemMatch{false, indent, marker + 2};
    }
    qsizetype digitsEnd = marker;
    while (digitsEnd < line.end && text.isNumeric(digitsEnd))
        digitsEnd = text.next(digitsEnd);
    const bool delimited = charAt(text, line, digitsEnd, u'.') || charAt(text, line, digitsEnd, u')');
    if (digitsEnd > marker && delimited && charAt(text, line, digitsEnd + 1, u' '))
        return ListItemMatch{true, indent, digitsEnd + 2};
    return std::nullopt;
}

// One read from the start: the leading spaces, then the marks and the
// spaces between them, then what trimming would remove. Spaces after the
// last mark are trimmed away, so only the clusters up to it are counted.
template <typename Units>
bool isHRIn(TextRange line, const Units& text)
{
    const qsizetype afterSpaces = skipChar(text, line, line.start, u' ');
    if (afterSpaces - line.start >= 4)
        return false;
    qsizetype pos = afterSpaces;
    while (pos < line.end && text.isHorizontalSpace(pos))
        pos = text.next(pos);
    if (pos == line.end)
        return false;
    const char16_t mark = text.unit(pos);
    if (mark != u'-' && mark != u'*' && mark != u'_')
        return false;
    int count = 0;
    int countToLastMark = 0;
    for (; pos < line.end; pos = text.next(pos)) {
        if (text.isChar(pos, mark))
            countToLastMark = ++count;
        else if (text.isChar(pos, u' '))
            ++count;
        else
            break;
    }
    return countToLastMark >= 3 && onlyHorizontalSpaceFrom(text, pos, line.end);
}

bool isHR(TextRange line, const TextClusters& text)
{
    return isHRIn(line, text);
}

bool isHR(TextRange line, const AsciiUnits& text)
{
    return isHRIn(line, text);
}

// Only the start is trimmed: the comment opening and the name hold no white
// space, so they end before any trailing white space would.
template <typename Units>
bool isHTMLBlockStartIn(TextRange line, const Units& text)
{
    qsizetype open = line.start;
    while (open < line.end && text.isHorizontalSpace(open))
        open = text.next(open);
    if (!charAt(text, line, open, u'<'))
        return false;
    if (text.startsWith(open, u"<!--", line.end))
        return true;
    qsizetype name = open + 1;
    if (charAt(text, line, name, u'/'))
        ++name;
    // A name of other characters is lower-cased as a whole below.
    if (name == line.end)
        return false;
    const char16_t first = text.unit(name);
    if (first < 0x80 && blockTagLengthsFrom(first) == 0)
        return false;
    qsizetype nameEnd = name;
    while (nameEnd < line.end && (text.isLetter(nameEnd) || text.isNumeric(nameEnd)))
        nameEnd = text.next(nameEnd);
    if constexpr (std::is_same_v<Units, AsciiUnits>) {
        const qsizetype length = nameEnd - name;
        return length < 16 && ((blockTagLengthsFrom(first) >> length) & 1) && isAsciiBlockTag(text.view({name, nameEnd}));
    } else {
        return isBlockTag(text.view({name, nameEnd}));
    }
}

bool isHTMLBlockStart(TextRange line, const TextClusters& text)
{
    return isHTMLBlockStartIn(line, text);
}

bool isHTMLBlockStart(TextRange line, const AsciiUnits& text)
{
    return isHTMLBlockStartIn(line, text);
}

template <typename Units>
void parseColumnAlignsIn(TextRange line, const Units& text, std::vector<ColumnAlign>& aligns)
{
    aligns.clear();
    qsizetype pieceStart = line.start;
    for (qsizetype pos = line.start; pos <= line.end; pos = pos < line.end ? text.next(pos) : pos + 1) {
        if (pos < line.end && !charAt(text, line, pos, u'|'))
            continue;
        const TextRange piece = text.trimmed({pieceStart, pos});
        if (pos > pieceStart) {
            aligns.push_back(pieceAlign(piece, text));
        }
        pieceStart = pos + 1;
    }
}

std::vector<ColumnAlign> parseColumnAligns(TextRange line, const TextClusters& text)
{
    std::vector<ColumnAlign> aligns;
    parseColumnAlignsIn(line, text, aligns);
    return aligns;
}

void parseColumnAligns(TextRange line, const TextClusters& text, std::vector<ColumnAlign>& aligns)
{
    parseColumnAlignsIn(line, text, aligns);
}

// One read of the units: each piece between "|" keeps its first and last
// mark, which trimming it would leave at its ends. A tab may stand only
// where trimming the line removes it, so once a tab follows a mark no
// further mark may come.
bool parseSeparatorRow(TextRange line, const AsciiUnits& text, std::vector<ColumnAlign>& aligns)
{
    aligns.clear();
    bool hasHyphen = false;
    bool markSeen = false;
    bool tabAfterMark = false;
    char16_t first = 0;
    char16_t last = 0;
    qsizetype pieceStart = line.start;
    for (qsizetype pos = line.start; pos < line.end; ++pos) {
        const char16_t c = text.unit(pos);
        if (c == u' ')
            continue;
        if (c == u'\t') {
            tabAfterMark = markSeen;
            continue;
        }
        if (tabAfterMark)
            return false;
        markSeen = true;
        if (c == u'|') {
            if (pos > pieceStart)
                aligns.push_back(alignOf(first == u':', last == u':'));
            pieceStart = pos + 1;
            first = last = 0;
            continue;
        }
        if (c == u'-')
            hasHyphen = true;
        else if (c != u':')
            return false;
        first = first == 0 ? c : first;
        last = c;
    }
    if (line.end > pieceStart)
        aligns.push_back(alignOf(first == u':', last == u':'));
    return hasHyphen;
}

namespace {

template <typename Units>
TextRange blockquoteBodyIn(TextRange line, const Units& text)
{
    const qsizetype marker = skipChar(text, line, line.start, u' ');
    if (!charAt(text, line, marker, u'>'))
        return line;
    const qsizetype body = charAt(text, line, marker + 1, u' ') ? marker + 2 : marker + 1;
    return {body, line.end};
}

} // namespace

TextRange blockquoteBody(TextRange line, const TextClusters& text)
{
    return blockquoteBodyIn(line, text);
}

TextRange blockquoteBody(TextRange line, const AsciiUnits& text)
{
    return blockquoteBodyIn(line, text);
}

std::optional<TaskCheckboxMatch> parseTaskCheckbox(TextRange content, const TextClusters& text)
{
    if (!text.isChar(content.start, u'['))
        return std::nullopt;
    static const std::pair<const char16_t*, CheckboxState> prefixes[] = {
        {u"[-] ", CheckboxState::indeterminate},
        {u"[ ] ", CheckboxState::unchecked},
        {u"[x] ", CheckboxState::checked},
        {u"[X] ", CheckboxState::checked},
    };
    for (const auto& [prefix, state] : prefixes) {
        if (text.startsWith(content.start, prefix, content.end))
            return TaskCheckboxMatch{state, {content.start, content.start + 3}, content.start + 4};
    }
    return std::nullopt;
}

std::vector<Span> tableRowCells(TextRange line, const std::vector<ColumnAlign>& aligns, const TextClusters& text,
                                const LinkReferences& linkRefs)
{
    return tableCellsIn(line, aligns, text, text, linkRefs);
}

std::vector<Span> tableRowCells(TextRange line, const std::vector<ColumnAlign>& aligns, const AsciiUnits& units,
                                const TextClusters& text, const LinkReferences& linkRefs)
{
    return tableCellsIn(line, aligns, units, text, linkRefs);
}

Span buildTableRow(TextRange line, bool isHeader, const std::vector<ColumnAlign>& aligns, const TextClusters& text,
                   const LinkReferences& linkRefs)
{
    return Span{TableRow{isHeader}, line, tableRowCells(line, aligns, text, linkRefs)};
}

std::optional<Span> parseStandaloneCheckbox(TextRange line, const TextClusters& text, const LinkReferences& linkRefs)
{
    qsizetype box = line.start;
    while (charAt(text, line, box, u' ') || charAt(text, line, box, u'\t'))
        ++box;
    if (!charAt(text, line, box, u'[') || !charAt(text, line, box + 2, u']'))
        return std::nullopt;
    const std::optional<CheckboxState> state = boxState(text, line, box + 1);
    if (!state)
        return std::nullopt;
    const qsizetype rest = charAt(text, line, box + 3, u' ') ? box + 4 : box + 3;
    std::vector<Span> children{Span{TaskCheckbox{*state}, {box, box + 3}, {}}};
    for (Span& span : tokenizeInline({rest, line.end}, text, linkRefs))
        children.push_back(std::move(span));
    return Span{Plain{}, line, std::move(children)};
}

} // namespace MarkdownTokenizer
