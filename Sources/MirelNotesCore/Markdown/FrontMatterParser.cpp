#include "FrontMatterParser.h"

#include "FrontMatterSyntax.h"
#include "TextClusters.h"

using namespace FrontMatterSyntax;

namespace {

bool isFence(const QString& line, bool closing)
{
    const QString text = trimmed(line);
    return text == QLatin1String("---") || (closing && text == QLatin1String("..."));
}

// The line that starts at from, up to (not including) the next line feed.
QString lineAt(const QString& text, qsizetype from, qsizetype* next)
{
    qsizetype end = text.indexOf(u'\n', from);
    if (end < 0)
        end = text.size();
    *next = end + 1;
    return text.mid(from, end - from);
}

int indentOf(const TextClusters& line)
{
    int columns = 0;
    for (qsizetype pos = 0; pos < line.size(); pos = line.next(pos)) {
        if (line.isChar(pos, u' '))
            columns += 1;
        else if (line.isChar(pos, u'\t'))
            columns += 2;
        else
            break;
    }
    return columns;
}

// The line without up to columns leading columns (space 1, tab 2).
QString dropColumns(const QString& line, int columns)
{
    const TextClusters text(line);
    qsizetype pos = 0;
    for (int removed = 0; removed < columns && pos < text.size(); pos = text.next(pos)) {
        if (text.isChar(pos, u' '))
            removed += 1;
        else if (text.isChar(pos, u'\t'))
            removed += 2;
        else
            break;
    }
    return line.mid(pos);
}

QStringList dropColumns(const QStringList& lines, int columns)
{
    QStringList shortened;
    shortened.reserve(lines.size());
    for (const QString& line : lines)
        shortened.append(dropColumns(line, columns));
    return shortened;
}

const QString* firstNonBlank(const QStringList& lines)
{
    for (const QString& line : lines) {
        if (!isBlank(line))
            return &line;
    }
    return nullptr;
}

// Nested text beyond the depth limit stays a string: its non-blank stretch of
// lines, joined again.
FrontMatterValue overflowText(const QStringList& lines)
{
    qsizetype first = 0;
    qsizetype last = lines.size();
    while (first < last && isBlank(lines.at(first)))
        ++first;
    while (last > first && isBlank(lines.at(last - 1)))
        --last;
    return FrontMatterValue::fromString(lines.mid(first, last - first).join(u'\n'));
}

// The value of a key whose value text is empty, from the lines collected under
// it (all blank or indented at least childIndent).
FrontMatterValue nestedValue(const QStringList& lines, int childIndent, int depthLeft)
{
    const QString* first = firstNonBlank(lines);
    if (!first)
        return FrontMatterValue();
    const QStringList shortened = dropColumns(lines, childIndent);
    if (depthLeft < 1)
        return overflowText(shortened);
    if (itemText(*first))
        return FrontMatterSyntax::parseBlockArray(lines, depthLeft);
    return FrontMatterValue::fromDict(FrontMatterSyntax::parse(shortened, depthLeft - 1));
}

// One block-array item: a scalar, or a dictionary when its continuation lines
// begin with a key line.
FrontMatterValue itemValue(const QString& text, const QStringList& continuation, int depthLeft)
{
    const QString* first = firstNonBlank(continuation);
    if (!first || !FrontMatterParser::findColon(*first))
        return FrontMatterSyntax::parseValue(text, depthLeft);
    QStringList lines;
    if (!trimmed(text).isEmpty())
        lines.append(text);
    lines.append(dropColumns(continuation, FrontMatterParser::leadingSpaces(*first)));
    if (depthLeft < 1)
        return overflowText(lines);
    return FrontMatterValue::fromDict(FrontMatterSyntax::parse(lines, depthLeft - 1));
}

} // namespace

