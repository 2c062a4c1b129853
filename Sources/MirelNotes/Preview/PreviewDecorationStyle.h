#pragma once

#include "MirelNotes/Drawing/DecorationLook.h"

#include <QColor>
#include <QPalette>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where and in what colours the newer preview puts its decorations: the
// preview's own numbers, handed to the shared painters as data. Rectangles
// are in document coordinates; `inset` is the horizontal text inset and
// `boundsWidth` the view's width.
namespace PreviewDecorationStyle {

// The preview's numbers for the shared decoration passes: flat callout bands
// (a plain quote fainter and in the theme's quote colour), barer bars,
// rounded half-strength code backgrounds labelled in the system font, rules
// 8 points in, icons 14 points at the band's top, and solid checkboxes.
// quote and dim are the theme's colours at full strength.
DecorationLook look(const QColor& quote, const QColor& dim);
CheckboxMarks checkboxMarks();

// The colour at a workspace's colour index, clamped to the table; the
// desktop's highlight without one.
QColor checkboxAccent(std::optional<qint64> colorIndex, const QPalette& palette);

// An emoji's point size held to its line: at least 1, at most the line's height.
double emojiSize(double requested, const QRectF& segment);
QRectF emojiRect(const QRectF& segment, double size);

// Images are only ever scaled down: to the requested width (the natural one
// without a request), at most the column width less 16.
QRectF imageRect(const QRectF& run, QSizeF natural, std::optional<double> requestedWidth, double inset,
                 double boundsWidth);
QRectF brokenMarkRect(const QRectF& run);
// The hover eye's diameter: 0.38 of the image's shorter side, at most 44;
// none below 16.
std::optional<double> eyeDiameter(const QRectF& image);

} // namespace PreviewDecorationStyle
