/*
 * Pure calculations on widths, sizes and text positions that keep no state between calls, so a
 * drag passes its starting point and width each time.
 */
#include "InlineImages.h"

#include "MirelNotesCore/Markdown/ParagraphRange.h"

#include <algorithm>
#include <cmath>

namespace InlineImages {

double clampedWidth(double width)
{
    // NaN needs its own branch: every comparison with it is false, so the clamp would hand it
    // back.
    if (std::isnan(width))
        return minimumWidth;
    return std::clamp(width, minimumWidth, maximumWidth);
}

double liveResizeWidth(double pointerX, double startX, double startWidth, int step)
{
    const double unit = step >= 2 ? step : 1;
    // With a start width of 205, a pointer moved by 30 and a step of 10, 235 / 10 = 23.5 rounds to
    // 24 steps, a width of 240.
    const double steps = std::round((pointerX - startX + startWidth) / unit);
    const double width = steps * unit;
    if (std::isnan(width) || width < unit)
        return clampedWidth(unit);
    return clampedWidth(width);
}

double maximumDrawnWidth(double boundsWidth, double horizontalInset)
{
    return std::max(boundsWidth - 2 * horizontalInset, 100.0);
}

std::optional<QSizeF> drawnImageSize(QSizeF naturalSize, double maxWidth, std::optional<double> embedWidth,
                                     std::optional<double> liveWidth)
{
    const double w = naturalSize.width();
    const double h = naturalSize.height();
    if (!(w > 0) || !(h > 0))
        return std::nullopt;
    double target = maxWidth;
    if (embedWidth && std::isfinite(*embedWidth))
        target = std::min(maxWidth, *embedWidth);
    if (liveWidth)
        target = *liveWidth;
    // One factor for both sides keeps the proportions; the limit of 1 also holds for a live width,
    // so dragging past the natural size enlarges nothing.
    const double scale = std::min(target / w, 1.0);
    return QSizeF(w * scale, h * scale);
}

bool isImageDimmed(const QString& text, qsizetype embedStart, qsizetype caretPosition, bool readOnly)
{
    if (readOnly || caretPosition < 0 || caretPosition >= text.size())
        return false;
    const ParagraphRange caret = paragraphRangeAt(text, caretPosition);
    const ParagraphRange image = paragraphRangeAt(text, embedStart);
    // The ranges are half-open, so neighbouring paragraphs, where one ends as the other starts, do
    // not overlap.
    return std::min(caret.end, image.end) > std::max(caret.start, image.start);
}

} // namespace InlineImages
