#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

#include <QColor>

// What one small preview of the checkbox picker is given, and the three
// paints it draws with. The picker's own table: unlike the editor's, the mark
// is the full colour and the inverse mark always near-white.
struct CheckboxMiniPreviewLook {
    QColor color;
    double fillOpacity = 0;
    bool inverseFill = false;

    struct Paints {
        QColor line;
        QColor fill;
        QColor mark;
        friend bool operator==(const Paints&, const Paints&) = default;
    };

    // `primary` is the window's text colour; `accent` is drawn opaque.
    static CheckboxMiniPreviewLook forMode(CheckboxColorMode mode, bool checked, const QColor& primary,
                                           const QColor& accent);
    // line: the colour; fill: the colour at `fillOpacity` of its own alpha;
    // mark: white at 0.92 with an inverse fill, else the colour.
    Paints paints() const;

    friend bool operator==(const CheckboxMiniPreviewLook&, const CheckboxMiniPreviewLook&) = default;
};
