#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <utility>
#include <vector>

class ParagraphLayouts;

// Where text stands in the newer preview, in document coordinates: the view's
// own coordinates at scroll 0, the text inset included (a painter translated
// by minus the scroll offset draws in them).
//
// A paragraph's rectangle is its band across the column (the layout fragment
// of the view's geometry); a segment is the part of one line a range covers.
class PreviewGeometry {
public:
    PreviewGeometry(ParagraphLayouts& layouts, QPointF inset);

    // The first and last paragraph that meet the band [top, bottom); none
    // without paragraphs.
    std::optional<std::pair<qsizetype, qsizetype>> paragraphsIn(double top, double bottom) const;
    // The characters of those paragraphs, the last line feed included.
    std::optional<TextRange> characterRange(double top, double bottom) const;

    QRectF paragraphRect(qsizetype index) const;
    // The union of the rectangles of the paragraphs a range touches (from the
    // heights known, laying nothing out); none for a range outside the text.
    std::optional<QRectF> boundingRect(TextRange range) const;
    // The part of the range's first line that the range covers (x from the
    // line's cursor positions); none for a range outside the text.
    std::optional<QRectF> segmentRect(TextRange range) const;
    // One such rectangle per line the range covers.
    std::vector<QRectF> segmentRects(TextRange range) const;

    // One laid-out line: its band across the column and its characters.
    struct LineBox {
        QRectF rect;
        TextRange range;
    };
    // The lines of a paragraph, laid out if it was not yet.
    std::vector<LineBox> lineBoxes(qsizetype paragraph) const;

    // The text position nearest a point (a grapheme boundary).
    qsizetype positionAt(QPointF point) const;

private:
    bool fits(TextRange range) const;
    void addSegments(qsizetype paragraph, TextRange range, std::vector<QRectF>& out, bool firstOnly) const;

    ParagraphLayouts& m_layouts;
    QPointF m_inset;
};
