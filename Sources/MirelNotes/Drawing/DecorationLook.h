#pragma once

#include "MirelNotes/Drawing/CheckboxVisual.h"

#include <QColor>

// The numbers of the shared decoration passes that a host may draw its own
// way: the editor's by default. The previews draw the same constructs with
// other corners, alphas and offsets; they hand their numbers in here rather
// than run painters of their own. Offsets are from the text column's left
// edge (the inset) unless said otherwise.
struct DecorationLook {
    // Callout bands and their bars along the left edge.
    double calloutBandRadius = 4;
    double typedCalloutAlpha = 0.08;
    double plainCalloutAlpha = 0.08;  // a blockquote without a type
    QColor plainCalloutColor;         // invalid: the host's gutter accent
    double calloutBarLeft = 0;
    double calloutBarRadius = 1.5;
    double calloutBarAlpha = 0.8;

    // Callout icons: a square of this side, centred on the first line and
    // then moved down by iconDrop, or iconDrop below the line's top.
    double calloutIconSide = 15;
    double calloutIconLeft = 6;
    double calloutIconDrop = 2;
    bool calloutIconCentred = true;

    // Code blocks. Following the code settings means the maximum width in
    // characters and the language header band (and the label only with that
    // band); otherwise the block spans the column and every language shows.
    bool codeBlockFollowsSettings = true;
    double codeBlockRadius = 0;
    double codeBlockAlpha = 1;        // times the background colour's own
    bool languageLabelFixedPitch = true;
    QColor languageLabelColor;        // invalid: the code colour
    bool languageLabelCentred = true; // on the fence line; else languageLabelDrop below its top
    double languageLabelDrop = 4;

    // Horizontal rules: this far in from both sides of the column.
    double ruleInset = 16;

    CheckboxVisual::Marks checkbox;
};
