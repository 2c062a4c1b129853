#include "FrontMatterParser.h"

#include "FrontMatterSyntax.h"
#include "TextClusters.h"

#include <algorithm>
#include <vector>

using namespace FrontMatterSyntax;

namespace {

// One content line, as a view into the caller's text, with its indentation
// measured once: nested blocks hand their lines down shortened, and measuring
// again at every level would make deep nesting costly.
struct Line {
    QStringView text;
    int indent = 0;              // columns: a space counts 1, a tab 2
    qsizetype indentUnits = 0;   // the code units those columns take
    bool blank = false;
};
using Lines = std::vector<Line>;

// Whether the code point at pos joins the character before it (a combining
// mark after a space, say). ASCII never does.
bool joinsPrevious(QStringView text, qsizetype pos)
{
    if (text.at(pos).unicode() < 0x80)
        return false;
    const TextClusters pair(text.mid(pos - 1, 3).toString());
    return !pair.isBoundary(1);
}

Line makeLine(QStringView text)
{
    Line line{text, 0, 0, false};
    qsizetype pos = 0;
    while (pos < text.size() && (text.at(pos) == u' ' || text.at(pos) == u'\t')) {
        line.indent += text.at(pos) == u'\t' ? 2 : 1;
        ++pos;
    }
    // A space with a mark on it is another character and ends the indentation.
    if (pos > 0 && pos < text.size() && joinsPrevious(text, pos)) {
        --pos;
        line.indent -= 1;
    }
    line.indentUnits = pos;
    // Past the indentation, any ASCII but a space is content; the rest (a
    // marked space, say) goes by characters.
    const bool plainContent = pos < text.size() && text.at(pos).unicode() < 0x80 && text.at(pos) != u' ';
    line.blank = pos == text.size() || (!plainContent && isBlank(text.mid(pos).toString()));
    return line;
}

Lines makeLines(const QStringList& texts)
{
    Lines lines;
    lines.reserve(size_t(texts.size()));
    for (const QString& text : texts)
        lines.push_back(makeLine(text));
    return lines;
}

// The line without up to columns leading columns (space 1, tab 2); a tab
// that meets the limit goes whole.
Line dropColumns(const Line& line, int columns)
{
    qsizetype pos = 0;
    int removed = 0;
    while (removed < columns && pos < line.indentUnits) {
        removed += line.text.at(pos) == u'\t' ? 2 : 1;
        ++pos;
    }
    return Line{line.text.mid(pos), line.indent - removed, line.indentUnits - pos, line.blank};
}

Lines dropColumns(Lines::const_iterator begin, Lines::const_iterator end, int columns)
{
    Lines shortened;
    shortened.reserve(size_t(end - begin));
    for (auto it = begin; it != end; ++it)
        shortened.push_back(dropColumns(*it, columns));
    return shortened;
}

Lines::const_iterator firstNonBlank(Lines::const_iterator begin, Lines::const_iterator end)
{
    return std::find_if(begin, end, [](const Line& line) { return !line.blank; });
}

// Nested text beyond the depth limit stays a string: its non-blank stretch of
// lines, joined again.
FrontMatterValue overflowText(const Lines& lines)
{
    auto first = firstNonBlank(lines.begin(), lines.end());
    auto last = lines.end();
    while (last != first && std::prev(last)->blank)
        --last;
    QString text;
    for (auto it = first; it != last; ++it) {
        if (it != first)
            text += u'\n';
        text += it->text;
    }
    return FrontMatterValue::fromString(text);
}

// The first ":" outside quotes that ends the line or is followed by a space.
std::optional<qsizetype> keyColon(const TextClusters& clusters)
{
    bool singleQuoted = false;
    bool doubleQuoted = false;
    for (qsizetype pos = 0; pos < clusters.size(); pos = clusters.next(pos)) {
        if (clusters.isChar(pos, u'\'') && !doubleQuoted) {
            singleQuoted = !singleQuoted;
        } else if (clusters.isChar(pos, u'"') && !singleQuoted) {
            doubleQuoted = !doubleQuoted;
        } else if (clusters.isChar(pos, u':') && !singleQuoted && !doubleQuoted) {
            const qsizetype after = clusters.next(pos);
            if (after == clusters.size() || clusters.isChar(after, u' '))
                return pos;
        }
    }
    return std::nullopt;
}

FrontMatter parseLines(const Lines& lines, int depthLeft, std::vector<EntrySpan>* spans = nullptr);
FrontMatterValue parseItems(const Lines& lines, int depthLeft);

// The value of a key whose value text is empty, from the lines collected under
// it (all blank or indented at least childIndent).
FrontMatterValue nestedValue(Lines::const_iterator begin, Lines::const_iterator end, int childIndent, int depthLeft)
{
    const auto first = firstNonBlank(begin, end);
    if (first == end)
        return FrontMatterValue();
    if (depthLeft >= 1 && itemText(first->text.toString()))
        return parseItems(Lines(begin, end), depthLeft);
    const Lines shortened = dropColumns(begin, end, childIndent);
    if (depthLeft < 1)
        return overflowText(shortened);
    return FrontMatterValue::fromDict(parseLines(shortened, depthLeft - 1));
}

// One block-array item: a scalar, or a dictionary when its continuation lines
// begin with a key line.
FrontMatterValue itemValue(const QString& text, Lines::const_iterator begin, Lines::const_iterator end,
                           int depthLeft)
{
    const auto first = firstNonBlank(begin, end);
    if (first == end || !FrontMatterParser::findColon(first->text.toString()))
        return parseValue(text, depthLeft);
    Lines lines;
    if (!trimmed(text).isEmpty())
        lines.push_back(makeLine(text));
    const Lines continuation = dropColumns(begin, end, first->indent);
    lines.insert(lines.end(), continuation.begin(), continuation.end());
    if (depthLeft < 1)
        return overflowText(lines);
    return FrontMatterValue::fromDict(parseLines(lines, depthLeft - 1));
}

// The lines of a block scalar under a key line at keyIndent: from the first
// line on, those blank or indented at least as far as the content (the
// indicator's columns past the key, else the first non-blank line's).
FrontMatterValue blockScalar(const BlockScalarHeader& header, int keyIndent, Lines::const_iterator begin,
                             Lines::const_iterator* it, Lines::const_iterator end)
{
    const auto first = firstNonBlank(begin, end);
    const int contentIndent = header.indent > 0 ? keyIndent + header.indent
                                                : (first == end ? keyIndent + 1 : first->indent);
    QStringList content;
    while (*it != end && ((*it)->blank || (*it)->indent >= contentIndent) && contentIndent > keyIndent) {
        content.append((*it)->indent < contentIndent ? QString() : dropColumns(**it, contentIndent).text.toString());
        ++*it;
    }
    return FrontMatterValue::fromString(blockScalarText(header, content));
}

// Blank lines at an entry's end belong to no entry (but to a kept block scalar).
Lines::const_iterator entryEnd(Lines::const_iterator first, Lines::const_iterator end)
{
    while (end - first > 1 && std::prev(end)->blank)
        --end;
    return end;
}

FrontMatter parseLines(const Lines& lines, int depthLeft, std::vector<EntrySpan>* spans)
{
    FrontMatter::Entries entries;
    auto it = lines.begin();
    while (it != lines.end()) {
        const auto keyLineAt = it;
        const std::optional<KeyLine> keyLine = it->blank ? std::nullopt : readKeyLine(it->text.toString());
        ++it;
        if (!keyLine)
            continue;
        const std::optional<BlockScalarHeader> header = blockScalarHeader(keyLine->valueText);
        bool keepsBlanks = false;
        if (header) {
            entries.append({keyLine->key, blockScalar(*header, keyLine->indent, it, &it, lines.end())});
            keepsBlanks = header->chomping == BlockScalarHeader::Chomping::keep;
        } else if (!keyLine->valueText.isEmpty()) {
            entries.append({keyLine->key, parseValue(keyLine->valueText, depthLeft)});
        } else {
            const int childIndent = keyLine->indent + 2;
            const auto begin = it;
            while (it != lines.end() && (it->blank || it->indent >= childIndent))
                ++it;
            entries.append({keyLine->key, nestedValue(begin, it, childIndent, depthLeft)});
        }
        if (spans) {
            const auto end = keepsBlanks ? it : entryEnd(keyLineAt, it);
            spans->push_back({keyLine->key, keyLineAt - lines.begin(), end - lines.begin()});
        }
    }
    return FrontMatter::fromEntries(std::move(entries));
}

FrontMatterValue parseItems(const Lines& lines, int depthLeft)
{
    FrontMatterValue::Array items;
    auto it = lines.begin();
    while (it != lines.end()) {
        const Line& line = *it++;
        const std::optional<QString> text = line.blank ? std::nullopt : itemText(line.text.toString());
        if (!text)
            continue;
        const auto begin = it;
        while (it != lines.end() && (it->blank || it->indent > line.indent))
            ++it;
        items.append(itemValue(*text, begin, it, depthLeft - 1));
    }
    return FrontMatterValue::fromArray(items);
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isFence(QStringView line, bool closing)
{
    // Every line of a block is tested; ASCII lines (nearly all) need no
    // character table.
    if (!isAscii(line)) {
        const QString text = trimmed(line.toString());
        return text == QLatin1String("---") || (closing && text == QLatin1String("..."));
    }
    const auto isBlankUnit = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!line.isEmpty() && isBlankUnit(line.front()))
        line = line.mid(1);
    while (!line.isEmpty() && isBlankUnit(line.back()))
        line.chop(1);
    return line == u"---" || (closing && line == u"...");
}

// The line that starts at from, up to (not including) the next line feed.
QStringView lineAt(const QString& text, qsizetype from, qsizetype* next)
{
    qsizetype end = text.indexOf(u'\n', from);
    if (end < 0)
        end = text.size();
    *next = end + 1;
    return QStringView(text).mid(from, end - from);
}

// The block's content lines (when asked) and where the line after its
// closing fence starts (past the text's end when the fence is the last line);
// none without an opening fence, a closing one, or any line between them.
std::optional<qsizetype> findBlock(const QString& text, Lines* content)
{
    qsizetype next = 0;
    if (!isFence(lineAt(text, 0, &next), false))
        return std::nullopt;
    bool empty = true;
    while (next <= text.size()) {
        const QStringView line = lineAt(text, next, &next);
        if (isFence(line, true))
            return empty ? std::nullopt : std::optional<qsizetype>(next);
        empty = false;
        if (content)
            content->push_back(makeLine(line));
    }
    return std::nullopt;
}

} // namespace

