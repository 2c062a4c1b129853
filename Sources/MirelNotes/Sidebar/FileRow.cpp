/*
 * Turns one file's data into rectangles, then hit-tests and paints from them, keeping no state
 * between calls. layout() measures the text column once at a provisional place to learn its
 * height, then places everything around its centre; height() runs the same code and keeps only the
 * resulting height. partAt() and paint() go by the Layout they are given, so a change of inputs
 * such as hover, star or editing needs a new layout() first. Measuring and drawing share the font
 * helpers, so that they agree.
 */
#include "FileRow.h"

#include "DisplayText.h"
#include "ImageActionButton.h"
#include "RowGeometry.h"
#include "SidebarStyle.h"
#include "StarButton.h"

#include "MirelNotes/Ui/SymbolIcons.h"

#include <QFontMetrics>
#include <QPainter>

using namespace RowGeometry;

namespace {

constexpr int verticalPadding = 6;
constexpr int trailingPadding = 8;
constexpr int glyphWidth = 14;
constexpr int glyphGap = 4;
constexpr int lineSpacing = 2;
constexpr int maxPreviewLines = 2;
constexpr int backgroundInset = 4;
constexpr int insertionLineHeight = 2;

QFont nameFont(const FileRow::Inputs& inputs)
{
    return SidebarStyle::font(12, inputs.isImage ? QFont::Normal : QFont::Medium);
}

QFont previewFont()
{
    return SidebarStyle::font(10.5);
}

QFont dateFont()
{
    return SidebarStyle::font(10);
}

// The trailing controls, right-aligned and centred on the content.
int placeTrailing(FileRow::Layout& layout, const FileRow::Inputs& inputs, int right, int centerY)
{
    // While renaming there are no trailing controls: their rectangles stay null and invisible, and
    // the text column runs to `right`.
    if (inputs.isEditing)
        return right;
    const int side = StarButton::side;
    if (inputs.isImage) {
        // Both buttons get their place whether or not they are shown, so hovering does not change
        // the text width or rewrap the preview. Insert is outermost, preview one side to its left.
        layout.insertButton = box(right - side, side, centerY, side);
        layout.previewButton = box(right - 2 * side, side, centerY, side);
        layout.previewButtonVisible = inputs.hovering && inputs.canPreview;
        layout.insertButtonVisible = inputs.hovering && inputs.canInsert;
        return layout.previewButton.left();
    }
    layout.star = box(right - side, side, centerY, side);
    layout.starVisible = inputs.hovering || inputs.starred;
    return layout.star.left();
}

// Stacks name, preview and date from `top`; returns the column's height.
int placeText(FileRow::Layout& layout, const FileRow::Inputs& inputs, int left, int right, int top)
{
    if (inputs.isEditing) {
        layout.renameField = span(left, right, top, FileRow::renameFieldHeight);
        return FileRow::renameFieldHeight;
    }
    int y = top;
    layout.name = span(left, right, y, QFontMetrics(nameFont(inputs)).height());
    // QRect::bottom() is the last pixel row inside, hence the +1: a name at top 6 and 15 high has
    // bottom() 20, and the next part counts from 21.
    y = layout.name.bottom() + 1;
    if (!inputs.preview.isEmpty()) {
        layout.previewLines = DisplayText::wrapped(inputs.preview, previewFont(), layout.name.width(), maxPreviewLines);
        const int lines = std::max<int>(1, int(layout.previewLines.size()));
        layout.preview = span(left, right, y + lineSpacing, lines * QFontMetrics(previewFont()).height());
        y = layout.preview.bottom() + 1;
    }
    if (!inputs.date.isEmpty()) {
        layout.date = span(left, right, y + lineSpacing, QFontMetrics(dateFont()).height());
        y = layout.date.bottom() + 1;
    }
    // Every part is placed relative to `top`, so the height is the same for any `top`; layout()
    // relies on this to measure at 0.
    return y - top;
}

// Called once preferredHeight is known, so a rect that is too short affects the parts but not the
// height reported. The background and the insertion lines do not go through it.
void clipToRow(FileRow::Layout& layout)
{
    for (QRect* part : {&layout.glyph, &layout.textColumn, &layout.name, &layout.preview, &layout.date,
                        &layout.renameField, &layout.star, &layout.previewButton, &layout.insertButton})
        *part = within(*part, layout.row);
}

} // namespace

FileRow::Layout FileRow::layout(const QRect& rect, const Inputs& inputs)
{
    Layout layout;
    layout.row = rect;
    const int right = rect.right() + 1 - trailingPadding;
    int left = rect.left() + indent(inputs.depth);
    // The column's height decides the row's, so measure it before centring anything.
    Layout probe;
    // Only the left edge is used from this pass and it does not depend on the centre, so 0 will
    // do.
    const int trailingLeft = placeTrailing(probe, inputs, right, 0);
    if (inputs.isImage)
        left += glyphWidth + glyphGap;
    const int columnHeight = placeText(probe, inputs, left, trailingLeft, 0);
    layout.preferredHeight = columnHeight + 2 * verticalPadding;
    // The column is centred but keeps at least 6 pixels above it: 18 high in a row of 40 it starts
    // 11 down; in a row of 20 it would start 1 down and is moved to 6.
    const int top = rect.top() + std::max(verticalPadding, (rect.height() - columnHeight) / 2);
    const int centerY = top + columnHeight / 2;
    placeTrailing(layout, inputs, right, centerY);
    placeText(layout, inputs, left, trailingLeft, top);
    layout.textColumn = span(left, trailingLeft, top, columnHeight);
    if (inputs.isImage)
        layout.glyph = QRect(left - glyphWidth - glyphGap, top, glyphWidth, columnHeight);
    layout.background = rect.adjusted(backgroundInset, 0, -backgroundInset, 0);
    // A line that is off gets height 0, which is how paintBackground knows to skip it.
    layout.insertBeforeLine = span(rect.left() + backgroundInset, rect.right() + 1 - backgroundInset, rect.top(),
                                   inputs.insertBefore ? insertionLineHeight : 0);
    layout.insertAfterLine = span(rect.left() + backgroundInset, rect.right() + 1 - backgroundInset,
                                  rect.bottom() + 1 - insertionLineHeight, inputs.insertAfter ? insertionLineHeight : 0);
    clipToRow(layout);
    return layout;
}

