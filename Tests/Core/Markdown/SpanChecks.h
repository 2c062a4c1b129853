/*
 * Walks a span tree in two ways: findBreak checks it and names the first broken rule, and describe
 * writes it out as one line, with payload supplying the kind and its data for each span. Both
 * recurse through the children, depth first and in list order. Apart from constant name tables
 * there is no shared state, so a result depends only on the arguments.
 */
#pragma once

// Shared by the Markdown tests and the fuzz targets: the structural
// invariants every span list must keep, and a compact text form of spans for
// tables of expected results and readable failures.

#include "MirelNotesCore/Markdown/MarkdownModel.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace SpanChecks {

// Children lie inside their parent, siblings are in order and do not overlap,
// and every bound lies inside the slice and on a cluster boundary. Returns the
// first break found, or nothing.
inline std::optional<QString> findBreak(const std::vector<Span>& spans, TextRange slice, const TextClusters& text)
{
    // Starting at the slice's start lets the first span begin right there. Siblings may touch or
    // leave gaps: after 0..3, a span 3..5 or 4..5 passes and 2..5 is reported.
    qsizetype previousEnd = slice.start;
    for (const Span& span : spans) {
        const TextRange r = span.range;
        const QString where = QStringLiteral(" at %1..%2").arg(r.start).arg(r.end);
        if (r.start > r.end)
            return QStringLiteral("reversed range") + where;
        if (r.start < slice.start || r.end > slice.end)
            return QStringLiteral("outside its parent %1..%2").arg(slice.start).arg(slice.end) + where;
        if (r.start < previousEnd)
            return QStringLiteral("overlaps or precedes its previous sibling") + where;
        if (!text.isBoundary(r.start) || !text.isBoundary(r.end))
            return QStringLiteral("bound inside a character") + where;
        // The span's own range becomes the slice for its children. It has passed the checks above
        // by now, so a bad parent is reported before anything inside it.
        if (auto inner = findBreak(span.children, r, text))
            return inner;
        previousEnd = r.end;
    }
    return std::nullopt;
}

// Nothing inside the text is escaped, so a quote mark in a URL or title appears as it is.
inline QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// Kinds that carry data are tried first and return at once; what falls through has only a name and
// is looked up by its position in the variant.
inline QString payload(const SpanKind& kind)
{
    using namespace SpanKinds;
    // The position in each list is the numeric value of the enum it names, so both lists must
    // follow the declaration order of their enum.
    static const QStringList aligns{"left", "center", "right", "none"};
    static const QStringList states{"unchecked", "checked", "indeterminate"};
    // A missing text prints as a bare hyphen and an empty one as a pair of quotes, so the two stay
    // distinct in expected results.
    const auto optionalText = [](const std::optional<QString>& text) { return text ? quoted(*text) : QStringLiteral("-"); };
    if (auto* k = std::get_if<Heading>(&kind))
        return QStringLiteral("heading %1").arg(k->level);
    if (auto* k = std::get_if<CodeBlock>(&kind))
        return QStringLiteral("codeBlock ") + optionalText(k->language);
    if (auto* k = std::get_if<Callout>(&kind))
        return QStringLiteral("callout ") + quoted(k->type) + u' ' + optionalText(k->title);
    if (auto* k = std::get_if<ListItem>(&kind))
        return QStringLiteral("listItem %1 %2").arg(k->ordered ? "ordered" : "bullet").arg(k->indent);
    if (auto* k = std::get_if<TableRow>(&kind))
        return QStringLiteral("tableRow ") + (k->isHeader ? "header" : "body");
    if (auto* k = std::get_if<TableCell>(&kind))
        return QStringLiteral("tableCell ") + aligns[int(k->align)];
    if (auto* k = std::get_if<TaskCheckbox>(&kind))
        return QStringLiteral("checkbox ") + states[int(k->state)];
    if (auto* k = std::get_if<Link>(&kind))
        return QStringLiteral("link ") + quoted(k->url);
    if (auto* k = std::get_if<Image>(&kind))
        return QStringLiteral("image ") + quoted(k->url) + u' ' + quoted(k->alt);
    if (auto* k = std::get_if<Wikilink>(&kind))
        return QStringLiteral("wikilink ") + quoted(k->target);
    if (auto* k = std::get_if<WikiImage>(&kind))
        return QStringLiteral("wikiImage ") + quoted(k->target);
    if (auto* k = std::get_if<AutoURL>(&kind))
        return QStringLiteral("autoURL ") + quoted(k->url);
    if (auto* k = std::get_if<Emoji>(&kind))
        return QStringLiteral("emoji ") + quoted(k->shortcode) + u' ' + (k->size ? QString::number(*k->size) : QStringLiteral("-"));
    static const QStringList bare{"blockquote", "table", "horizontalRule", "bold", "italic", "boldItalic",
                                  "strikethrough", "highlight", "inlineCode", "marker", "plain", "yamlBlock"};
    // Relies on the kinds without data standing next to each other in SpanKind, from Blockquote on
    // and in the order of the list above. Bold, three places after Blockquote, gives bare[3]. A
    // kind added or moved among them must be added or moved in the list too, or names shift and
    // the index may run past the end.
    return bare[int(kind.index()) - int(SpanKind(Blockquote{}).index())];
}

// "bold 0..8 {italic 2..5}; link "u" 9..20": kind with payload, range, children.
inline QString describe(const std::vector<Span>& spans)
{
    QStringList parts;
    for (const Span& span : spans) {
        QString part = payload(span.kind) + QStringLiteral(" %1..%2").arg(span.range.start).arg(span.range.end);
        if (!span.children.empty())
            part += QStringLiteral(" {") + describe(span.children) + u'}';
        parts.append(part);
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace SpanChecks
