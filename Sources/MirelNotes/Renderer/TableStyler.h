#pragma once

#include "MirelNotesCore/Rendering/TableCells.h"
#include "MirelNotes/Renderer/RenderPass.h"

#include <vector>

class TableRowWidths;

// Markdown tables in two forms: the source form the user edits (code font,
// bold header, dimmed pipes and separator lines) and the grid form, whose
// text turns clear under a TableInfo from which the views draw the grid.
namespace TableStyler {

// A grid cell's text is drawn this far in from the top and the bottom of its
// row's line, so a row's line must be the cell text's height plus twice this.
inline constexpr double cellVerticalInset = 3;

// The source form over the table span, then the inline spans of its cells.
void applyTableFocused(const Span& table, const RenderPass& pass);

// The grid form over the table at r: measures every cell once (each row
// once while it is unchanged, with the pass's kept row widths), makes each
// row's line tall enough for its cells and attaches a new TableInfo. A table
// without rows or columns is left as it was.
void applyTableRendered(TextRange r, const RenderPass& pass);

// A grid row's line height for cells in cellFont: the taller of it and the
// body font (styled cell spans), plus the cell's inset above and below.
double gridRowHeight(const FontSpec& cellFont, const RenderPalette& palette);

// One width per column: the widest cell plus 16, in the bold table font for
// the header and the table font for the rest, never below 40. Rows measured
// before are read from `kept` when given (and the rows measured now go there).
std::vector<double> idealColumnWidths(const TableCells::Lines& lines, const FontSpec& tableFont,
                                      TableRowWidths* kept = nullptr);

// A cell's text as the views draw it in grid form, in font and color: bold,
// italic, code, strike and highlight markers become their styles, and task
// boxes their symbols.
StyleStore styledCellString(const QString& text, const FontSpec& font, const PaletteColor& color,
                            const RenderPalette& palette);

} // namespace TableStyler