// The width matters because the preview wraps to it. The zero height does not: preferredHeight
// comes from the text column alone, before any centring or clipping.
int FileRow::height(const Inputs& inputs, int width)
{
    return layout(QRect(0, 0, width, 0), inputs).preferredHeight;
}

// Selection wins over hover, so pointing at a selected row does not change its background.
RowBackground FileRow::background(const Inputs& inputs)
{
    if (inputs.isSelected)
        return RowBackground::selection;
    return inputs.hovering ? RowBackground::hover : RowBackground::none;
}

// Hidden controls have rectangles too, so visibility is checked first; otherwise a click on an
// apparently empty spot would hit an unseen button.
RowPart FileRow::partAt(const Layout& layout, const QPoint& point)
{
    if (layout.starVisible && layout.star.contains(point))
        return RowPart::star;
    if (layout.previewButtonVisible && layout.previewButton.contains(point))
        return RowPart::previewButton;
    if (layout.insertButtonVisible && layout.insertButton.contains(point))
        return RowPart::insertButton;
    return RowPart::none;
}

namespace {

void paintBackground(QPainter& painter, const FileRow::Layout& layout, const FileRow::Inputs& inputs,
                     const QPalette& palette)
{
    const RowBackground background = FileRow::background(inputs);
    if (background != RowBackground::none) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SidebarStyle::primary(palette, background == RowBackground::selection ? 0.12 : 0.04));
        painter.drawRoundedRect(layout.background, 6, 6);
    }
    for (const QRect& line : {layout.insertBeforeLine, layout.insertAfterLine}) {
        if (!line.isEmpty())
            painter.fillRect(line, SidebarStyle::accent(palette));
    }
}

void paintText(QPainter& painter, const FileRow::Layout& layout, const FileRow::Inputs& inputs,
               const QPalette& palette)
{
    const QFont name = nameFont(inputs);
    painter.setFont(name);
    const double nameOpacity = inputs.isSelected ? 1.0 : (inputs.isImage ? 0.55 : 0.85);
    painter.setPen(SidebarStyle::primary(palette, nameOpacity));
    painter.drawText(layout.name, Qt::AlignLeft | Qt::AlignVCenter,
                     DisplayText::elided(inputs.name, name, layout.name.width()));
    if (!layout.previewLines.isEmpty()) {
        painter.setFont(previewFont());
        painter.setPen(inputs.isSelected ? SidebarStyle::primary(palette, 0.75) : SidebarStyle::secondary(palette));
        // Must equal the height placeText reserved per line, or the lines drift out of the
        // preview's rectangle: at 13 pixels and top 30 they start at 30 and 43.
        const int lineHeight = QFontMetrics(previewFont()).height();
        for (qsizetype i = 0; i < layout.previewLines.size(); ++i) {
            const QRect line(layout.preview.left(), layout.preview.top() + int(i) * lineHeight, layout.preview.width(),
                             lineHeight);
            painter.drawText(line.intersected(layout.preview), Qt::AlignLeft | Qt::AlignVCenter, layout.previewLines.at(i));
        }
    }
    if (!layout.date.isEmpty()) {
        painter.setFont(dateFont());
        painter.setPen(SidebarStyle::primary(palette, 0.35));
        painter.drawText(layout.date, Qt::AlignLeft | Qt::AlignVCenter,
                         DisplayText::elided(inputs.date, dateFont(), layout.date.width()));
    }
}

} // namespace

void FileRow::paint(QPainter& painter, const Layout& layout, const Inputs& inputs, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(layout.row);
    paintBackground(painter, layout, inputs, palette);
    // The 14 wide glyph column holds a 10 wide icon with 2 to spare on each side. QRect::center()
    // falls just above the middle for even heights, so +1 matches layout()'s centre: top 11 and
    // height 18 give 19, then 20.
    if (!layout.glyph.isEmpty())
        SymbolIcons::paint(painter, QStringLiteral("photo"), box(layout.glyph.left() + 2, 10, layout.glyph.center().y() + 1, 10),
                           SidebarStyle::secondary(palette, 0.7));
    if (!inputs.isEditing)
        paintText(painter, layout, inputs, palette);
    if (layout.starVisible)
        StarButton::paint(painter, layout.star, inputs.starred, inputs.hoveredPart == RowPart::star, inputs.starScale,
                          palette);
    if (layout.previewButtonVisible)
        ImageActionButton::paint(painter, layout.previewButton, QStringLiteral("eye"),
                                 inputs.hoveredPart == RowPart::previewButton, palette);
    if (layout.insertButtonVisible)
        ImageActionButton::paint(painter, layout.insertButton, QStringLiteral("arrow.down.doc"),
                                 inputs.hoveredPart == RowPart::insertButton, palette);
    painter.restore();
}
