/*
 * Derives the controls' fonts and text colours from the application's default font, the system's
 * fixed font and the palette. textColor weakens the window text by a tone's share, and setTone
 * writes the result into a widget's palette.
 */
#include "PreferencesStyle.h"

#include <QFontDatabase>
#include <QWidget>

namespace {

QFont sized(QFont font, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

double opacity(PreferencesStyle::Tone tone)
{
    switch (tone) {
    case PreferencesStyle::Tone::primary:
        return 1;
    case PreferencesStyle::Tone::secondary:
        return 0.55;
    case PreferencesStyle::Tone::tertiary:
        return 0.3;
    }
    // Reached only by a value outside the enum, which is drawn at full strength.
    return 1;
}

} // namespace

namespace PreferencesStyle {

QColor drawn(const PaletteColor& color)
{
    const PaletteColor c = color.clamped();
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a));
}

QColor textColor(const QPalette& palette, Tone tone)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(float(color.alphaF() * opacity(tone)));
    return color;
}

void setTone(QWidget& widget, Tone tone)
{
    QPalette palette = widget.palette();
    // Starting from the parent's palette keeps repeated calls from multiplying: over opaque text,
    // secondary and then tertiary gives 0.3, not 0.55 times 0.3, which is 0.165.
    const QColor color = textColor(widget.parentWidget() ? widget.parentWidget()->palette() : palette, tone);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
}

QFont body()
{
    return sized(QFont(), 13);
}

QFont headline()
{
    return sized(QFont(), 13, QFont::Bold);
}

QFont caption()
{
    return sized(QFont(), 11);
}

QFont caption2()
{
    return sized(QFont(), 10);
}

QFont monospacedCaption()
{
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), 11);
}

} // namespace PreferencesStyle
