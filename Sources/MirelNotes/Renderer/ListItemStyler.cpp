#include "MirelNotes/Renderer/ListItemStyler.h"

#include "MirelNotes/Renderer/QtStyleConversion.h"
#include "MirelNotes/Renderer/SpanDispatcher.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace ListItemStyler {

namespace {

// Indents are measured for every list item and indented paragraph of every
// pass, from a handful of texts and fonts; the font database look-up behind
// each QFont dominates, so widths are remembered (a bounded table: leading
// runs of spaces can be of any length).
struct MeasureKey {
    QString text;
    QString family;
    double pixelSize;
    int weight;
    bool italic;
    friend bool operator==(const MeasureKey&, const MeasureKey&) = default;
};

size_t qHash(const MeasureKey& key, size_t seed)
{
    return qHashMulti(seed, key.text, key.family, key.pixelSize, key.weight, key.italic);
}

bool hasTaskCheckbox(const Span& span)
{
    return std::any_of(span.children.begin(), span.children.end(), [](const Span& child) {
        return std::holds_alternative<SpanKinds::TaskCheckbox>(child.kind);
    });
}

} // namespace

double measureIndent(const QString& text, const FontSpec& font)
{
    static QHash<MeasureKey, double> widths;
    constexpr qsizetype maxRemembered = 1024;
    const MeasureKey key{text, font.family, font.pixelSize, font.weight, font.italic};
    if (const auto found = widths.constFind(key); found != widths.constEnd())
        return *found;
    const double width = std::ceil(QFontMetricsF(QtStyleConversion::toQFont(font)).horizontalAdvance(text));
    if (widths.size() >= maxRemembered)
        widths.clear();
    widths.insert(key, width);
    return width;
}

void applyListItem(const Span& span, const SpanKinds::ListItem& item, const RenderPass& pass)
{
    for (const Span& child : span.children)
        SpanDispatcher::apply(child, pass);
    const std::optional<TextRange> r = pass.guarded(span);
    if (!r)
        return;
    const QStringView text(pass.text);
    qsizetype d = r->start;
    while (d < r->end && text[d] == u' ')
        ++d;
    const qsizetype space = text.mid(d, r->end - d).indexOf(u' ');
    const qsizetype q = space < 0 ? r->end : d + space + 1;
    pass.add({r->start, q}, pass.colored(pass.palette.cBullet()));
    const double levelIndent = 20.0 * item.indent;
    if (d > r->start)
        pass.add({r->start, d}, pass.hidden());
    double markerWidth = 0;
    if (item.ordered) {
        markerWidth = measureIndent(text.mid(d, q - d).toString(), pass.palette.baseFont());
    } else {
        pass.add({d, q}, TextAttributes()
                             .set(AttributeKey::font, pass.palette.checkboxFont())
                             .set(AttributeKey::foreground, RenderPalette::clearColor()));
        pass.add({d, d + 1}, TextAttributes().set(AttributeKey::listBullet, true));
        markerWidth = measureIndent(QStringLiteral("- "), pass.palette.checkboxFont());
    }
    if (hasTaskCheckbox(span))
        markerWidth += measureIndent(QStringLiteral("[ ] "), pass.palette.checkboxFont());
    ParagraphStyle style;
    style.lineHeightMultiple = 1.35;
    style.firstLineHeadIndent = levelIndent;
    style.headIndent = levelIndent + markerWidth;
    pass.add(*r, TextAttributes().set(AttributeKey::paragraphStyle, style));
}

} // namespace ListItemStyler
