/*
 * Supplies the gutter's stripes as a ready picture: place finds a run of whole periods that lands
 * on whole pixels, snaps the strip's top to a multiple of it and redraws the kept strip only when
 * its key changes or more height is needed. Without such a run it returns nothing.
 */
#include "GutterStripeCache.h"

#include "MirelNotes/Drawing/GutterPainter.h"

#include <QPainter>

#include <cmath>

double GutterStripeCache::alignedPeriod(DrawingModeTable::GutterStripes kind, double ratio)
{
    constexpr int mostPeriods = 8;
    const double period = kind == DrawingModeTable::GutterStripes::diagonal ? GutterPainter::diagonalPeriod
                                                                            : GutterPainter::horizontalPeriod;
    for (int periods = 1; periods <= mostPeriods; ++periods) {
        const double pixels = period * periods * ratio;
        // The tolerance absorbs rounding in the product; at a ratio of 1.25 horizontal stripes
        // fail at 7.5 pixels and pass at 15, giving 12.
        if (std::abs(pixels - std::round(pixels)) < 1e-6)
            return period * periods;
    }
    return 0;
}

// The strip starts at a document y where the pattern starts, so it is the
// pattern of the area from 0 down.
QImage GutterStripeCache::draw(const Key& key, double height)
{
    const QSize pixels(int(std::ceil(key.width * key.ratio)), int(std::round(height * key.ratio)));
    QImage strip(pixels, QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(key.ratio);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(GutterPainter::stripes(key.kind, QRectF(0, 0, key.width, height)), QColor::fromRgba(key.color));
    return strip;
}

std::optional<GutterStripeCache::Placed> GutterStripeCache::place(DrawingModeTable::GutterStripes kind,
                                                                  const QColor& color, const QRectF& area,
                                                                  double ratio)
{
    const double period = alignedPeriod(kind, ratio);
    if (!(period > 0) || area.isEmpty())
        return std::nullopt;
    // With a period of 28, an area from 100 to 150 gets top 84 and height 84, so the strip reaches
    // 168.
    const double top = std::floor(area.top() / period) * period;
    // A period more than the area's height: an area as tall fits wherever it starts.
    const double height = std::ceil(area.height() / period) * period + period;
    // The strip starts at x = 0, so the area's right edge is its width.
    const Key key{kind, color.rgba(), area.right(), ratio};
    if (key != m_key || m_strip.deviceIndependentSize().height() < height) {
        m_strip = draw(key, height);
        m_key = key;
    }
    return Placed{m_strip, QRectF(QPointF(0, top), m_strip.deviceIndependentSize())};
}