namespace FrontMatterSyntax {

TextRange trimmed(const TextClusters& clusters, TextRange range)
{
    const auto isBlankChar = [&clusters](qsizetype pos) {
        return clusters.codePoint(pos) == U' ' || clusters.codePoint(pos) == U'\t';
    };
    qsizetype start = range.start;
    while (start < range.end && isBlankChar(start))
        start = clusters.next(start);
    qsizetype end = range.end;
    while (end > start && isBlankChar(clusters.previous(end)))
        end = clusters.previous(end);
    return {start, end};
}

QString trimmed(const QString& text)
{
    const TextClusters clusters(text);
    return clusters.string(trimmed(clusters, {0, clusters.size()}));
}

bool isBlank(const QString& line)
{
    const TextClusters clusters(line);
    return trimmed(clusters, {0, clusters.size()}).isEmpty();
}

std::vector<EntrySpan> entrySpans(const QStringList& lines)
{
    std::vector<EntrySpan> spans;
    parseLines(makeLines(lines), FrontMatterParser::maxDepth, &spans);
    return spans;
}

std::optional<KeyLine> readKeyLine(const QString& line)
{
    const TextClusters clusters(line);
    const TextRange content = FrontMatterSyntax::trimmed(clusters, {0, clusters.size()});
    if (content.isEmpty() || clusters.isChar(content.start, u'#'))
        return std::nullopt;
    const std::optional<qsizetype> colon = keyColon(clusters);
    if (!colon)
        return std::nullopt;
    return KeyLine{makeLine(line).indent, clusters.string(FrontMatterSyntax::trimmed(clusters, {0, *colon})),
                   clusters.string(FrontMatterSyntax::trimmed(clusters, {clusters.next(*colon), clusters.size()}))};
}

std::optional<QString> itemText(const QString& line)
{
    const TextClusters clusters(line);
    const TextRange content = FrontMatterSyntax::trimmed(clusters, {0, clusters.size()});
    if (!clusters.startsWith(content.start, u"- ", content.end))
        return std::nullopt;
    return clusters.string({content.start + 2, content.end});
}

} // namespace FrontMatterSyntax

