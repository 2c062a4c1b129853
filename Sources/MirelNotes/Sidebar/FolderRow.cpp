/*
 * Places, hit-tests and paints one folder row from plain values, with no state between calls.
 * layout() works inwards from both ends: chevron and glyph from the left, the group area from the
 * right, and the name gets what remains. partAt() and paint() read that Layout, and paint() also
 * pairs its dots with the group colours by index, so it needs the inputs the layout was made from.
 */
#include "FolderRow.h"

#include "DisplayText.h"
#include "RowGeometry.h"
#include "SidebarStyle.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QPainter>

using namespace RowGeometry;

namespace {

constexpr int verticalPadding = 5;
constexpr int trailingPadding = 8;
constexpr int spacing = 4;
constexpr int chevronWidth = 12;
constexpr int glyphWidth = 14;
constexpr int dotSize = 7;
constexpr int dotSpacing = 3;
constexpr int plusSize = 14;

void placeGroupArea(FolderRow::Layout& layout, const FolderRow::Inputs& inputs, int right, int centerY)
{
    const auto dotCount = int(inputs.groupColors.size());
    // Dots and plus exclude each other. The plus keeps its place even when hidden, so the name
    // does not change width on hover.
    if (dotCount == 0) {
        layout.plus = box(right - plusSize, plusSize, centerY, plusSize);
        layout.groupArea = layout.plus;
        layout.plusVisible = inputs.hovering && !inputs.isEditing && !inputs.isPending;
        return;
    }
    // Gaps lie only between dots: three dots take 3 * 7 + 2 * 3 = 27 pixels.
    const int width = dotCount * dotSize + (dotCount - 1) * dotSpacing;
    layout.groupArea = box(right - width, width, centerY, dotSize);
    for (int i = 0; i < dotCount; ++i)
        layout.dots.append(box(layout.groupArea.left() + i * (dotSize + dotSpacing), dotSize, centerY, dotSize));
}

void clipToRow(FolderRow::Layout& layout)
{
    for (QRect* part : {&layout.chevron, &layout.glyph, &layout.name, &layout.renameField, &layout.groupArea,
                        &layout.plus})
        *part = within(*part, layout.row);
    for (QRect& dot : layout.dots)
        dot = within(dot, layout.row);
}

// Transparent for `none`, so paint() can fill the row in every case.
QColor backgroundColor(RowBackground background, const QPalette& palette)
{
    switch (background) {
    case RowBackground::drop: return SidebarStyle::accent(palette, 0.25);
    case RowBackground::selection: return SidebarStyle::accent(palette, 0.15);
    case RowBackground::hover: return SidebarStyle::primary(palette, 0.04);
    case RowBackground::none: break;
    }
    return Qt::transparent;
}

} // namespace

FolderRow::Layout FolderRow::layout(const QRect& rect, const Inputs& inputs)
{
    Layout layout;
    layout.row = rect;
    // In a row of the standard height 28 this gives top 5, content height 18 and centre 14, so the
    // rename field fills the content height exactly.
    const int top = rect.top() + verticalPadding;
    const int contentHeight = rect.height() - 2 * verticalPadding;
    const int centerY = top + contentHeight / 2;
    const int right = rect.right() + 1 - trailingPadding;
    int x = rect.left() + indent(inputs.depth);
    layout.chevron = QRect(x, top, chevronWidth, contentHeight);
    x += chevronWidth + spacing;
    layout.glyph = QRect(x, top, glyphWidth, contentHeight);
    x += glyphWidth + spacing;
    // Must come before the name, which ends 4 pixels left of the group area: in a row from 0 and
    // 200 wide with three dots, the area starts at 165 and the name's right edge is 161.
    placeGroupArea(layout, inputs, right, centerY);
    layout.name = span(x, layout.groupArea.left() - spacing, top, contentHeight);
    layout.renameField = box(x, layout.name.width(), centerY, renameFieldHeight);
    clipToRow(layout);
    return layout;
}

// A drop target shows as such even when selected or hovered, and selection wins over hover.
RowBackground FolderRow::background(const Inputs& inputs)
{
    if (inputs.isDropTarget)
        return RowBackground::drop;
    if (inputs.isSelected)
        return RowBackground::selection;
    return inputs.hovering ? RowBackground::hover : RowBackground::none;
}

RowPart FolderRow::partAt(const Layout& layout, const QPoint& point)
{
    if (layout.chevron.contains(point))
        return RowPart::chevron;
    // groupArea is also set for the plus button, so the dots are checked for first. The gaps
    // between dots count as hits too.
    if (!layout.dots.isEmpty() && layout.groupArea.contains(point))
        return RowPart::dots;
    if (layout.plusVisible && layout.plus.contains(point))
        return RowPart::plus;
    return RowPart::none;
}

void FolderRow::paint(QPainter& painter, const Layout& layout, const Inputs& inputs, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(layout.row, backgroundColor(background(inputs), palette));
    // Half of the 1.5 wide pen falls outside the path, so the 0.75 inset keeps the outline within
    // the row; sideways it leaves 2 more pixels.
    if (inputs.isDropTarget) {
        painter.setPen(QPen(SidebarStyle::accent(palette, 0.5), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawRoundedRect(QRectF(layout.row).adjusted(2.75, 0.75, -2.75, -0.75), 4, 4);
    }
    const QColor secondary = SidebarStyle::secondary(palette);
    SymbolIcons::paint(painter, inputs.expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                       box(layout.chevron.center().x() - 4, 9, layout.chevron.center().y() + 1, 9), secondary);
    SymbolIcons::paint(painter, inputs.expanded ? QStringLiteral("folder.fill") : QStringLiteral("folder"),
                       box(layout.glyph.center().x() - 5, 11, layout.glyph.center().y() + 1, 11), secondary);
    if (!inputs.isEditing) {
        const QFont font = SidebarStyle::font(12, QFont::Medium);
        painter.setFont(font);
        painter.setPen(SidebarStyle::primary(palette, inputs.hovering ? 1.0 : 0.75));
        painter.drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter,
                         DisplayText::elided(inputs.name, font, layout.name.width()));
    }
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < layout.dots.size(); ++i) {
        painter.setBrush(inputs.groupColors.at(i));
        painter.drawEllipse(layout.dots.at(i));
    }
    if (layout.plusVisible)
        SymbolIcons::paint(painter, QStringLiteral("plus.circle"), box(layout.plus.left() + 2, 10, layout.plus.center().y() + 1, 10),
                           SidebarStyle::secondary(palette, 0.6));
    painter.restore();
}
