/*
 * Paints the symbol in the style's primary text colour for light or dark, opaque under the pointer
 * and half transparent otherwise.
 */
#include "StickyTitleButton.h"

#include "MirelNotes/Ui/ShadeStyle.h"

StickyTitleButton::StickyTitleButton(const QString& icon, QWidget* parent)
    : HoverSymbolButton(icon, {.side = 14, .symbolSide = 9}, parent)
{
}

void StickyTitleButton::setDark(bool dark)
{
    m_dark = dark;
    update();
}

QColor StickyTitleButton::tint(bool hovering) const
{
    QColor color = ShadeStyle::primaryText(m_dark);
    color.setAlphaF(hovering ? 1.0f : 0.5f);
    return color;
}
