#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotes/Drawing/PaintContext.h"

// The short bar in the gutter beside the caret's line, in every mode and
// whether or not the view has focus. A caret after a final line break marks
// the line of the last character.
class CaretLinePainter {
public:
    static constexpr double width = 2;
    static constexpr double rightMargin = 4;

    static void paint(const PaintContext& context, DrawList& shapes);
    // The bar's height for a line height: h − 6, but at least 6 (h below 1 counts as 1).
    static double barHeight(double lineHeight);
};
