#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// The navigator window's remembered frame, stored per window mode as
// "x,y,width,height" in the standard settings. Pure: the window hands in the
// screens' available rectangles (Qt coordinates, top-left origin).
namespace NavigatorFrame {

// Each number as the shortest text that reads back the same, whole numbers
// keeping one decimal place ("1400.0").
QString formatFrame(const QRectF& frame);

// The stored text as a frame: split at ",", empty parts dropped, parts that are
// not finite numbers skipped; exactly four numbers, a width and height above 0,
// and an intersection with some screen's available area; else none.
std::optional<QRectF> parseFrame(const QString& text, const QList<QRectF>& availableScreens);

// 1400 wide (at most the screen's available width), 0.8 of the main screen's
// available height (rounded half away from zero), centred on it; none without
// a main screen.
std::optional<QRectF> defaultFrame(const std::optional<QRectF>& mainAvailable);

// The frame to restore: the stored one when usable, else the default.
std::optional<QRectF> restoredFrame(const QString& stored, const QList<QRectF>& availableScreens,
                                    const std::optional<QRectF>& mainAvailable);

} // namespace NavigatorFrame
