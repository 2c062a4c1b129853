// The glyphs of the shade's toolbar, its menu and its tab bar, beside the
// shared table in SymbolIcons.cpp.
#include "SymbolGlyph.h"

#include <QFont>

#include <cmath>

namespace SymbolGlyphs {

// The line stays open unless the last point repeats the first. When such a path is filled, Qt
// closes it implicitly.
QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    for (const QPointF& point : points)
        path.elementCount() == 0 ? path.moveTo(point) : path.lineTo(point);
    return path;
}

// addPath() keeps each part a subpath of its own, so no line is drawn from one part to the next.
QPainterPath joined(std::initializer_list<QPainterPath> parts)
{
    QPainterPath path;
    for (const QPainterPath& part : parts)
        path.addPath(part);
    return path;
}

namespace {

QPainterPath circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath roundedBox(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// An open arc of the circle, from `start` sweeping `sweep` degrees (Qt's
// angles: counter-clockwise from three o'clock).
QPainterPath arc(QPointF centre, double radius, double start, double sweep)
{
    const QRectF bounds(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Without this the path would start at the origin, and arcTo() would draw a line from there to
    // the arc.
    path.arcMoveTo(bounds, start);
    path.arcTo(bounds, start, sweep);
    return path;
}

QPainterPath slash()
{
    return polyline({{2, 2}, {14, 14}});
}

QPainterPath document()
{
    // One stroke draws the page with its corner cut from (13, 5) to (9.5, 1.5), then goes on from
    // there through (9.5, 5) to (13, 5) for the fold.
    return polyline({{9.5, 1.5}, {3, 1.5}, {3, 14.5}, {13, 14.5}, {13, 5}, {9.5, 1.5}, {9.5, 5}, {13, 5}});
}

// Runs from the tip up and to the right at 45 degrees; y grows downwards, hence the negative step.
// A length of 14 from (2.5, 13.5) steps 9.9 each way, to (12.4, 3.6). The offsets are mirrored
// across that diagonal, which keeps the two sides parallel.
QPainterPath pencil(QPointF tip, double length)
{
    const double step = length / std::sqrt(2.0);
    const QPointF end = tip + QPointF(step, -step);
    return polyline({tip, tip + QPointF(0.7, -2.7), end + QPointF(-1.3, -1.3), end + QPointF(1.3, 1.3),
                     tip + QPointF(2.7, -0.7), tip});
}

// The cap and the body, whose open top lies on the cap's line. The needle is left to the callers.
QPainterPath pinShape()
{
    return joined({polyline({{5, 1.5}, {11, 1.5}}),
                   polyline({{6, 1.5}, {6, 6.5}, {4, 9.5}, {12, 9.5}, {10, 6.5}, {10, 1.5}})});
}

QPainterPath magnifier()
{
    // The handle starts at the rim: on the diagonal the circle reaches 6.5 + 4.8 / √2, about 9.9.
    // The signs in addMenuSymbols() are placed around the lens's centre, so moving it means moving
    // them too.
    return joined({circle({6.5, 6.5}, 4.8), polyline({{10, 10}, {14.5, 14.5}})});
}

// Two arrows on x = 8, mirrored about y = 8 as long as the inner ends are. Outward ones run from
// the inner ends to tips at 1.5 and 14.5; inward ones run from 1 and 15 to tips at the inner ends.
// The wings lie 2 behind each tip: with (5, 11, false) the upper tip is at y = 5 and its wings at
// 3, with (6, 10, true) they are at 1.5 and 3.5.
QPainterPath upDownArrows(double innerTop, double innerBottom, bool outward)
{
    const double top = outward ? 1.5 : innerTop;
    const double bottom = outward ? 14.5 : innerBottom;
    const QPointF upTip(8, outward ? 1.5 : innerTop);
    const QPointF downTip(8, outward ? 14.5 : innerBottom);
    const double upWing = outward ? 2 : -2;
    return joined({polyline({{8, outward ? innerTop : 1}, {8, top}}),
                   polyline({upTip + QPointF(-2, upWing), upTip, upTip + QPointF(2, upWing)}),
                   polyline({{8, outward ? innerBottom : 15}, {8, bottom}}),
                   polyline({downTip + QPointF(-2, -upWing), downTip, downTip + QPointF(2, -upWing)})});
}

SymbolGlyph gear()
{
    SymbolGlyph glyph;
    glyph.stroke = joined({circle({8, 8}, 4.5), circle({8, 8}, 1.8)});
    for (int tooth = 0; tooth < 8; ++tooth) {
        // Eight teeth, 45 degrees apart, each from the outer circle's rim at 4.5 out to 6.8. Tooth
        // 2 points straight down, from (8, 12.5) to (8, 14.8).
        const double angle = tooth * M_PI / 4;
        const QPointF direction(std::cos(angle), std::sin(angle));
        glyph.stroke.addPath(polyline({QPointF(8, 8) + 4.5 * direction, QPointF(8, 8) + 6.8 * direction}));
    }
    return glyph;
}

SymbolGlyph keyboard()
{
    SymbolGlyph glyph;
    glyph.stroke = joined({roundedBox({1, 3.5, 14, 9}, 1.5), polyline({{5, 10}, {11, 10}})});
    for (double y : {6.0, 8.0})
        for (double x = 3.5; x < 13; x += 2.25)
            glyph.fill.addRect(QRectF(x - 0.6, y - 0.6, 1.2, 1.2));
    return glyph;
}

SymbolGlyph boldLetter()
{
    QFont font;
    font.setPixelSize(14);
    font.setBold(true);
    QPainterPath letter;
    letter.addText(0, 0, font, QStringLiteral("B"));
    // addText() places the letter by its baseline, and its shape depends on the default font, so
    // the outline is measured and then centred on (8, 8).
    const QRectF bounds = letter.boundingRect();
    letter.translate(8 - bounds.center().x(), 8 - bounds.center().y());
    // The letter is an outline already, so it goes in as the fill, with an empty stroke.
    return {{}, letter};
}

QPainterPath brace(bool left)
{
    // The sign mirrors the brace about x = 8: the ends lie at 6.5 or 9.5, the straight parts at
    // 4.5 or 11.5 and the points at 3 or 13. The lower half mirrors the upper about y = 8.
    const double s = left ? 1 : -1;
    const double x = left ? 6.5 : 9.5;
    QPainterPath path({x, 1.5});
    path.quadTo(x - 2 * s, 1.5, x - 2 * s, 4);
    path.lineTo(x - 2 * s, 6.5);
    path.quadTo(x - 2 * s, 8, x - 3.5 * s, 8);
    path.quadTo(x - 2 * s, 8, x - 2 * s, 9.5);
    path.lineTo(x - 2 * s, 12);
    path.quadTo(x - 2 * s, 14.5, x, 14.5);
    return path;
}

// Each entry gives the stroked path first and the filled one second. Inserting under a name the
// table already holds replaces that glyph.
void addDocumentsAndModes(QHash<QString, SymbolGlyph>& t)
{
    t.insert(QStringLiteral("sidebar.left"), {joined({roundedBox({1.5, 2.5, 13, 11}, 2), polyline({{6, 2.5}, {6, 13.5}})}), {}});
    t.insert(QStringLiteral("sidebar.right"), {joined({roundedBox({1.5, 2.5, 13, 11}, 2), polyline({{10, 2.5}, {10, 13.5}})}), {}});
    t.insert(QStringLiteral("doc.plaintext"),
             {joined({document(), polyline({{5.5, 8}, {10.5, 8}}), polyline({{5.5, 10.5}, {10.5, 10.5}}),
                     polyline({{5.5, 5.5}, {7.5, 5.5}})}),
              {}});
    QPainterPath picture;
    picture.addRect(QRectF(5.5, 9, 5, 3));
    t.insert(QStringLiteral("doc.richtext"), {joined({document(), polyline({{5.5, 6.5}, {8, 6.5}})}), picture});
    QPainterPath numbers;
    // Each row is a text line with a short upright tick in place of its number.
    for (double y : {4.0, 8.0, 12.0})
        numbers.addPath(joined({polyline({{6.5, y}, {14, y}}), polyline({{3, y - 1.5}, {3, y + 1.5}})}));
    t.insert(QStringLiteral("list.number"), {numbers, {}});
    t.insert(QStringLiteral("pencil"), {pencil({2.5, 13.5}, 14), {}});
    t.insert(QStringLiteral("pencil.slash"), {joined({pencil({2.5, 13.5}, 14), slash()}), {}});
    t.insert(QStringLiteral("pin"), {joined({pinShape(), polyline({{8, 9.5}, {8, 15}})}), {}});
    // The body moves from the stroke to the fill, so the cap and the needle are listed by
    // themselves instead of through pinShape(). The fill closes the body's open top.
    t.insert(QStringLiteral("pin.fill"), {joined({polyline({{8, 9.5}, {8, 15}}), polyline({{5, 1.5}, {11, 1.5}})}),
                                          polyline({{6, 1.5}, {6, 6.5}, {4, 9.5}, {12, 9.5}, {10, 6.5}, {10, 1.5}})});
    t.insert(QStringLiteral("pin.slash"), {joined({pinShape(), polyline({{8, 9.5}, {8, 15}}), slash()}), {}});
    // The negative sweep runs clockwise from 200 to -120 degrees and leaves a 40-degree gap at the
    // lower left. The arrowhead sits by the arc's start, near (2.4, 10.1).
    t.insert(QStringLiteral("clock.arrow.circlepath"),
             {joined({arc({8, 8}, 6, 200, -320), polyline({{0.8, 6.5}, {2.4, 8.9}, {4.6, 7.2}}),
                     polyline({{8, 4.5}, {8, 8}, {10.5, 9.5}})}),
              {}});
}

void addWindowSymbols(QHash<QString, SymbolGlyph>& t)
{
    t.insert(QStringLiteral("arrow.up.right.square"),
             {joined({roundedBox({1.5, 1.5, 13, 13}, 3), polyline({{5.5, 10.5}, {10.5, 5.5}}),
                     polyline({{6.5, 5.5}, {10.5, 5.5}, {10.5, 9.5}})}),
              {}});
    // The bar spans y = 6.5 to 9.5, so the arrow tips at 5 and 11 each stop 1.5 short of it.
    QPainterPath flat;
    flat.addRoundedRect(QRectF(3, 6.5, 10, 3), 1, 1);
    t.insert(QStringLiteral("rectangle.compress.vertical"), {joined({flat, upDownArrows(5, 11, false)}), {}});
    t.insert(QStringLiteral("arrow.up.to.line"),
             {joined({polyline({{3, 2}, {13, 2}}), polyline({{8, 14.5}, {8, 5}}), polyline({{4.5, 8.5}, {8, 5}, {11.5, 8.5}})}),
              {}});
    t.insert(QStringLiteral("arrow.up.and.line.horizontal.and.arrow.down"),
             {joined({polyline({{2, 8}, {14, 8}}), upDownArrows(6, 10, true)}), {}});
    SymbolGlyph window{joined({roundedBox({1.5, 2.5, 13, 11}, 2), polyline({{1.5, 5.5}, {14.5, 5.5}})}), {}};
    // The dots sit at y = 4, halfway between the frame's top at 2.5 and the title bar's line at
    // 5.5.
    for (double x : {3.6, 5.3, 7.0})
        window.fill.addEllipse(QPointF(x, 4), 0.6, 0.6);
    t.insert(QStringLiteral("macwindow"), window);
    t.insert(QStringLiteral("chevron.up"), {polyline({{3, 10.5}, {8, 5.5}, {13, 10.5}}), {}});
    SymbolGlyph dots;
    for (double x : {4.0, 8.0, 12.0})
        dots.fill.addEllipse(QPointF(x, 8), 1.3, 1.3);
    t.insert(QStringLiteral("ellipsis"), dots);
    // Smaller and closer together than the plain dots, to leave room inside the ring.
    SymbolGlyph dotsInCircle{circle({8, 8}, 6.5), {}};
    for (double x : {5.0, 8.0, 11.0})
        dotsInCircle.fill.addEllipse(QPointF(x, 8), 1, 1);
    t.insert(QStringLiteral("ellipsis.circle"), dotsInCircle);
    // Sweeps clockwise from 60 to -240 degrees, which leaves a 60-degree gap centred on the top
    // for the upright bar.
    t.insert(QStringLiteral("power"), {joined({arc({8, 8.5}, 6, 60, -300), polyline({{8, 1.5}, {8, 7.5}})}), {}});
}

void addMenuSymbols(QHash<QString, SymbolGlyph>& t)
{
    // The box stays open between (8, 3.5) and (12.5, 8), where the pencil passes on its way from
    // (7, 9) to about (13.7, 2.3).
    t.insert(QStringLiteral("square.and.pencil"),
             {joined({polyline({{8, 3.5}, {2.5, 3.5}, {2.5, 13.5}, {12.5, 13.5}, {12.5, 8}}), pencil({7, 9}, 9.5)}), {}});
    // The outline breaks off at (14.5, 8.5) and (8.5, 13) to leave the lower right corner free for
    // the plus centred on (12.5, 12.5).
    const QPainterPath folder = joined(
        {polyline({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 8.5}}), polyline({{8.5, 13}, {1.5, 13}, {1.5, 3.5}})});
    t.insert(QStringLiteral("folder.badge.plus"),
             {joined({folder, polyline({{12.5, 9.5}, {12.5, 15.5}}), polyline({{9.5, 12.5}, {15.5, 12.5}})}), {}});
    t.insert(QStringLiteral("magnifyingglass"), {magnifier(), {}});
    t.insert(QStringLiteral("plus.magnifyingglass"),
             {joined({magnifier(), polyline({{6.5, 4.5}, {6.5, 8.5}}), polyline({{4.5, 6.5}, {8.5, 6.5}})}), {}});
    t.insert(QStringLiteral("minus.magnifyingglass"), {joined({magnifier(), polyline({{4.5, 6.5}, {8.5, 6.5}})}), {}});
    t.insert(QStringLiteral("1.magnifyingglass"), {joined({magnifier(), polyline({{5.5, 5.3}, {6.8, 4.3}, {6.8, 8.8}})}), {}});
    t.insert(QStringLiteral("bold"), boldLetter());
    t.insert(QStringLiteral("checkmark.square"),
             {joined({roundedBox({1.5, 1.5, 13, 13}, 3), polyline({{4.5, 8.5}, {7, 11}, {11.5, 5}})}), {}});
    t.insert(QStringLiteral("curlybraces"), {joined({brace(true), brace(false)}), {}});
    t.insert(QStringLiteral("gearshape"), gear());
    t.insert(QStringLiteral("arrow.down.circle"),
             {joined({circle({8, 8}, 6.5), polyline({{8, 4.5}, {8, 11}}), polyline({{5.5, 8.5}, {8, 11}, {10.5, 8.5}})}),
              {}});
    t.insert(QStringLiteral("keyboard"), keyboard());
    t.insert(QStringLiteral("info.circle"), {joined({circle({8, 8}, 6.5), polyline({{8, 7.5}, {8, 11.5}})}), circle({8, 4.9}, 1)});
}

} // namespace

// Adds to the caller's table and leaves its other entries alone. The three groups share no name,
// so their order doesn't matter; a name used twice would keep the glyph inserted last.
void addToolbarSymbols(QHash<QString, SymbolGlyph>& table)
{
    addDocumentsAndModes(table);
    addWindowSymbols(table);
    addMenuSymbols(table);
}

} // namespace SymbolGlyphs