namespace FrontMatterParser {

std::optional<FrontMatter> extract(const QString& text)
{
    Lines content;
    if (!findBlock(text, &content))
        return std::nullopt;
    return parseLines(content, maxDepth);
}

std::optional<qsizetype> blockEnd(const QString& text)
{
    const std::optional<qsizetype> end = findBlock(text, nullptr);
    if (!end)
        return std::nullopt;
    return std::min(*end, text.size());
}

std::optional<Block> extractBlock(const QString& text)
{
    Lines content;
    const std::optional<qsizetype> end = findBlock(text, &content);
    if (!end)
        return std::nullopt;
    return Block{parseLines(content, maxDepth), std::min(*end, text.size())};
}

FrontMatter parse(const QStringList& lines)
{
    return parseLines(makeLines(lines), maxDepth);
}

FrontMatterValue parseBlockArray(const QStringList& lines, int /*baseIndent*/)
{
    return parseItems(makeLines(lines), maxDepth);
}

std::optional<qsizetype> findColon(const QString& line)
{
    return keyColon(TextClusters(line));
}

int leadingSpaces(const QString& line)
{
    return makeLine(line).indent;
}

QStringList splitFlowArray(const QString& inside)
{
    const std::vector<QString> items = splitFlowItems(inside);
    return QStringList(items.begin(), items.end());
}

} // namespace FrontMatterParser
