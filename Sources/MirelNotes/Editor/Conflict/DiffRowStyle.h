#pragma once

#include "MirelNotesCore/History/DiffLine.h"

#include <QColor>
#include <QString>

// How one row of the merge-conflict diff looks: a two-character prefix, its
// colour, the line's colour and the row's background, by the line's kind.
struct DiffRowStyle {
    QString prefix;
    QColor prefixColor;
    QColor textColor;
    QColor background; // transparent for an unchanged line

    // `dark`: the window's colour scheme, which the label colours follow.
    static DiffRowStyle forKind(DiffLine::Kind kind, bool dark);
};
