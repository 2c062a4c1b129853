/*
 * Lays out a table cell's styled text inside its box and turns it into draw items, or into
 * rectangles for a character range. Both paths cap the text by a budget, build the same layout and
 * count the lines that fit, so the rectangles follow the drawn lines. Text that does not fit loses
 * its last fitting line to a separate label ending in an ellipsis.
 */
#include "TableCellText.h"

#include "MirelNotes/Renderer/QtStyleConversion.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

QFont fontAt(const StyleStore& cell, qsizetype position)
{
    if (const FontSpec* font = cell.value<FontSpec>(position, AttributeKey::font))
        return QtStyleConversion::toQFont(*font);
    return QFont();
}

QColor colorAt(const StyleStore& cell, qsizetype position)
{
    if (const PaletteColor* color = cell.value<PaletteColor>(position, AttributeKey::foreground))
        return QtStyleConversion::toQColor(*color);
    return QColor(Qt::black);
}

// Counts the lines that fit. A rejected line stays in the layout after them, so callers must go by
// this count and not by the layout's own.
struct Fit {
    int lines = 0;
    bool overflows = false;
};

// Lays lines out until one would not fit the height; the first always shows.
Fit layOut(QTextLayout& layout, const QSizeF& box)
{
    Fit fit;
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        // Because the first line is exempt, non-empty text has at least one counted line, which
        // addShapes relies on when it takes line lines - 1.
        if (fit.lines > 0 && y + line.height() > box.height()) {
            fit.overflows = true;
            break;
        }
        y += line.height();
        ++fit.lines;
    }
    layout.endLayout();
    return fit;
}

} // namespace

qsizetype TableCellText::characterBudget(const QSizeF& box, double pixelSize)
{
    // The floor of 1 keeps the divisions below from meeting zero or a negative size.
    const double size = std::max(pixelSize, 1.0);
    // Glyphs are at least a fifth of the size wide and lines nine tenths high.
    const double lines = std::ceil(box.height() / (0.9 * size)) + 1;
    // A box 100 wide and 40 high at size 10 gives 6 lines of 51 characters, a budget of 306.
    const double perLine = std::ceil(box.width() / (0.2 * size)) + 1;
    return qsizetype(std::min(lines * perLine, double(maxCharacters)));
}

std::shared_ptr<QTextLayout> TableCellText::makeLayout(const StyleStore& cell, qsizetype length)
{
    // The first character's font is the base for the layout; the format ranges below override it
    // where runs set their own.
    auto layout = std::make_shared<QTextLayout>(cell.text().left(length), fontAt(cell, 0));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    for (const auto& [range, attributes] : cell.runs({0, length})) {
        QTextLayout::FormatRange format;
        format.start = int(range.start);
        format.length = int(range.length());
        format.format = QtStyleConversion::toCharFormat(*attributes);
        formats.append(format);
    }
    layout->setFormats(formats);
    return layout;
}

std::vector<QRectF> TableCellText::rangeRects(const StyleStore& cell, const QRectF& box, TextRange range)
{
    if (cell.length() == 0 || box.width() <= 0 || box.height() <= 0 || range.isEmpty())
        return {};
    const QFont base = fontAt(cell, 0);
    // A font set in points reports a pixel size of -1, so its point size is used instead.
    const qsizetype budget = characterBudget(box.size(), base.pixelSize() > 0 ? base.pixelSize() : base.pointSizeF());
    const qsizetype length = std::min(cell.length(), budget);
    const std::shared_ptr<QTextLayout> layout = makeLayout(cell, length);
    const Fit fit = layOut(*layout, box.size());
    std::vector<QRectF> rects;
    for (int i = 0; i < fit.lines; ++i) {
        const QTextLine line = layout->lineAt(i);
        // The layout starts at the cell's first character, so cell positions and layout positions
        // are the same numbers.
        const qsizetype from = std::max<qsizetype>(range.start, line.textStart());
        const qsizetype to = std::min<qsizetype>(range.end, line.textStart() + line.textLength());
        if (from >= to)
            continue;
        const double left = line.cursorToX(int(from));
        const double right = line.cursorToX(int(to));
        rects.push_back(QRectF(box.left() + left, box.top() + line.y(), right - left, line.height()).intersected(box));
    }
    return rects;
}

void TableCellText::addShapes(const StyleStore& cell, const QRectF& box, DrawPass pass, DrawList& shapes)
{
    if (cell.length() == 0 || box.width() <= 0 || box.height() <= 0)
        return;
    const QFont base = fontAt(cell, 0);
    const qsizetype budget = characterBudget(box.size(), base.pixelSize() > 0 ? base.pixelSize() : base.pointSizeF());
    const qsizetype length = std::min(cell.length(), budget);
    std::shared_ptr<QTextLayout> layout = makeLayout(cell, length);
    Fit fit = layOut(*layout, box.size());
    // Text cut by the budget counts as overflowing even if all the laid-out lines fit.
    fit.overflows = fit.overflows || length < cell.length();
    DrawItem item;
    item.pass = pass;
    item.kind = DrawItem::Kind::layout;
    item.rect = box;
    item.clip = box;
    item.origin = box.topLeft();
    item.text = cell.text().left(length);
    // With three fitting lines and more text, the layout draws two and the label below draws the
    // third.
    item.lineCount = fit.overflows ? fit.lines - 1 : fit.lines;
    if (!fit.overflows) {
        item.layout = std::move(layout);
        shapes.add(item);
        return;
    }
    const QTextLine last = layout->lineAt(fit.lines - 1);
    const qsizetype from = last.textStart();
    const QFont font = fontAt(cell, from);
    const QFontMetricsF metrics(font);
    // Reads on past the line's wrap so the label can fill the width, but takes only about one
    // character per unit: 82 for a box 80 wide.
    const QString rest = cell.text().mid(from, qsizetype(std::ceil(box.width())) + 2);
    // elidedText returns a string that fits unchanged, so the added ellipsis still shows that more
    // follows.
    const QString elided = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, box.width());
    // The line taken above points into this layout, so item must keep it alive until the label is
    // built.
    item.layout = std::move(layout);
    shapes.add(item);
    const QPointF topLeft = box.topLeft() + QPointF(last.x(), last.y());
    // A label's origin is its baseline, hence the ascent; its whole text takes the font and colour
    // of the line's first character.
    DrawItem tail = DrawItem::label(pass, elided, font, colorAt(cell, from), topLeft + QPointF(0, last.ascent()),
                                    QRectF(topLeft, QSizeF(metrics.horizontalAdvance(elided), last.height())));
    tail.rect = tail.rect.intersected(box);
    shapes.add(tail);
}
