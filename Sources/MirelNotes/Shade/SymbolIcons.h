#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// The one table from a symbol's name to its drawing, for every view. Symbols
// are drawn as vectors at the asked size, then tinted to the foreground.
namespace SymbolIcons {

bool has(const QString& name);
// The symbol at `size` logical pixels in `color`; an unknown name gives a null pixmap.
QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1);

} // namespace SymbolIcons
