#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotesCore/Rendering/StyleStore.h"

#include <memory>
#include <vector>

class QTextLayout;

// A table cell's styled text laid out in its box: wrapped at the box's width,
// cut after the last line that fits, and that line elided when more follows.
class TableCellText {
public:
    // Cells longer than this are drawn from their beginning only: no cell box
    // shows more, and a cell of megabytes must not stall a paint.
    static constexpr qsizetype maxCharacters = 20000;

    static void addShapes(const StyleStore& cell, const QRectF& box, DrawPass pass, DrawList& shapes);

    // At most the characters a box of this size can show.
    static qsizetype characterBudget(const QSizeF& box, double pixelSize);
    static std::shared_ptr<QTextLayout> makeLayout(const StyleStore& cell, qsizetype length);
    // Where the characters `range` of the cell's text stand in its box, laid
    // out as addShapes lays them out: one rectangle a line, none past the
    // lines that show.
    static std::vector<QRectF> rangeRects(const StyleStore& cell, const QRectF& box, TextRange range);
};
