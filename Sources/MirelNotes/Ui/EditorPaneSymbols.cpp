// The glyphs of the editor pane, beside the shared table in SymbolIcons.cpp.
#include "SymbolGlyph.h"

#include <QtMath>

#include <cmath>

namespace SymbolGlyphs {

namespace {

QPainterPath roundedBox(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A note page with a folded corner and three lines of text.
SymbolGlyph noteText()
{
    SymbolGlyph glyph;
    glyph.stroke = joined({roundedBox({2.5, 1.5, 11, 13}, 2), polyline({{5, 5.5}, {11, 5.5}}),
                           polyline({{5, 8.5}, {11, 8.5}}), polyline({{5, 11.5}, {9, 11.5}})});
    return glyph;
}

// Two arrows chasing each other round a circle.
QPainterPath circlingArrows(QPointF centre, double radius)
{
    QPainterPath path;
    for (const double start : {20.0, 200.0}) {
        QPainterPath arc;
        arc.arcMoveTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), start);
        arc.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), start, 140);
        path.addPath(arc);
        const double end = qDegreesToRadians(start + 140);
        const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
        const QPointF along(-std::sin(end), -std::cos(end)); // the direction of travel on screen
        const QPointF across(std::cos(end), -std::sin(end));
        const double head = radius * 0.45;
        path.addPath(polyline({tip - along * head + across * head * 0.8, tip, tip - along * head - across * head * 0.8}));
    }
    return path;
}

SymbolGlyph circlingArrowsOnClipboard()
{
    SymbolGlyph glyph;
    glyph.stroke = joined({roundedBox({3, 2.5, 10, 12}, 1.5), polyline({{6, 2.5}, {6, 1.5}, {10, 1.5}, {10, 2.5}}),
                           circlingArrows({8, 9}, 3)});
    return glyph;
}

} // namespace

void addEditorPaneSymbols(QHash<QString, SymbolGlyph>& table)
{
    table.insert(QStringLiteral("note.text"), noteText());
    table.insert(QStringLiteral("arrow.triangle.2.circlepath"), {circlingArrows({8, 8}, 5.5), {}});
    table.insert(QStringLiteral("arrow.triangle.2.circlepath.doc.on.clipboard"), circlingArrowsOnClipboard());
}

} // namespace SymbolGlyphs
