/*
 * Fixes the size and plate of a hover symbol button and draws its symbol at 55% alpha until the
 * pointer is over it.
 */
#include "PreviewToolButton.h"

PreviewToolButton::PreviewToolButton(const QString& icon, const QString& help, QWidget* parent)
    : HoverSymbolButton(icon, {.side = 26, .symbolSide = 13, .plateAlpha = 0.08, .plateRadius = 5}, parent)
{
    setToolTip(help);
    setAccessibleName(help);
}

QColor PreviewToolButton::tint(bool hovering) const
{
    QColor text = palette().color(QPalette::WindowText);
    if (!hovering)
        text.setAlphaF(0.55f);
    return text;
}
