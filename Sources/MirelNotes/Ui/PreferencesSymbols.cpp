// The glyphs of the preferences window's tabs and rows, beside the shared
// table in SymbolIcons.cpp.
#include "SymbolGlyph.h"

namespace SymbolGlyphs {

namespace {

QPainterPath preferencesRoundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A brush lying from the top right down to its tip at the bottom left.
SymbolGlyph paintbrush()
{
    QPainterPath handle;
    handle.moveTo(13.5, 1.5);
    handle.lineTo(14.5, 2.5);
    handle.lineTo(8.2, 9.3);
    handle.lineTo(6.7, 7.8);
    handle.closeSubpath();
    QPainterPath tip;
    tip.moveTo(5.3, 8.8);
    tip.lineTo(7.2, 10.7);
    tip.cubicTo(7.2, 13.6, 4.4, 14.6, 1.5, 14.5);
    tip.cubicTo(2.8, 13.2, 2.4, 9.4, 5.3, 8.8);
    return {joined({handle, tip}), {}};
}

// Two small boxes side by side over a wide one.
SymbolGlyph threeRectangles()
{
    return {joined({preferencesRoundedRect({1.5, 2.5, 5.5, 4.5}, 1), preferencesRoundedRect({9, 2.5, 5.5, 4.5}, 1),
                    preferencesRoundedRect({1.5, 9, 13, 4.5}, 1)}),
            {}};
}

// A square piece with a knob on top and one on the right, outlined.
SymbolGlyph puzzlepiece()
{
    QPainterPath body;
    body.addRect(QRectF(2, 4.5, 9.5, 9.5));
    QPainterPath top;
    top.addEllipse(QPointF(6.75, 4), 2, 2);
    QPainterPath right;
    right.addEllipse(QPointF(12, 9.25), 2, 2);
    return {body.united(top).united(right), {}};
}

// A box with its lid and a handle slot, where old versions are kept.
SymbolGlyph archivebox()
{
    return {joined({preferencesRoundedRect({1.5, 2, 13, 3.5}, 1), polyline({{2.5, 5.5}, {2.5, 14}, {13.5, 14}, {13.5, 5.5}}),
                    polyline({{6, 8.5}, {10, 8.5}})}),
            {}};
}

// A circle crossed from its top left to its bottom right.
SymbolGlyph nosign()
{
    QPainterPath circle;
    circle.addEllipse(QPointF(8, 8), 6.25, 6.25);
    return {joined({circle, polyline({{3.6, 3.6}, {12.4, 12.4}})}), {}};
}

// Two sheets, one over the other: a copy.
SymbolGlyph docOnDoc()
{
    return {joined({polyline({{4.5, 4}, {4.5, 1.5}, {13.5, 1.5}, {13.5, 11}, {11, 11}}),
                    preferencesRoundedRect({2.5, 4.5, 8.5, 10}, 1)}),
            {}};
}

} // namespace

void addPreferencesSymbols(QHash<QString, SymbolGlyph>& table)
{
    table.insert(QStringLiteral("paintbrush"), paintbrush());
    table.insert(QStringLiteral("rectangle.3.group"), threeRectangles());
    table.insert(QStringLiteral("puzzlepiece"), puzzlepiece());
    table.insert(QStringLiteral("archivebox"), archivebox());
    table.insert(QStringLiteral("nosign"), nosign());
    table.insert(QStringLiteral("doc.on.doc"), docOnDoc());
}

} // namespace SymbolGlyphs
