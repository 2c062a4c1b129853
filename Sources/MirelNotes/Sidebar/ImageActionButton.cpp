#include "ImageActionButton.h"

#include "SidebarStyle.h"

#include "MirelNotes/Ui/SymbolIcons.h"

namespace ImageActionButton {

void paint(QPainter& painter, const QRect& rect, const QString& symbol, bool hovering, const QPalette& palette)
{
    const QRectF glyph(rect.center().x() + 0.5 - glyphSize / 2, rect.center().y() + 0.5 - glyphSize / 2, glyphSize,
                       glyphSize);
    SymbolIcons::paint(painter, symbol, glyph,
                       hovering ? SidebarStyle::primary(palette) : SidebarStyle::secondary(palette));
}

} // namespace ImageActionButton
