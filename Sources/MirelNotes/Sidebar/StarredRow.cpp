/*
 * Computes the rectangles of a starred row, finds what lies under a point and paints the row.
 * layout() does all the measuring; partAt() and paint() work from its result, so the star is hit
 * where it is drawn. The inputs given to paint() must agree with those given to layout() on
 * whether there is a dot colour, since that decides which of the dot and the star gets a
 * rectangle.
 */
#include "StarredRow.h"

#include "DisplayText.h"
#include "RowGeometry.h"
#include "SidebarStyle.h"
#include "StarButton.h"

#include <QFontMetrics>
#include <QPainter>

using namespace RowGeometry;

namespace {

constexpr int leadingPadding = 12;
constexpr int trailingPadding = 8;
constexpr int verticalPadding = 5;
constexpr int spacing = 6;
constexpr int lineSpacing = 2;
constexpr int dotSize = 7;
constexpr int dotTrailing = 4;
constexpr int backgroundInset = 4;

QFont nameFont()
{
    return SidebarStyle::font(12, QFont::Medium);
}

QFont pathFont()
{
    return SidebarStyle::font(10);
}

int columnHeight()
{
    return QFontMetrics(nameFont()).height() + lineSpacing + QFontMetrics(pathFont()).height();
}

} // namespace

int StarredRow::height()
{
    // The star's side counts even in rows that show a dot, so both kinds are equally high. A text
    // column of 30 gives 30 + 10 = 40; one of 18 gives 20 + 10 = 30.
    return std::max(columnHeight(), StarButton::side) + 2 * verticalPadding;
}

StarredRow::Layout StarredRow::layout(const QRect& rect, const Inputs& inputs)
{
    Layout layout;
    layout.row = rect;
    layout.preferredHeight = height();
    // Centres the text column but never starts it less than 5 below the row's top. With a column
    // of 30, a row of 50 starts it at 10, while a row of 36 starts it at 5 rather than 3.
    const int top = rect.top() + std::max(verticalPadding, (rect.height() - columnHeight()) / 2);
    const int centerY = top + columnHeight() / 2;
    // QRect::right() is the last pixel inside, hence the + 1. For a row from x = 0 that is 200
    // wide, this is 199 + 1 - 8 = 192, so the dot is placed at 192 - 4 - 7 = 181 and the star at
    // 192 - 20 = 172.
    const int right = rect.right() + 1 - trailingPadding;
    int trailingLeft = right;
    if (inputs.starColor) {
        layout.dot = box(right - dotTrailing - dotSize, dotSize, centerY, dotSize);
        trailingLeft = layout.dot.left();
    } else {
        layout.star = box(right - StarButton::side, StarButton::side, centerY, StarButton::side);
        trailingLeft = layout.star.left();
    }
    const int left = rect.left() + leadingPadding;
    // Both lines of text stop 6 before the dot or the star, whichever the row has.
    layout.name = span(left, trailingLeft - spacing, top, QFontMetrics(nameFont()).height());
    // QRect::bottom() is also inclusive, so the + 1 steps past the name before the gap of 2.
    layout.path = span(left, trailingLeft - spacing, layout.name.bottom() + 1 + lineSpacing,
                       QFontMetrics(pathFont()).height());
    layout.background = rect.adjusted(backgroundInset, 0, -backgroundInset, 0);
    for (QRect* part : {&layout.name, &layout.path, &layout.dot, &layout.star})
        *part = within(*part, rect);
    return layout;
}

RowBackground StarredRow::background(const Inputs& inputs)
{
    // Selection wins over hover, so a selected row looks the same under the pointer.
    if (inputs.isSelected)
        return RowBackground::selection;
    return inputs.hovering ? RowBackground::hover : RowBackground::none;
}

RowPart StarredRow::partAt(const Layout& layout, const QPoint& point)
{
    // Only the star is a target; the dot, the name and the path give none.
    return layout.star.contains(point) ? RowPart::star : RowPart::none;
}

void StarredRow::paint(QPainter& painter, const Layout& layout, const Inputs& inputs, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(layout.row);
    const RowBackground background = StarredRow::background(inputs);
    if (background != RowBackground::none) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SidebarStyle::primary(palette, background == RowBackground::selection ? 0.12 : 0.04));
        painter.drawRoundedRect(layout.background, 6, 6);
    }
    painter.setFont(nameFont());
    painter.setPen(SidebarStyle::primary(palette, inputs.isSelected ? 1.0 : 0.85));
    // The text is shortened with the same font the painter has just been given; if the two
    // differed, the width would be measured wrongly.
    painter.drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter,
                     DisplayText::elided(inputs.name, nameFont(), layout.name.width()));
    painter.setFont(pathFont());
    painter.setPen(SidebarStyle::primary(palette, 0.35));
    painter.drawText(layout.path, Qt::AlignLeft | Qt::AlignVCenter,
                     DisplayText::elided(inputs.relativePath, pathFont(), layout.path.width()));
    if (inputs.starColor) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*inputs.starColor);
        painter.drawEllipse(layout.dot);
    } else {
        StarButton::paint(painter, layout.star, inputs.starred, inputs.hoveredPart == RowPart::star, inputs.starScale,
                          palette);
    }
    painter.restore();
}
