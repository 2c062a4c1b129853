// The glyphs of the navigator's search and filter bars, beside the shared table in SymbolIcons.cpp.
#include "SymbolGlyph.h"

namespace SymbolGlyphs {

namespace {

// A page with a folded corner and a magnifier over its lower right.
// A frame split by a line: across (`across`) or top to bottom.
SymbolGlyph splitFrame(bool across)
{
    QPainterPath frame;
    frame.addRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
    const QPainterPath line = across ? polyline({{1.5, 8}, {14.5, 8}}) : polyline({{8, 2.5}, {8, 13.5}});
    return {joined({frame, line}), {}};
}

// Three dots in a column.
SymbolGlyph verticalDots()
{
    QPainterPath dots;
    for (const double y : {3.5, 8.0, 12.5})
        dots.addEllipse(QPointF(8, y), 1.4, 1.4);
    return {{}, dots};
}

} // namespace

void addNavigatorBarSymbols(QHash<QString, SymbolGlyph>& table)
{
    table.insert(QStringLiteral("rectangle.split.1x2"), splitFrame(true));
    table.insert(QStringLiteral("rectangle.split.2x1"), splitFrame(false));
    table.insert(QStringLiteral("ellipsis.vertical"), verticalDots());
}

} // namespace SymbolGlyphs
