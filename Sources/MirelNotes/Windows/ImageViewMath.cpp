/*
 * Computes magnifications, positions and list indices from the arguments alone, keeping no state.
 * Offsets are measured from the centre of the bounds, and an empty optional tells the caller that
 * there is nothing to change.
 */
#include "ImageViewMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ImageViewMath {

double clampMagnification(double magnification)
{
    return std::clamp(magnification, minMagnification, maxMagnification);
}

std::optional<double> fit(QSizeF imageSize, QSizeF bounds)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0 || bounds.width() <= 0)
        return std::nullopt;
    // The tighter side decides: 1000 × 500 in 840 × 340 gives 0.8 and 0.6, so 0.6. Bounds narrower
    // than both margins give a negative scale, which the clamp raises to 0.05.
    const double scale = std::min((bounds.width() - 2 * fitMargin) / imageSize.width(),
                                  (bounds.height() - 2 * fitMargin) / imageSize.height());
    return clampMagnification(std::min(scale, 1.0));
}

QRectF imageRect(QSizeF imageSize, double magnification, QSizeF bounds, QPointF offset)
{
    const QSizeF size = imageSize * magnification;
    return {bounds.width() / 2 - size.width() / 2 + offset.x(), bounds.height() / 2 - size.height() / 2 + offset.y(),
            size.width(), size.height()};
}

QPointF offsetMagnifiedAbout(QPointF offset, double current, double next, QPointF point, QSizeF bounds)
{
    const double ratio = next / current;
    const QPointF centre(bounds.width() / 2, bounds.height() / 2);
    // With bounds 400 wide, no offset and the point at x = 300, going from 1 to 2 gives -100: the
    // image centre moves to 100, and the spot once 100 to its right is now 200 away, still at 300.
    return offset + (1 - ratio) * (point - centre - offset);
}

std::optional<double> wheelTarget(double magnification, double deltaY)
{
    if (std::abs(deltaY) <= wheelThreshold)
        return std::nullopt;
    // Only the sign of the delta counts, not its size.
    const double factor = deltaY > 0 ? wheelFactor : 1 / wheelFactor;
    return clampMagnification(magnification * factor);
}

double zoomIn(double zoom)
{
    return std::min(zoom * zoomStep, maxMagnification);
}

double zoomOut(double zoom)
{
    return std::max(zoom / zoomStep, minMagnification);
}

std::optional<int> nextIndex(int index, int count)
{
    if (count < 2)
        return std::nullopt;
    return (index + 1) % count;
}

std::optional<int> previousIndex(int index, int count)
{
    if (count < 2)
        return std::nullopt;
    // Adding count first avoids a negative remainder: index 0 of 5 gives 4.
    return (index + count - 1) % count;
}

int clampIndex(int index, int count)
{
    // The outer max comes last, so an empty list gives 0, not -1.
    return std::max(std::min(index, count - 1), 0);
}

QString counterText(int index, int count)
{
    if (count < 2)
        return {};
    return QStringLiteral("%1 of %2").arg(index + 1).arg(count);
}

QString zoomLabel(double zoom)
{
    // The C library's printf, whose rounding (of the exact binary value, ties
    // to even) the platform's formatter shares: QString::asprintf and qRound
    // both turn 12.5 into "13%".
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", zoom * 100);
    return QString::fromLatin1(text);
}

} // namespace ImageViewMath
