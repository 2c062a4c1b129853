#pragma once

#include "MirelNotesCore/Settings/PreferenceEnums.h"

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

// Callout bands: a plain blockquote (no type) is fainter than a callout.
double calloutFillAlpha(const QString& calloutType);
inline constexpr double calloutBarAlpha = 0.6;
inline constexpr double codeBlockRadius = 4;
inline constexpr double codeBlockAlpha = 0.5;
// The band across the column at the run's height (callouts, code blocks).
QRectF bandRect(const QRectF& run, double inset, double boundsWidth);
QRectF calloutBarRect(const QRectF& run, double inset);
// One pill per line of inline code, for a font of that cap height.
QRectF inlineCodePill(const QRectF& segment, double capHeight);
inline constexpr double inlineCodeRadius = 3;
// The horizontal rule's ends at the run's middle.
std::pair<QPointF, QPointF> ruleLine(const QRectF& run, double inset, double boundsWidth);

// Checkboxes: the 15-point box on the first line of the run.
QRectF checkboxBox(const QRectF& segment);
// 1 checked, 2 indeterminate, anything else unchecked (0).
int checkboxState(int value);
// The workspace's colour, clamped to the table; the desktop's highlight without one.
QColor checkboxAccent(std::optional<qint64> accentGroup, const QPalette& palette);
// The accent in accent mode; the body text colour in the other two.
QColor checkboxColor(CheckboxColorMode mode, const QColor& accent, const QColor& foreground);

QPointF bulletOrigin(const QRectF& segment, double bulletHeight);
QRectF calloutIconRect(const QRectF& run, double inset);
// The language label's top-left for a label `labelWidth` wide.
QPointF languageLabelOrigin(const QRectF& run, double inset, double boundsWidth, double labelWidth);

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
