#include "MirelNotes/Renderer/InlineMarks.h"

#include <vector>

namespace InlineMarks {

namespace {

// Hidden away from the caret's paragraph; dimmed (font kept) while it touches the span.
void applyMarkers(TextRange r, const RenderPass& pass)
{
    const TextAttributes marker = pass.isFocused(r) ? pass.dimmed() : pass.hidden();
    if (r.start + 2 <= pass.len)
        pass.add({r.start, r.start + 2}, marker);
    if (r.end - 2 >= 0 && r.end <= pass.len)
        pass.add({r.end - 2, r.end}, marker);
}

bool isInside(TextRange r, const RenderPass& pass)
{
    return r.start >= 0 && r.length() >= 1 && r.end <= pass.len;
}

std::vector<QRegularExpressionMatch> allMatches(const QRegularExpression& regex, const QString& text)
{
    std::vector<QRegularExpressionMatch> matches;
    for (QRegularExpressionMatchIterator it = regex.globalMatch(text); it.hasNext();)
        matches.push_back(it.next());
    return matches;
}

const QRegularExpression& checkboxPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\[([ xX])\\]"));
    return pattern;
}

} // namespace

void applyStrikethrough(TextRange r, const RenderPass& pass)
{
    if (!isInside(r, pass) || r.length() < 5)
        return;
    const PaletteColor strike = pass.palette.themeColors().strike;
    pass.add(r, TextAttributes()
                    .set(AttributeKey::foreground, strike)
                    .set(AttributeKey::strikethroughStyle, 1)
                    .set(AttributeKey::strikethroughColor, strike));
    applyMarkers(r, pass);
}

void applyHighlight(TextRange r, const RenderPass& pass)
{
    if (!isInside(r, pass) || r.length() <= 4)
        return;
    pass.add({r.start + 2, r.end - 2},
             TextAttributes().set(AttributeKey::background, pass.palette.themeColors().highlight));
    applyMarkers(r, pass);
}

void applyInlinePattern(StyleStore& string, const QRegularExpression& regex, const TextAttributes& attrs)
{
    const std::vector<QRegularExpressionMatch> matches = allMatches(regex, string.text());
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        if (it->lastCapturedIndex() < 1 || it->capturedStart(1) < 0)
            continue;
        TextAttributes inner = string.attributes(it->capturedStart(1));
        inner.merge(attrs);
        string.replace({it->capturedStart(0), it->capturedEnd(0)}, it->captured(1), inner);
    }
}

void replaceCheckboxes(StyleStore& string, const RenderPalette& palette)
{
    const std::vector<QRegularExpressionMatch> matches = allMatches(checkboxPattern(), string.text());
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        const bool checked = it->captured(1) != QLatin1String(" ");
        const PaletteColor color = checked ? palette.cInlineCode() : palette.themeColors().dim;
        TextAttributes attrs = string.attributes(it->capturedStart(0));
        attrs.set(AttributeKey::foreground, color);
        string.replace({it->capturedStart(0), it->capturedEnd(0)}, QString(QChar(checked ? 0x2611 : 0x2610)), attrs);
    }
}

} // namespace InlineMarks
