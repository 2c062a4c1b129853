#pragma once

#include "MirelNotes/Drawing/DecorationLook.h"
#include "MirelNotes/Drawing/DrawingModeTable.h"
#include "MirelNotes/Drawing/DrawingSettings.h"
#include "MirelNotes/Drawing/FindTint.h"
#include "MirelNotes/Drawing/TextGeometry.h"
#include "MirelNotesCore/Rendering/StyleStore.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

class GutterStripeCache;

// What every drawing pass takes: where the text stands, its attribute runs,
// the settings of this paint, the host's look, the mode and the area to draw. All rectangles
// are in document coordinates: the text inset is the root frame's margin, so
// the gutter is x in [0, inset.width()) and the text column starts after it.
struct PaintContext {
    PaintContext(const TextGeometry& textGeometry, const StyleStore& styleStore, const DrawingSettings& drawingSettings)
        : geometry(textGeometry)
        , styles(styleStore)
        , settings(drawingSettings)
    {
    }

    const TextGeometry& geometry;
    const StyleStore& styles;
    const DrawingSettings& settings;
    DecorationLook look; // the editor's unless the host gives its own
    DrawingModeTable::DrawingMode mode = DrawingModeTable::DrawingMode::edit;
    DrawingModeTable::Elements elements;
    QSizeF inset;             // width: the gutter; height: above the first line
    double boundsWidth = 0;   // the view's width
    QRectF visibleRect;       // the part of the document the viewport shows
    QRectF dirty;             // the part being painted
    // The characters of the paragraphs whose marks this paint draws: those
    // meeting visibleRect, or a host's narrower choice near dirty.
    std::optional<TextRange> visibleRange;
    qsizetype caret = 0;
    double devicePixelRatio = 1; // for images made while painting
    GutterStripeCache* stripeCache = nullptr; // the view's; none: the stripes are filled at each paint
    // The find matches the view tints. Under a grid the text is clear, so
    // the grid tints the matches inside it on the cell text it draws.
    std::vector<FindTint> findTints;

    bool isRaw() const { return mode == DrawingModeTable::DrawingMode::raw; }
    bool isReadOnly() const { return mode == DrawingModeTable::DrawingMode::readOnly; }
    // The text column's width (never negative).
    double blockWidth() const;
    // The runs of key whose value is present and meets the visible range,
    // each whole: a run that starts above the viewport or ends below it
    // keeps its full extent.
    std::vector<StyleStore::Run> visibleRuns(AttributeKey key) const;
    // The characters of the paragraphs meeting visibleRect, or the whole text
    // when nothing is laid out there (the walk's fallback).
    TextRange visibleCharRange() const;
};
