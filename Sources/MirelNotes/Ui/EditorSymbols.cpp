// The glyphs of the editor's pop-up lists and floating toolbars, beside the
// shared table in SymbolIcons.cpp. A name another table already draws keeps
// that drawing.
#include "SymbolGlyph.h"

#include <QFont>

namespace SymbolGlyphs {

namespace {

QPainterPath segment(QPointF a, QPointF b)
{
    return polyline({a, b});
}

QPainterPath square()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
    return path;
}

// A letter filled and centred in the box, in the given style.
QPainterPath letters(const QString& text, int pixelSize, bool bold, bool italic)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    path.translate(8 - bounds.center().x(), 8 - bounds.center().y());
    return path;
}

// An arrow inside a rounded square, pointing along (dx, dy).
SymbolGlyph arrowSquare(double dx, double dy)
{
    const QPointF tip(8 + 3.5 * dx, 8 + 3.5 * dy);
    const QPointF tail(8 - 3.5 * dx, 8 - 3.5 * dy);
    const QPointF side(-dy * 2.5, dx * 2.5);
    const QPointF back(tip.x() - 2.5 * dx, tip.y() - 2.5 * dy);
    return {joined({square(), segment(tail, tip), polyline({back + side, tip, back - side})}), {}};
}

SymbolGlyph highlighter()
{
    QPainterPath pen;
    pen.moveTo(9.5, 2);
    pen.lineTo(14, 6.5);
    pen.lineTo(7.5, 13);
    pen.lineTo(3, 8.5);
    pen.closeSubpath();
    return {joined({pen, segment({3, 13.5}, {6, 13.5})}), {}};
}

SymbolGlyph link()
{
    QPainterPath first;
    first.addRoundedRect(QRectF(1.5, 6, 8, 4.5), 2.25, 2.25);
    QPainterPath second;
    second.addRoundedRect(QRectF(6.5, 5.5, 8, 4.5), 2.25, 2.25);
    QTransform tilt;
    tilt.translate(8, 8);
    tilt.rotate(-35);
    tilt.translate(-8, -8);
    return {tilt.map(joined({first, second})), {}};
}

SymbolGlyph calendar()
{
    QPainterPath page;
    page.addRoundedRect(QRectF(1.5, 3, 13, 11.5), 2, 2);
    QPainterPath days;
    for (const double y : {9.0, 12.0}) {
        for (const double x : {5.0, 8.0, 11.0})
            days.addEllipse(QPointF(x, y), 0.8, 0.8);
    }
    return {joined({page, segment({1.5, 6.5}, {14.5, 6.5}), segment({5, 1.5}, {5, 4}), segment({11, 1.5}, {11, 4})}),
            days};
}

SymbolGlyph tableCells()
{
    QPainterPath grid;
    grid.addRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
    return {joined({grid, segment({1.5, 6.2}, {14.5, 6.2}), segment({1.5, 9.8}, {14.5, 9.8}),
                    segment({6, 2.5}, {6, 13.5}), segment({10, 2.5}, {10, 13.5})}),
            {}};
}

SymbolGlyph faceSmiling()
{
    QPainterPath face;
    face.addEllipse(QPointF(8, 8), 6.5, 6.5);
    QPainterPath smile;
    smile.arcMoveTo(QRectF(4.5, 4, 7, 7), 200);
    smile.arcTo(QRectF(4.5, 4, 7, 7), 200, 140);
    QPainterPath eyes;
    eyes.addEllipse(QPointF(6, 6.5), 0.9, 0.9);
    eyes.addEllipse(QPointF(10, 6.5), 0.9, 0.9);
    return {joined({face, smile}), eyes};
}

SymbolGlyph forkKnife()
{
    QPainterPath blade;
    blade.moveTo(11, 14.5);
    blade.lineTo(11, 1.5);
    blade.quadTo(13.5, 4, 13, 9);
    blade.lineTo(11, 9);
    return {joined({segment({5, 1.5}, {5, 14.5}), segment({3, 1.5}, {3, 5}), segment({7, 1.5}, {7, 5}),
                    polyline({{3, 5}, {5, 7}, {7, 5}}), blade}),
            {}};
}

SymbolGlyph infoCircleFill()
{
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 7, 7);
    QPainterPath mark;
    mark.addRect(QRectF(7.1, 6.8, 1.8, 5.2));
    mark.addEllipse(QPointF(8, 4.6), 1.1, 1.1);
    return {{}, disc.subtracted(mark)};
}

SymbolGlyph textQuote()
{
    QPainterPath marks;
    marks.addEllipse(QPointF(3.5, 4), 1.4, 1.4);
    marks.addEllipse(QPointF(7.5, 4), 1.4, 1.4);
    return {joined({segment({2.5, 8}, {14, 8}), segment({2.5, 11}, {14, 11}), segment({2.5, 14}, {10, 14}),
                    segment({4.9, 4}, {4, 6.5}), segment({8.9, 4}, {8, 6.5}), segment({11, 4}, {14, 4})}),
            marks};
}

void add(QHash<QString, SymbolGlyph>& t, const char* name, SymbolGlyph glyph)
{
    const QString key = QString::fromLatin1(name);
    if (!t.contains(key))
        t.insert(key, std::move(glyph));
}

void addSquares(QHash<QString, SymbolGlyph>& t)
{
    add(t, "arrow.up.square", arrowSquare(0, -1));
    add(t, "arrow.down.square", arrowSquare(0, 1));
    add(t, "arrow.left.square", arrowSquare(-1, 0));
    add(t, "arrow.right.square", arrowSquare(1, 0));
    add(t, "minus.square", {joined({square(), segment({4.5, 8}, {11.5, 8})}), {}});
    QPainterPath bar;
    bar.addRect(QRectF(4.5, 7.1, 7, 1.8));
    add(t, "minus.square.fill", {{}, square().subtracted(bar)});
}

void addTextSymbols(QHash<QString, SymbolGlyph>& t)
{
    add(t, "italic", {{}, letters(QStringLiteral("I"), 14, false, true)});
    add(t, "strikethrough", {segment({2, 8.5}, {14, 8.5}), letters(QStringLiteral("S"), 14, false, false)});
    add(t, "textformat.size.larger", {{}, letters(QStringLiteral("A"), 16, true, false)});
    add(t, "textformat.size", {{}, letters(QStringLiteral("A"), 13, true, false)});
    add(t, "textformat.size.smaller", {{}, letters(QStringLiteral("A"), 10, true, false)});
    add(t, "text.alignleft",
        {joined({segment({2, 3.5}, {14, 3.5}), segment({2, 6.5}, {10, 6.5}), segment({2, 9.5}, {14, 9.5}),
                 segment({2, 12.5}, {9, 12.5})}),
         {}});
    add(t, "chevron.left.forwardslash.chevron.right",
        {joined({polyline({{5, 4}, {1.5, 8}, {5, 12}}), polyline({{11, 4}, {14.5, 8}, {11, 12}}),
                 segment({9.5, 2.5}, {6.5, 13.5})}),
         {}});
    add(t, "text.quote", textQuote());
}

} // namespace

void addEditorSymbols(QHash<QString, SymbolGlyph>& table)
{
    addSquares(table);
    addTextSymbols(table);
    add(table, "highlighter", highlighter());
    add(table, "link", link());
    add(table, "calendar", calendar());
    add(table, "tablecells", tableCells());
    add(table, "face.smiling", faceSmiling());
    add(table, "fork.knife", forkKnife());
    add(table, "info.circle.fill", infoCircleFill());
}

} // namespace SymbolGlyphs
