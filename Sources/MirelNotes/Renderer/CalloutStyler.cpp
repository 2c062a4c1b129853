/*
 * Styles a callout by giving its whole range the type's mark, indent and base colour, then
 * handling each line's quote marker with the blockquote helpers, and then the children. The first
 * line that has a marker also has its "[!type]" part and title treated. Colour and icon come from
 * one lookup from type name to family, which the public colour and icon functions share.
 */
#include "MirelNotes/Renderer/CalloutStyler.h"

#include "MirelNotes/Renderer/BlockquoteStyler.h"
#include "MirelNotes/Renderer/SpanDispatcher.h"
#include "MirelNotes/Ui/SystemColors.h"

#include <QHash>

namespace CalloutStyler {

namespace {

// The colour is held as a function, not a value, so it is asked for on each lookup instead of
// being frozen when the static table is built.
struct Family {
    PaletteColor (*color)();
    const char* icon;
};

const Family& noteFamily()
{
    static const Family family{&SystemColors::blue, "pencil.circle.fill"};
    return family;
}

const QHash<QString, Family>& families()
{
    // Built once, on the first call. Names must be added in lower case, because familyOf
    // lower-cases the type before looking it up.
    static const QHash<QString, Family> table = [] {
        QHash<QString, Family> t;
        const auto add = [&t](std::initializer_list<const char*> names, const Family& family) {
            for (const char* name : names)
                t.insert(QString::fromLatin1(name), family);
        };
        add({"tip", "hint"}, {&SystemColors::green, "lightbulb.fill"});
        add({"success", "check", "done"}, {&SystemColors::green, "checkmark.circle.fill"});
        add({"warning", "caution", "attention"}, {&SystemColors::orange, "exclamationmark.triangle.fill"});
        add({"danger", "error", "bug", "failure", "fail"}, {&SystemColors::red, "xmark.circle.fill"});
        add({"example"}, {&SystemColors::purple, "list.bullet"});
        add({"quote", "cite"}, {&SystemColors::gray, "quote.bubble.fill"});
        add({"abstract", "summary", "tldr"}, {&SystemColors::cyan, "doc.text.fill"});
        add({"question", "help", "faq"}, {&SystemColors::yellow, "questionmark.circle.fill"});
        return t;
    }();
    return table;
}

// The reference stays valid, since both the table and the note family are function-local statics
// that are not changed after they are built.
const Family& familyOf(const QString& type)
{
    const auto found = families().constFind(type.toLower());
    return found == families().constEnd() ? noteFamily() : *found;
}

ParagraphStyle calloutParagraph()
{
    ParagraphStyle style;
    style.lineHeightMultiple = 1.4;
    style.headIndent = 26;
    style.firstLineHeadIndent = 26;
    return style;
}

// "[!type]" right after the first line's ">" marker, with one space after it;
// the title after that takes the type's colour.
void styleTypeMarker(qsizetype m, qsizetype lineEnd, const PaletteColor& color, const RenderPass& pass)
{
    const TextClusters rest(pass.text.mid(m, lineEnd - m));
    if (rest.count({0, rest.size()}) < 3 || !rest.startsWith(0, u"[!", rest.size()))
        return;
    const std::optional<qsizetype> close = rest.find(u"]", {0, rest.size()});
    if (!close)
        return;
    // For "> [!tip] Title" at offset 0, m is 2 and the "]" is at 5 in rest, so k is 6 and
    // markerEnd is 9 with the space. The marker is revealed for carets 2 to 8, and the title is 9
    // to 14.
    const qsizetype k = *close + 1;
    const qsizetype markerEnd = m + k + (rest.isChar(k, u' ') ? 1 : 0);
    const bool near = m <= pass.cursor && pass.cursor <= m + k;
    pass.add({m, markerEnd},
             near ? pass.dimmed().set(AttributeKey::font, pass.palette.baseFont()) : pass.hidden());
    pass.add({markerEnd, lineEnd}, pass.colored(color));
}

} // namespace

PaletteColor calloutColor(const QString& type)
{
    return familyOf(type).color();
}

QString calloutIconName(const QString& type)
{
    return QString::fromLatin1(familyOf(type).icon);
}

void applyCallout(const Span& span, const QString& calloutType, const RenderPass& pass)
{
    const std::optional<TextRange> r = pass.guarded(span);
    if (!r)
        return;
    const PaletteColor color = calloutColor(calloutType);
    pass.add(*r, TextAttributes()
                     .set(AttributeKey::calloutBg, calloutType)
                     .set(AttributeKey::paragraphStyle, calloutParagraph())
                     .set(AttributeKey::foreground, pass.palette.themeColors().quote));
    // Lines without a ">" do not use up the flag, but the first line with one does, even when no
    // "[!type]" follows it. Later lines are therefore treated as plain quote lines.
    bool header = true;
    for (const TextRange& line : BlockquoteStyler::linesOf(*r, pass.text)) {
        const std::optional<BlockquoteStyler::QuoteMarker> marker = BlockquoteStyler::quoteMarker(line, pass.text);
        if (!marker)
            continue;
        BlockquoteStyler::styleMarker(*marker, pass);
        if (header)
            styleTypeMarker(marker->end, line.end, color, pass);
        header = false;
    }
    for (const Span& child : span.children)
        SpanDispatcher::apply(child, pass);
}

} // namespace CalloutStyler
