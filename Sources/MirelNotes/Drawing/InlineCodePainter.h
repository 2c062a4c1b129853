#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotes/Drawing/PaintContext.h"

// The rounded pill under inline code, one per visual line the code covers.
class InlineCodePainter {
public:
    static void paint(const PaintContext& context, DrawList& shapes);
    // The pill's height for a font: its cap height + 4, rounded up.
    static double pillHeight(const QFont& font);

private:
    static QFont fontAt(const PaintContext& context, qsizetype position);
};
