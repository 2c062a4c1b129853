#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include "MirelNotesCore/Settings/PaletteColor.h"

class QWidget;

// The text styles of the preferences' controls. Colours are the window text of
// the control's own palette at three strengths, so a control inside the dark
// colour pop-over reads as well as one in the window. Sizes are logical pixels.
namespace PreferencesStyle {

enum class Tone { primary, secondary, tertiary };

// The colour with its own alpha, components limited to 0 to 1 first.
QColor drawn(const PaletteColor& color);

QColor textColor(const QPalette& palette, Tone tone);
// Gives the widget's window and button text the tone of its own palette.
void setTone(QWidget& widget, Tone tone);

QFont body();
QFont headline();
QFont caption();
// The smallest caption, a step below `caption` so the two read differently.
QFont caption2();
QFont monospacedCaption();

// The strengths of the window text the dividers are drawn in: between a
// section's rows, and between the Editor tab's columns and under its preview's
// header.
inline constexpr double sectionDividerStrength = 0.12;
inline constexpr double editorDividerStrength = 0.15;

} // namespace PreferencesStyle
