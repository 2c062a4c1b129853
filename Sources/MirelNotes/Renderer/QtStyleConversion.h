#pragma once

#include "MirelNotesCore/Rendering/TextAttributes.h"

#include <QColor>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>

// The one place where the renderer's core values become Qt's GUI types.
namespace QtStyleConversion {

QColor toQColor(const PaletteColor& color);

// Fonts are made by pixel size (whole pixels, at least 1); the micro font by
// its 0.01-point size, which measures 0 px wide with a full-height caret.
QFont toQFont(const FontSpec& font);

// Font, colours, strikethrough and link. The renderer's own keys stay in the
// store: a link written into a layout format is no anchor for anchorAt.
QTextCharFormat toCharFormat(const TextAttributes& attrs);

// The paragraph style as a block format for a column `columnWidth` wide
// (the tail indent is measured from the column's leading edge when positive,
// from its trailing edge otherwise).
QTextBlockFormat toBlockFormat(const std::optional<ParagraphStyle>& style, double columnWidth);

} // namespace QtStyleConversion
