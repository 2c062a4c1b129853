#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// Draws the text of a board card's widget in the colour through its palette,
// not a style sheet: a sheet would give the card's widgets the sheet's style,
// with rules and caches for each of them, which is most of what a board of
// many cards would cost.
inline void cardInk(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
}
