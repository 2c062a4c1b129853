// The glyphs of plug-in pages and the built-in plug-ins' tabs, beside the shared table in SymbolIcons.cpp.
#include "SymbolGlyph.h"

namespace SymbolGlyphs {

namespace {

QPainterPath pluginCircle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// A sphere with its equator and one meridian's outline.
SymbolGlyph globe()
{
    QPainterPath meridian;
    meridian.addEllipse(QPointF(8, 8), 3, 6.5);
    return {joined({pluginCircle({8, 8}, 6.5), meridian, polyline({{1.5, 8}, {14.5, 8}})}), {}};
}

// A folder with a small gear at its lower right: a configured folder tree.
SymbolGlyph folderWithGear()
{
    QPainterPath folder = polyline({{9, 13}, {1.5, 13}, {1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 8.5}});
    QPainterPath teeth;
    for (int spoke = 0; spoke < 4; ++spoke) {
        const double dx = spoke % 2 == 0 ? 3.2 : 0;
        const double dy = spoke % 2 == 0 ? 0 : 3.2;
        const double sign = spoke < 2 ? 1 : -1;
        teeth.addPath(polyline({{12 + sign * dx * 0.55, 12 + sign * dy * 0.55}, {12 + sign * dx, 12 + sign * dy}}));
    }
    return {joined({folder, pluginCircle({12, 12}, 1.8), teeth}), {}};
}

SymbolGlyph pencilInCircle()
{
    return {joined({pluginCircle({8, 8}, 6.5), polyline({{5, 11}, {5.5, 9}, {9.8, 4.7}, {11.3, 6.2}, {7, 10.5}, {5, 11}})}),
            {}};
}

SymbolGlyph crossInCircle()
{
    return {joined({pluginCircle({8, 8}, 6.5), polyline({{5.5, 5.5}, {10.5, 10.5}}), polyline({{10.5, 5.5}, {5.5, 10.5}})}),
            {}};
}

// An open book, solid.
SymbolGlyph solidBook()
{
    QPainterPath book;
    book.moveTo(1, 3);
    book.quadTo(4.5, 2, 7.5, 4);
    book.lineTo(7.5, 14);
    book.quadTo(4.5, 12.2, 1, 13);
    book.closeSubpath();
    book.moveTo(15, 3);
    book.quadTo(11.5, 2, 8.5, 4);
    book.lineTo(8.5, 14);
    book.quadTo(11.5, 12.2, 15, 13);
    book.closeSubpath();
    return {{}, book};
}

SymbolGlyph solidThreeRectangles()
{
    QPainterPath parts;
    parts.addRoundedRect(QRectF(1.5, 2.5, 5.5, 4.5), 1, 1);
    parts.addRoundedRect(QRectF(9, 2.5, 5.5, 4.5), 1, 1);
    parts.addRoundedRect(QRectF(1.5, 9, 13, 4.5), 1, 1);
    return {{}, parts};
}

} // namespace

void addPluginHostSymbols(QHash<QString, SymbolGlyph>& table)
{
    table.insert(QStringLiteral("globe"), globe());
    table.insert(QStringLiteral("folder.badge.gearshape"), folderWithGear());
    table.insert(QStringLiteral("pencil.circle"), pencilInCircle());
    table.insert(QStringLiteral("xmark.circle"), crossInCircle());
    table.insert(QStringLiteral("book.fill"), solidBook());
    table.insert(QStringLiteral("rectangle.3.group.fill"), solidThreeRectangles());
    // Drawn over a disabled plug-in's icon.
    table.insert(QStringLiteral("line.diagonal"), SymbolGlyph{polyline({{2.5, 13.5}, {13.5, 2.5}}), {}});
}

} // namespace SymbolGlyphs
