#pragma once

#include "MirelNotesCore/Markdown/TextClusters.h"

#include <QRectF>

#include <optional>
#include <vector>

// Where laid-out text stands, in document coordinates (y grows downward; the
// text starts right of the gutter). The drawing passes ask only this, so a
// view with its own layout can run them by answering the same questions.
class TextGeometry {
public:
    // One visual line.
    struct Line {
        QRectF rect;       // the full line, as wide as the text column
        QRectF room;       // rect and the room a paragraph's line height adds around it
        QRectF used;       // the part the glyphs take
        TextRange range;   // its characters (without a block's separator)
        double ascent = 0; // baseline = rect.top() + ascent
    };
    // The first visual line of a paragraph; number counts paragraphs from 1.
    struct Paragraph {
        qsizetype number = 0;
        TextRange range;
        Line firstLine;
    };

    virtual ~TextGeometry() = default;

    virtual qsizetype length() const = 0;
    // The visual lines that hold characters of range, in order; an empty
    // range gives the line of its position.
    virtual std::vector<Line> lines(TextRange range) const = 0;
    // The x of the caret before position on line (position clamped to the
    // line's characters, its end included: the end of a wrapped line is the
    // right edge of its last character, not the start of the next line).
    virtual double xAt(qsizetype position, const Line& line) const = 0;
    // The paragraphs whose layout meets the band [top, bottom), in order. The
    // empty paragraph after a final line break is no paragraph of the text.
    virtual std::vector<Paragraph> paragraphs(double top, double bottom) const = 0;

    // The characters from the first to the last paragraph meeting the band;
    // none for an empty text or a band outside the text.
    virtual std::optional<TextRange> charactersIn(double top, double bottom) const;
    // The union of the per-line spans of range (an empty range: its caret line).
    QRectF boundingRect(TextRange range) const;
    // The top of the first and the bottom of the last line of range; none when
    // no line is laid out or the lines have no height.
    std::optional<std::pair<double, double>> verticalExtent(TextRange range) const;
    // The same over the lines' rooms: what a paragraph's minimum or fixed line
    // height reserves (a grid table's rows are drawn in it).
    std::optional<std::pair<double, double>> roomExtent(TextRange range) const;
};
