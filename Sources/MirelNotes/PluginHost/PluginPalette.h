#pragma once

#include "MirelNotesCore/Settings/SemanticToken.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QColor>

// A colour role of the plug-in pages in the current theme, times an opacity.
namespace PluginPalette {

QColor color(Theme theme, SemanticToken token, double opacity = 1);
// "rgba(r, g, b, a)" for style sheets.
QString css(const QColor& color);

} // namespace PluginPalette
