/*
 * Sets up a hover button with a fixed plate size and picks the symbol's colour from the hover
 * state and the theme last given to setDark.
 */
#include "FindBarButton.h"

#include "MirelNotes/Ui/ShadeStyle.h"

FindBarButton::FindBarButton(const QString& icon, int size, QWidget* parent)
    : HoverSymbolButton(icon, {.side = 22, .symbolSide = double(size), .plateAlpha = 0.1, .plateRadius = 4}, parent)
{
    setAccessibleName(icon);
}

void FindBarButton::setDark(bool dark)
{
    m_dark = dark;
    update();
}

QColor FindBarButton::tint(bool hovering) const
{
    return hovering ? ShadeStyle::primaryText(m_dark) : ShadeStyle::secondaryText(m_dark);
}
