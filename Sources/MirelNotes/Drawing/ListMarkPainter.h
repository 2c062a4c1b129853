#pragma once

#include "MirelNotes/Drawing/CheckboxVisual.h"
#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotes/Drawing/PaintContext.h"

// The marks drawn in place of Markdown's own: horizontal rules across the
// text column, list bullets and task checkboxes over their hidden markers.
class ListMarkPainter {
public:
    static constexpr QChar bullet = QChar(0x2022);

    static void paintRules(const PaintContext& context, DrawList& shapes);
    static void paintBullets(const PaintContext& context, DrawList& shapes);
    static void paintCheckboxes(const PaintContext& context, DrawList& shapes);

    // The rule's width in a view, ruleInset in from both sides of the column:
    // never negative.
    static double ruleWidth(double boundsWidth, double insetWidth, double ruleInset);
    // The 15 × 15 box of a checkbox whose marker starts at `left`, on the line
    // whose glyphs take `glyphs`: some views give a line the whole room of its
    // line height with the glyphs at its top, and the box belongs by them.
    static QRectF checkboxBox(double left, const QRectF& glyphs);
    static CheckboxVisual::Look checkboxLook(const PaintContext& context);
};
