#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

// The one table from symbol names ("star.fill", "folder", "photo", "eye", …) to
// the glyphs every view draws. The glyphs are our own vector drawings, tinted
// with the caller's colour: the desktop's symbolic icons are SVG files, which
// this Qt build cannot read, and themes differ or are missing (offscreen, a bare
// X server), so views would otherwise draw nothing.
namespace SymbolIcons {

bool contains(const QString& name);

// Draws the symbol centred in `rect`, as large as fits the rectangle's shorter
// side. An unknown name draws nothing.
void paint(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color);

// The symbol as an icon for buttons and menus; a null icon for an unknown name.
QIcon icon(const QString& name, const QColor& color);

} // namespace SymbolIcons
