/*
 * Derives the sidebar's colours from the palette passed in and its fonts from the application
 * font, so only the amber is fixed.
 */
#include "SidebarStyle.h"

#include <QGuiApplication>

#include <cmath>

namespace {

constexpr double secondaryStrength = 0.5;

QColor withOpacity(QColor color, double opacity)
{
    // Scales the existing alpha instead of replacing it: secondary at opacity 0.5 on opaque text
    // gives 0.5 * 0.5 = 0.25.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

namespace SidebarStyle {

QColor accentAmber()
{
    static const QColor amber = QColor::fromRgbF(0.98f, 0.82f, 0.14f, 1.0f);
    return amber;
}

QColor primary(const QPalette& palette, double opacity)
{
    return withOpacity(palette.color(QPalette::Text), opacity);
}

QColor secondary(const QPalette& palette, double opacity)
{
    return withOpacity(palette.color(QPalette::Text), secondaryStrength * opacity);
}

QColor accent(const QPalette& palette, double opacity)
{
    return withOpacity(palette.color(QPalette::Highlight), opacity);
}

QFont font(double pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    // Qt requires a pixel size above zero; 0.4 rounds to 0 and is raised to 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(weight);
    return font;
}

} // namespace SidebarStyle
