#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

// How inline images are drawn and resized: the width a resize drag shows, the
// size an image is drawn at and when it is dimmed. Widths are in points.
namespace InlineImages {

constexpr double minimumWidth = 1;
constexpr double maximumWidth = 100000;

// A width held to minimumWidth ... maximumWidth (NaN gives minimumWidth), so
// that it always fits an integer.
double clampedWidth(double width);

// The live width of a drag: the start width moved by the pointer, rounded to a
// whole number of steps (halves away from zero); a step below 2 counts as 1;
// never below one step, and held to the bounds above.
double liveResizeWidth(double pointerX, double startX, double startWidth, int step);

// The widest an image is drawn between the text's insets, never below 100.
double maximumDrawnWidth(double boundsWidth, double horizontalInset);

// The size an image of naturalSize is drawn at: scaled down (never up) to the
// embed's written width capped by maxWidth, or to maxWidth without one; a
// live resize width replaces both and is not capped. None for an image
// without a positive width and height. A written width that is not finite
// counts as none.
std::optional<QSizeF> drawnImageSize(QSizeF naturalSize, double maxWidth, std::optional<double> embedWidth,
                                     std::optional<double> liveWidth);

// An image is drawn dimmed (so the caret's line shows its embed text) in an
// editable view when its paragraph shares a character with the caret's; a
// caret at the text's end has no paragraph and dims nothing.
bool isImageDimmed(const QString& text, qsizetype embedStart, qsizetype caretPosition, bool readOnly);

} // namespace InlineImages
