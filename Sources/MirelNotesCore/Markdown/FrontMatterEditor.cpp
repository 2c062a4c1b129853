#include "FrontMatterEditor.h"

#include "FrontMatterParser.h"
#include "FrontMatterSyntax.h"

#include <QStringList>

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// A text cut where its block ends: the opening fence, the content lines and the
// closing fence as lines, then everything after the closing fence's line.
struct Cut {
    QStringList content;
    QString opening;
    QString closing;  // with the line feed that ends it, if any
    QString rest;
};

std::optional<Cut> cut(const QString& text)
{
    const std::optional<qsizetype> end = FrontMatterParser::blockEnd(text);
    if (!end)
        return std::nullopt;
    const qsizetype closingEnd = *end < text.size() || text.endsWith(u'\n') ? *end - 1 : *end;
    const qsizetype closingStart = text.lastIndexOf(u'\n', closingEnd - 1) + 1;
    const qsizetype openingEnd = text.indexOf(u'\n');
    Cut parts;
    parts.opening = text.left(openingEnd);
    parts.content = text.mid(openingEnd + 1, closingStart - 1 - (openingEnd + 1)).split(u'\n');
    parts.closing = text.mid(closingStart, *end - closingStart);
    parts.rest = text.mid(*end);
    return parts;
}

QString joined(const Cut& parts)
{
    if (parts.content.isEmpty())
        return parts.opening + u'\n' + parts.closing + parts.rest;
    return parts.opening + u'\n' + parts.content.join(u'\n') + u'\n' + parts.closing + parts.rest;
}

qsizetype leadingLineBreaks(QStringView text)
{
    qsizetype count = 0;
    while (count < text.size() && isLineBreak(text[count]))
        ++count;
    return count;
}

QString bodyOf(const QString& text)
{
    const std::optional<qsizetype> end = FrontMatterParser::blockEnd(text);
    return end ? FrontMatterEditor::withoutOuterLineBreaks(QStringView(text).sliced(*end)).toString() : text;
}

FrontMatterEditor::Edit refused(const QString& reason,
                                FrontMatterEditor::Edit::Refusal why = FrontMatterEditor::Edit::Refusal::unsafe)
{
    return {std::nullopt, why, reason};
}

// The edit stands only when the text reads back as intended (the line breaks
// around the body aside, which a block added or dropped changes).
FrontMatterEditor::Edit checked(const QString& edited, const FrontMatter& intended, const QString& body)
{
    const FrontMatter readBack = FrontMatterParser::extract(edited).value_or(FrontMatter());
    using FrontMatterEditor::withoutOuterLineBreaks;
    if (!readBack.isSame(intended) || withoutOuterLineBreaks(bodyOf(edited)) != withoutOuterLineBreaks(body))
        return refused(QStringLiteral("the front matter cannot be changed here without changing what else it says"));
    return {edited, FrontMatterEditor::Edit::Refusal::none, QString()};
}

bool sameKey(const QString& a, const QString& b)
{
    return FrontMatter::composedKey(a) == FrontMatter::composedKey(b);
}

std::optional<QStringList> entryLines(const QString& key, const FrontMatterValue& value, QString* refusal)
{
    FrontMatter entry;
    entry.insert(key, value);
    const FrontMatterWriteResult written = FrontMatterParser::serialize(entry, 0);
    if (!written.text) {
        *refusal = FrontMatterParser::refusalText(*written.refusal);
        return std::nullopt;
    }
    return written.text->split(u'\n');
}

// The content lines with the key's entries replaced: the last by lines (none:
// removed), the others removed when lines is none.
QStringList spliced(const QStringList& content, const QString& key, const std::optional<QStringList>& lines)
{
    const std::vector<FrontMatterSyntax::EntrySpan> spans = FrontMatterSyntax::entrySpans(content);
    QStringList result = content;
    bool lastDone = false;
    for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
        if (!sameKey(span->key, key) || (lines && lastDone))
            continue;
        result.remove(span->first, span->end - span->first);
        if (lines && !lastDone) {
            for (qsizetype i = 0; i < lines->size(); ++i)
                result.insert(span->first + i, lines->at(i));
        }
        lastDone = true;
    }
    if (lines && !lastDone)
        result.append(*lines);
    return result;
}

} // namespace

namespace FrontMatterEditor {

QStringView withoutOuterLineBreaks(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isLineBreak(text[start]))
        ++start;
    while (end > start && isLineBreak(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

Edit setKey(const QString& text, const QString& key, const std::optional<FrontMatterValue>& value)
{
    const std::optional<FrontMatter> old = FrontMatterParser::extract(text);
    FrontMatter intended = old.value_or(FrontMatter());
    const QString body = bodyOf(text);
    QString refusal;
    std::optional<QStringList> lines;
    if (value) {
        lines = entryLines(key, *value, &refusal);
        if (!lines)
            return refused(refusal, Edit::Refusal::unwritable);
        intended.insert(key, *value);
    } else {
        intended.remove(key);
    }
    std::optional<Cut> parts = cut(text);
    if (!parts) {
        if (!value)
            return {text, Edit::Refusal::none, QString()};
        return checked(QLatin1String("---\n") + lines->join(u'\n') + QLatin1String("\n---\n\n") + text, intended, text);
    }
    parts->content = spliced(parts->content, key, lines);
    if (parts->content.isEmpty()) // the block held this key alone: it goes with it
        return checked(parts->rest.sliced(leadingLineBreaks(parts->rest)), intended, body);
    return checked(joined(*parts), intended, body);
}

Edit replaceBody(const QString& text, const QString& body)
{
    const std::optional<FrontMatter> frontMatter = FrontMatterParser::extract(text);
    const std::optional<qsizetype> end = FrontMatterParser::blockEnd(text);
    if (!frontMatter || !end) {
        if (FrontMatterParser::blockEnd(body))
            return refused(QStringLiteral("the text would read back as front matter"));
        return {body, Edit::Refusal::none, QString()};
    }
    const QStringView rest = QStringView(text).sliced(*end);
    const qsizetype leading = leadingLineBreaks(rest);
    qsizetype trailing = rest.size();
    while (trailing > leading && isLineBreak(rest[trailing - 1]))
        --trailing;
    // A closing fence without a line feed needs one, and a blank line, before a body.
    const QString before = *end == text.size() && !text.endsWith(u'\n') && !body.isEmpty()
        ? QStringLiteral("\n\n")
        : rest.first(leading).toString();
    // The file's line breaks after the body stay, unless the new body brings its own.
    const bool bringsOwn = !body.isEmpty() && isLineBreak(body.back());
    const QString after = bringsOwn ? QString() : rest.sliced(trailing).toString();
    const QString edited = text.left(*end) + before + body + after;
    return checked(edited, *frontMatter, withoutOuterLineBreaks(body).toString());
}

} // namespace FrontMatterEditor
