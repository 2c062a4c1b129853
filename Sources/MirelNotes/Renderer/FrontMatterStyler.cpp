/*
 * Colours a front-matter block line by line without building any structure from it. The whole
 * block is first dimmed and set in the code font; then each paragraph is trimmed, classified by
 * its first characters or a colon, and given attributes for its class. Key and value lines are
 * split further, and the value's colour is chosen by a chain of tests in which the first match
 * wins. Lines of no known class keep the dimmed base.
 */
#include "MirelNotes/Renderer/FrontMatterStyler.h"

#include "MirelNotesCore/Markdown/CLocaleDouble.h"
#include "MirelNotesCore/Markdown/DecimalInteger.h"
#include "MirelNotesCore/Markdown/ParagraphRange.h"
#include "MirelNotesCore/Markdown/TextClusters.h"

#include <algorithm>

namespace FrontMatterStyler {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Unicode white space, line breaks included, at both ends (by code point: a
// surrogate pair is never white space).
TextRange trimWhiteSpace(QStringView text, TextRange range)
{
    while (range.start < range.end && CharClass::isWhiteSpace(text[range.start].unicode()))
        ++range.start;
    while (range.end > range.start && CharClass::isWhiteSpace(text[range.end - 1].unicode()))
        --range.end;
    return range;
}

QStringView trimSpacesAndTabs(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text[start]))
        ++start;
    while (end > start && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool isQuoted(QStringView value)
{
    return (value.startsWith(u'"') && value.endsWith(u'"')) || (value.startsWith(u'\'') && value.endsWith(u'\''));
}

bool isOneOf(const QString& lower, std::initializer_list<const char16_t*> words)
{
    return std::any_of(words.begin(), words.end(), [&lower](const char16_t* word) { return lower == word; });
}

// Ten characters: four numeric ones, then "-" (2024-05-01).
bool looksLikeDate(const QString& value)
{
    // The length is counted in clusters, not UTF-16 units, and the walk over the digits steps by
    // cluster as well.
    const TextClusters clusters(value);
    if (clusters.count({0, clusters.size()}) != 10)
        return false;
    qsizetype pos = 0;
    for (int i = 0; i < 4; ++i, pos = clusters.next(pos)) {
        if (!clusters.isNumeric(pos))
            return false;
    }
    return clusters.isChar(pos, u'-');
}

struct Line {
    TextRange range;   // the paragraph, its break included
    TextRange trimmed; // its text without surrounding white space
};

void styleKeyValue(const Line& line, const RenderPass& pass)
{
    const QStringView trimmed = QStringView(pass.text).mid(line.trimmed.start, line.trimmed.length());
    // The first colon splits the line, so "url: a:b" has the key "url" and the value "a:b". The
    // index is not negative here, because classifyLine returns keyValue only for a line with a
    // colon.
    const qsizetype k = trimmed.indexOf(u':');
    const qsizetype s = line.trimmed.start;
    pass.add({s, s + k}, pass.colored(pass.palette.cHead()));
    pass.add({s + k, s + k + 1}, pass.dimmed());
    const QStringView value = trimSpacesAndTabs(trimmed.mid(k + 1));
    if (value.isEmpty())
        return;
    const QStringView whole = QStringView(pass.text).mid(line.range.start, line.range.length());
    // The value is the last thing on the line apart from white space, so the last match is the
    // value itself. In "a: a" this finds 3, where a search from the front would find the key at 0.
    const qsizetype at = whole.lastIndexOf(value);
    if (at >= 0)
        pass.add({line.range.start + at, line.range.start + at + value.size()},
                 pass.colored(yamlValueColor(value.toString(), pass.palette)));
}

void styleLine(const Line& line, bool focused, const RenderPass& pass)
{
    const QStringView trimmed = QStringView(pass.text).mid(line.trimmed.start, line.trimmed.length());
    const qsizetype s = line.trimmed.start;
    switch (classifyLine(trimmed)) {
    case LineClass::delimiter:
        // Takes the full range with its break, unlike the other classes, which colour only the
        // trimmed text. With the caret's paragraph outside the block, the text goes clear and
        // returns to the base font.
        pass.add(line.range, focused ? pass.dimmed()
                                     : pass.colored(RenderPalette::clearColor())
                                           .set(AttributeKey::font, pass.palette.baseFont()));
        return;
    case LineClass::listItem:
        // The class guarantees "- " at the start, so two characters are there to dim. The rest of
        // the item gets one colour, even if it holds a key and a value.
        pass.add({s, s + 2}, pass.dimmed());
        pass.add({s + 2, line.trimmed.end}, pass.colored(pass.palette.themeColors().foreground));
        return;
    case LineClass::comment:
        pass.add(line.trimmed, pass.dimmed());
        return;
    case LineClass::keyValue:
        styleKeyValue(line, pass);
        return;
    case LineClass::other:
        return;
    }
}

} // namespace

// The order decides mixed lines: "- a: b" is a list item and "# a: b" a comment, though both
// contain a colon. The caller must trim first, since an indented "- " would not match.
LineClass classifyLine(QStringView trimmedLine)
{
    if (trimmedLine == u"---" || trimmedLine == u"...")
        return LineClass::delimiter;
    if (trimmedLine.startsWith(u"- "))
        return LineClass::listItem;
    if (trimmedLine.startsWith(u'#'))
        return LineClass::comment;
    if (trimmedLine.contains(u':'))
        return LineClass::keyValue;
    return LineClass::other;
}

PaletteColor yamlValueColor(const QString& raw, const RenderPalette& palette)
{
    const QString value = trimSpacesAndTabs(raw).toString();
    const ThemePalette& theme = palette.themeColors();
    // Quotes are tested before everything else, so "true" in quotes is coloured as a string and
    // not as a boolean.
    if (isQuoted(value))
        return theme.foreground;
    if (value.startsWith(u'['))
        return theme.quote;
    // Words are matched in lower case, so "Yes" and "NULL" count.
    const QString lower = value.toLower();
    if (isOneOf(lower, {u"true", u"false", u"yes", u"no"}))
        return palette.cLink();
    if (lower == u"null" || value == u"~")
        return palette.cDim();
    if (parseDecimalInteger(value) || parseCLocaleDouble(value) || looksLikeDate(value))
        return palette.cLink();
    return theme.foreground;
}

void applyYAMLBlock(const Span& span, const RenderPass& pass)
{
    const std::optional<TextRange> r = pass.guarded(span);
    if (!r)
        return;
    const bool focused = pass.isFocused(*r);
    // Must come before the line loop, whose colours are added over this base.
    pass.add(*r, pass.dimmed().set(AttributeKey::font, pass.palette.codeFont()));
    qsizetype offset = r->start;
    do {
        // Paragraph bounds come from the whole text, not from the block's range, and each step
        // continues at the end of the paragraph just styled.
        const ParagraphRange paragraph = paragraphRangeAt(pass.text, offset);
        const TextRange range{paragraph.start, paragraph.end};
        styleLine({range, trimWhiteSpace(pass.text, range)}, focused, pass);
        // A paragraph that does not reach past offset would repeat forever, so the loop ends
        // there.
        if (paragraph.end <= offset)
            break;
        offset = paragraph.end;
    } while (offset < r->end);
}

} // namespace FrontMatterStyler
