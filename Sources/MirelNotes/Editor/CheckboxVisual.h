#pragma once

#include "MirelNotes/Editor/DrawList.h"
#include "MirelNotesCore/Markdown/MarkdownModel.h"
#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QColor>
#include <QRectF>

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
    struct Look {
        bool useSystemCheckbox = false;
        CheckboxStyle style = CheckboxStyle::roundedCheckmark;
        CheckboxColorMode colorMode = CheckboxColorMode::bodyText;
        QColor accent;
        QColor foreground;
    };

    static constexpr double boxSide = 15;
    static constexpr double borderWidth = 1.5;
    static constexpr double markWidth = 1.75;

    // Light when 0.299 r + 0.587 g + 0.114 b > 0.5 in sRGB; an invalid colour is not light.
    static bool isLight(const QColor& color);
    static Colors colors(CheckboxColorMode mode, CheckboxState state, const QColor& accent, const QColor& foreground);

    static void addShapes(const QRectF& box, CheckboxState state, const Look& look, DrawPass pass, DrawList& shapes);

    static QPainterPath outline(CheckboxStyle style, const QRectF& r);
    static QPainterPath tick(const QRectF& r);
    static QPainterPath cross(const QRectF& r);
    static QPainterPath dash(const QRectF& r);
    static QPainterPath dot(const QRectF& r);
};
