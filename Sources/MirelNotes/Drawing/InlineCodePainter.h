#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotes/Drawing/PaintContext.h"

#include <optional>
#include <utility>

// The rounded pill under inline code, one per visual line the code covers.
class InlineCodePainter {
public:
    static void paint(const PaintContext& context, DrawList& shapes);
    // The pill's height for a font: its cap height + 4, rounded up.
    static double pillHeight(const QFont& font);

private:
    // The font spec last measured (none: the fixed-pitch system font) and its pill height.
    using MeasuredFont = std::optional<std::pair<std::optional<FontSpec>, double>>;

    // The code's font, else the fixed-pitch system font.
    static QFont fontOf(const FontSpec* font);
    static double pillHeightAt(const PaintContext& context, qsizetype position, MeasuredFont& last);
};
