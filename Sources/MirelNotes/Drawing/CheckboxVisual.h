#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotesCore/Markdown/MarkdownModel.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QColor>
#include <QRectF>

#include <array>

// The numbers of a drawn box; the editor's by default. A solid box is
// filled in the mode's colour (at half strength when indeterminate) with
// a white mark and no border, an open one outlined in the dim colour, and
// every style shows the tick: the style picks only the outline.
struct CheckboxMarks {
    double outlineInset = 0.75; // the outline's distance inside the box
    double cornerRadius = 3.5;
    double borderWidth = 1.5;
    double markWidth = 1.75;
    // The tick's three points from the box's top-left corner.
    std::array<QPointF, 3> tick{QPointF(3.75, 7.5), QPointF(7, 11.25), QPointF(11.75, 3.25)};
    // The indeterminate dash, centred in the box.
    double dashLength = 0.55 * 13.5;
    double dashThickness = 1.75;
    double dashRadius = 0.875;
    bool solid = false;
};

// One task checkbox in a 15 × 15 box: either the style's own check box
// indicator, or one of the five drawn styles in one of the three colour
// modes. Shapes only; shared by the editor and the previews.
class CheckboxVisual {
public:
    struct Colors {
        QColor border;
        QColor fill;
        QColor mark;
        friend bool operator==(const Colors&, const Colors&) = default;
    };
    using Marks = CheckboxMarks;
    struct Look {
        bool useSystemCheckbox = false;
        CheckboxStyle style = CheckboxStyle::roundedCheckmark;
        CheckboxColorMode colorMode = CheckboxColorMode::bodyText;
        QColor accent;
        QColor foreground;
        Marks marks;
        QColor dim; // an open solid box's outline
    };

    static constexpr double boxSide = 15;

    // Light when 0.299 r + 0.587 g + 0.114 b > 0.5 in sRGB; an invalid colour is not light.
    static bool isLight(const QColor& color);
    static Colors colors(CheckboxColorMode mode, CheckboxState state, const QColor& accent, const QColor& foreground);
    // What a box in this state draws: the outline filled when the fill shows,
    // stroked when the border shows, and the mark when checked or partial.
    static Colors stateColors(const Look& look, CheckboxState state);

    static void addShapes(const QRectF& box, CheckboxState state, const Look& look, DrawPass pass, DrawList& shapes);

    static QPainterPath outline(CheckboxStyle style, const QRectF& r, double cornerRadius = 3.5);
    static QPainterPath tick(const QRectF& box, const Marks& marks);
    static QPainterPath cross(const QRectF& r);
    static QPainterPath dash(const QRectF& box, const Marks& marks);
    static QPainterPath dot(const QRectF& r);

private:
    static void addMark(const QRectF& box, CheckboxState state, const Look& look, const QColor& color, DrawPass pass,
                        DrawList& shapes);
};
