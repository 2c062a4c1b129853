/*
 * Looks up a theme's colour for a token, scales its alpha, and writes colours as style sheet text.
 */
#include "PluginPalette.h"

#include "MirelNotes/Renderer/QtStyleConversion.h"

#include "MirelNotesCore/Settings/SemanticThemeMapping.h"

namespace PluginPalette {

QColor color(Theme theme, SemanticToken token, double opacity)
{
    QColor result = QtStyleConversion::toQColor(paletteColor(theme, token));
    // Multiplied, not replaced: a palette alpha of 0.5 at opacity 0.5 gives 0.25.
    result.setAlphaF(result.alphaF() * opacity);
    return result;
}

QString css(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

} // namespace PluginPalette
