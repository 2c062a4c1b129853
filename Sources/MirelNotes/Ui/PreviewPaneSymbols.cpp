// The glyphs of the navigator's preview pane, beside the shared table in SymbolIcons.cpp.
#include "SymbolGlyph.h"

namespace SymbolGlyphs {

namespace {

// A plus over a minus: changes added and removed.
SymbolGlyph plusOverMinus()
{
    return {joined({polyline({{4, 5}, {12, 5}}), polyline({{8, 1}, {8, 9}}), polyline({{4, 13}, {12, 13}})}), {}};
}

// A rectangle with a plus, standing on a second one behind it: a new tab.
SymbolGlyph plusRectangleOnRectangle()
{
    QPainterPath front;
    front.addRoundedRect(QRectF(4.5, 1.5, 10, 9), 1.5, 1.5);
    return {joined({front, polyline({{1.5, 5}, {1.5, 14.5}, {11, 14.5}}), polyline({{7, 6}, {12, 6}}),
                    polyline({{9.5, 3.5}, {9.5, 8.5}})}),
            {}};
}

} // namespace

void addPreviewPaneSymbols(QHash<QString, SymbolGlyph>& table)
{
    table.insert(QStringLiteral("plusminus"), plusOverMinus());
    table.insert(QStringLiteral("plus.rectangle.on.rectangle"), plusRectangleOnRectangle());
}

} // namespace SymbolGlyphs
