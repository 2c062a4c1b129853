#pragma once

#include "MirelNotes/Drawing/DrawList.h"
#include "MirelNotes/Drawing/PaintContext.h"

#include <QPainterPath>

// The strip left of the text: accent stripes (horizontal in raw mode,
// diagonal while editing, none read-only) and one line number per paragraph
// at its first visual line. Stripes are anchored to document y = 0, so a
// partial repaint lines up with the rest.
class GutterPainter {
public:
    // Stripe indices k to draw, both ends included.
    struct IndexRange {
        long long first = 0;
        long long last = -1;
        friend bool operator==(const IndexRange&, const IndexRange&) = default;
    };

    static constexpr double stripeAlpha = 0.11;
    // The stripes repeat every period: across for the diagonal bands, down
    // for the horizontal ones.
    static constexpr double diagonalPeriod = 14;
    static constexpr double horizontalPeriod = 6;
    static constexpr double numberRightMargin = 5;

    static void paint(const PaintContext& context, DrawList& shapes);

    // The part of the gutter a dirty area needs; empty when it does not reach it.
    static QRectF gutterArea(const QRectF& dirty, double gutterWidth);
    // Horizontal stripe k is (x, 6k, width, 2).
    static IndexRange horizontalStripeIndices(const QRectF& area);
    // Diagonal stripe k is the 45° band 14k ≤ x − y ≤ 14k + 7.
    static IndexRange diagonalStripeIndices(const QRectF& area);
    static QPainterPath horizontalStripes(const QRectF& area);
    static QPainterPath diagonalStripes(const QRectF& area);
    static QPainterPath stripes(DrawingModeTable::GutterStripes kind, const QRectF& area);

private:
    static DrawItem stripesItem(const PaintContext& context, const QRectF& area);
    static void addLineNumbers(const PaintContext& context, DrawList& shapes);
};
