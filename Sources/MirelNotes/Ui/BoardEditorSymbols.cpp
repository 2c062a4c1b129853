// The glyphs of the board file editor and its browser, beside the shared table in SymbolIcons.cpp.
#include "SymbolGlyph.h"

namespace SymbolGlyphs {

namespace {

// Three outlined tiles: two side by side above one wide one.
SymbolGlyph boardThreeRectangles()
{
    QPainterPath parts;
    parts.addRoundedRect(QRectF(1.5, 2.5, 5.5, 4.5), 1, 1);
    parts.addRoundedRect(QRectF(9, 2.5, 5.5, 4.5), 1, 1);
    parts.addRoundedRect(QRectF(1.5, 9, 13, 4.5), 1, 1);
    return {parts, {}};
}

// A page with a folded corner and three lines of plain text.
SymbolGlyph boardPlainTextPage()
{
    return {joined({polyline({{3, 1.5}, {9.5, 1.5}, {13, 5}, {13, 14.5}, {3, 14.5}, {3, 1.5}}),
                    polyline({{9.5, 1.5}, {9.5, 5}, {13, 5}}), polyline({{5.5, 7.5}, {10.5, 7.5}}),
                    polyline({{5.5, 10}, {10.5, 10}}), polyline({{5.5, 12.5}, {9, 12.5}})}),
            {}};
}

// A circle holding three dots.
SymbolGlyph boardEllipsisCircle()
{
    QPainterPath ring;
    ring.addEllipse(QPointF(8, 8), 6.5, 6.5);
    QPainterPath dots;
    for (double x : {5.0, 8.0, 11.0})
        dots.addEllipse(QPointF(x, 8), 1, 1);
    return {ring, dots};
}

} // namespace

void addBoardEditorSymbols(QHash<QString, SymbolGlyph>& table)
{
    table.insert(QStringLiteral("rectangle.3.group"), boardThreeRectangles());
    table.insert(QStringLiteral("doc.plaintext"), boardPlainTextPage());
    table.insert(QStringLiteral("ellipsis.circle"), boardEllipsisCircle());
}

} // namespace SymbolGlyphs
