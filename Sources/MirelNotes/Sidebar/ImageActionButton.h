#pragma once

#include <QPalette>
#include <QRect>
#include <QString>

class QPainter;

// The small icon buttons of image rows ("Preview", "Insert at Cursor"): a
// symbol in a 20 × 20 box, primary under the pointer and secondary otherwise.
namespace ImageActionButton {

inline constexpr int side = 20;
inline constexpr double glyphSize = 11;

void paint(QPainter& painter, const QRect& rect, const QString& symbol, bool hovering, const QPalette& palette);

} // namespace ImageActionButton
