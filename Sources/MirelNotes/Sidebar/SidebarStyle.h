#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

// Colours and fonts the sidebar's rows share. Sizes are logical pixels.
namespace SidebarStyle {

// The amber of filled stars and the theme list's check mark.
QColor accentAmber();

// The palette's text colour at the opacity: the rows' primary colour.
QColor primary(const QPalette& palette, double opacity = 1.0);
// The text colour at about half strength.
QColor secondary(const QPalette& palette, double opacity = 1.0);
// The palette's highlight: the accent of selections and drops.
QColor accent(const QPalette& palette, double opacity = 1.0);

QFont font(double pixelSize, QFont::Weight weight = QFont::Normal);

} // namespace SidebarStyle
