#pragma once

#include <QColor>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QUrl>

class NoteStore;
class QPainter;
class StarBounces;

// The star at the trailing end of a note row, drawn in the row's 20 × 20
// rectangle. Its state is read from the store at every paint; a click stars
// or unstars the note in the global list and bounces the glyph.
namespace StarButton {

inline constexpr int side = 20;
inline constexpr double glyphSize = 11;

QString symbol(bool starred);
// Amber when starred; otherwise secondary under the pointer, faint elsewhere.
QColor color(bool starred, bool hovering, const QPalette& palette);
void paint(QPainter& painter, const QRectF& rect, bool starred, bool hovering, double scale,
           const QPalette& palette);

// Starts the bounce, then toggles the note's global star (the store saves it).
void click(NoteStore& store, StarBounces& bounces, const QUrl& url);

} // namespace StarButton
