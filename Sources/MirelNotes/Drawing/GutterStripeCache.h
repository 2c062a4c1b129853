#pragma once

#include "MirelNotes/Drawing/DrawingModeTable.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <optional>

// The gutter's stripes drawn once for a view to copy at each paint: filling
// their bands afresh took milliseconds a paint, several times the text's own
// drawing, where copying their pixels takes microseconds. Keeps the tallest
// strip asked for in the last kind, colour, width and pixel ratio.
class GutterStripeCache {
public:
    // The stripes over area as a picture and the rectangle it goes in: it
    // starts where the pattern starts again and reaches past area. None when
    // no pattern of a few periods is a whole number of pixels at the ratio.
    struct Placed {
        QImage image;
        QRectF rect;
    };
    std::optional<Placed> place(DrawingModeTable::GutterStripes kind, const QColor& color, const QRectF& area,
                                double ratio);

    // The smallest run of whole periods of the stripes that is a whole number
    // of pixels at the ratio (a diagonal period is 17.5 pixels at a ratio of
    // 1.25: two make 35); 0 when a few periods are not.
    static double alignedPeriod(DrawingModeTable::GutterStripes kind, double ratio);

private:
    struct Key {
        DrawingModeTable::GutterStripes kind = DrawingModeTable::GutterStripes::none;
        QRgb color = 0;
        double width = 0;
        double ratio = 1;
        bool operator==(const Key&) const = default;
    };
    static QImage draw(const Key& key, double height);

    std::optional<Key> m_key;
    QImage m_strip;
};