namespace FrontMatterSyntax {

QString trimmed(const QString& text)
{
    const TextClusters clusters(text);
    return clusters.string(clusters.trimmed({0, clusters.size()}));
}

bool isBlank(const QString& line)
{
    const TextClusters clusters(line);
    return clusters.trimmed({0, clusters.size()}).isEmpty();
}

std::optional<KeyLine> readKeyLine(const QString& line)
{
    const TextClusters clusters(line);
    const TextRange content = clusters.trimmed({0, clusters.size()});
    if (content.isEmpty() || clusters.isChar(content.start, u'#'))
        return std::nullopt;
    const std::optional<qsizetype> colon = FrontMatterParser::findColon(line);
    if (!colon)
        return std::nullopt;
    return KeyLine{indentOf(clusters), clusters.string(clusters.trimmed({0, *colon})),
                   clusters.string(clusters.trimmed({clusters.next(*colon), clusters.size()}))};
}

std::optional<QString> itemText(const QString& line)
{
    const TextClusters clusters(line);
    const TextRange content = clusters.trimmed({0, clusters.size()});
    if (!clusters.startsWith(content.start, u"- ", content.end))
        return std::nullopt;
    return clusters.string({content.start + 2, content.end});
}

FrontMatter parse(const QStringList& lines, int depthLeft)
{
    FrontMatter result;
    qsizetype i = 0;
    while (i < lines.size()) {
        const std::optional<KeyLine> keyLine = readKeyLine(lines.at(i++));
        if (!keyLine)
            continue;
        if (!keyLine->valueText.isEmpty()) {
            result.insert(keyLine->key, parseValue(keyLine->valueText, depthLeft));
            continue;
        }
        const int childIndent = keyLine->indent + 2;
        const qsizetype begin = i;
        while (i < lines.size()
               && (isBlank(lines.at(i)) || FrontMatterParser::leadingSpaces(lines.at(i)) >= childIndent))
            ++i;
        result.insert(keyLine->key, nestedValue(lines.mid(begin, i - begin), childIndent, depthLeft));
    }
    return result;
}

FrontMatterValue parseBlockArray(const QStringList& lines, int depthLeft)
{
    FrontMatterValue::Array items;
    qsizetype i = 0;
    while (i < lines.size()) {
        const QString& line = lines.at(i++);
        const std::optional<QString> text = itemText(line);
        if (!text)
            continue;
        const int indent = FrontMatterParser::leadingSpaces(line);
        const qsizetype begin = i;
        while (i < lines.size()
               && (isBlank(lines.at(i)) || FrontMatterParser::leadingSpaces(lines.at(i)) > indent))
            ++i;
        items.append(itemValue(*text, lines.mid(begin, i - begin), depthLeft - 1));
    }
    return FrontMatterValue::fromArray(items);
}

} // namespace FrontMatterSyntax

namespace FrontMatterParser {

std::optional<FrontMatter> extract(const QString& text)
{
    qsizetype next = 0;
    if (!isFence(lineAt(text, 0, &next), false))
        return std::nullopt;
    QStringList content;
    while (next <= text.size()) {
        QString line = lineAt(text, next, &next);
        if (isFence(line, true)) {
            if (content.isEmpty())
                return std::nullopt;
            return FrontMatterSyntax::parse(content, maxDepth);
        }
        content.append(std::move(line));
    }
    return std::nullopt;
}

FrontMatter parse(const QStringList& lines)
{
    return FrontMatterSyntax::parse(lines, maxDepth);
}

FrontMatterValue parseBlockArray(const QStringList& lines, int /*baseIndent*/)
{
    return FrontMatterSyntax::parseBlockArray(lines, maxDepth);
}

std::optional<qsizetype> findColon(const QString& line)
{
    const TextClusters clusters(line);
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

int leadingSpaces(const QString& line)
{
    return indentOf(TextClusters(line));
}

QStringList splitFlowArray(const QString& inside)
{
    const TextClusters clusters(inside);
    QStringList items;
    qsizetype itemStart = 0;
    int depth = 0;
    bool singleQuoted = false;
    bool doubleQuoted = false;
    for (qsizetype pos = 0; pos < clusters.size(); pos = clusters.next(pos)) {
        if (clusters.isChar(pos, u'\'') && !doubleQuoted)
            singleQuoted = !singleQuoted;
        else if (clusters.isChar(pos, u'"') && !singleQuoted)
            doubleQuoted = !doubleQuoted;
        else if (singleQuoted || doubleQuoted)
            continue;
        else if (clusters.isChar(pos, u'['))
            ++depth;
        else if (clusters.isChar(pos, u']'))
            --depth;
        else if (clusters.isChar(pos, u',') && depth == 0) {
            items.append(clusters.string(clusters.trimmed({itemStart, pos})));
            itemStart = clusters.next(pos);
        }
    }
    // A trailing comma (or one followed by blanks only) adds no item.
    const TextRange last = clusters.trimmed({itemStart, clusters.size()});
    if (!last.isEmpty())
        items.append(clusters.string(last));
    return items;
}

} // namespace FrontMatterParser
