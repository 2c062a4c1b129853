/*
 * Picks the star's symbol and colour from the state passed in, paints it at the current bounce
 * scale, and handles a click by starting the bounce and toggling the star in the store.
 */
#include "StarButton.h"

#include "SidebarStyle.h"
#include "StarBounces.h"

#include "MirelNotes/Ui/SymbolIcons.h"
#include "MirelNotesCore/Notes/NoteStore.h"

namespace StarButton {

QString symbol(bool starred)
{
    return starred ? QStringLiteral("star.fill") : QStringLiteral("star");
}

QColor color(bool starred, bool hovering, const QPalette& palette)
{
    if (starred)
        return SidebarStyle::accentAmber();
    return hovering ? SidebarStyle::secondary(palette) : SidebarStyle::primary(palette, 0.25);
}

void paint(QPainter& painter, const QRectF& rect, bool starred, bool hovering, double scale,
           const QPalette& palette)
{
    // Scaling about the centre keeps the star in place: at 1.3 the glyph is 14.3 wide, still
    // inside the 20-pixel square.
    const double size = glyphSize * scale;
    const QRectF glyph(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    SymbolIcons::paint(painter, symbol(starred), glyph, color(starred, hovering, palette));
}

void click(NoteStore& store, StarBounces& bounces, const QUrl& url)
{
    bounces.start(url);
    store.stars().toggleStar(url);
}

} // namespace StarButton
