// The glyphs of the navigator's right sidebar, beside the shared table in SymbolIcons.cpp.
#include "SymbolGlyph.h"

namespace SymbolGlyphs {

namespace {

// Three rows, each a dot and a line, the lower two stepped in: an outline.
SymbolGlyph indentedBullets()
{
    QPainterPath dots;
    for (const QPointF centre : {QPointF(2.5, 3.5), QPointF(5.5, 8), QPointF(5.5, 12.5)})
        dots.addEllipse(centre, 1.3, 1.3);
    return {joined({polyline({{5.5, 3.5}, {14.5, 3.5}}), polyline({{8.5, 8}, {14.5, 8}}),
                    polyline({{8.5, 12.5}, {14.5, 12.5}})}),
            dots};
}

// A prompt in a window: a terminal.
SymbolGlyph terminalWindow()
{
    QPainterPath frame;
    frame.addRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
    return {joined({frame, polyline({{4.5, 6}, {6.5, 8}, {4.5, 10}}), polyline({{8, 10.5}, {11.5, 10.5}})}), {}};
}

// Three lines, each shorter than the one above: a filter.
SymbolGlyph narrowingLines()
{
    return {joined({polyline({{2, 4}, {14, 4}}), polyline({{4.5, 8}, {11.5, 8}}), polyline({{6.5, 12}, {9.5, 12}})}),
            {}};
}

// A page with two lines of text and a magnifier over its lower corner: no
// note matches the search.
SymbolGlyph pageUnderMagnifier()
{
    QPainterPath page = polyline({{10, 1.5}, {3, 1.5}, {3, 14.5}, {7, 14.5}});
    page.addPath(polyline({{10, 1.5}, {13, 4.5}, {13, 7}}));
    QPainterPath lens;
    lens.addEllipse(QPointF(10.5, 10.5), 2.6, 2.6);
    return {joined({page, polyline({{5.5, 5.5}, {9.5, 5.5}}), polyline({{5.5, 8}, {7.5, 8}}), lens,
                    polyline({{12.4, 12.4}, {14.8, 14.8}})}),
            {}};
}

} // namespace

void addNavigatorSidebarSymbols(QHash<QString, SymbolGlyph>& table)
{
    table.insert(QStringLiteral("list.bullet.indent"), indentedBullets());
    table.insert(QStringLiteral("terminal"), terminalWindow());
    table.insert(QStringLiteral("line.3.horizontal.decrease"), narrowingLines());
    table.insert(QStringLiteral("doc.text.magnifyingglass"), pageUnderMagnifier());
}

} // namespace SymbolGlyphs
