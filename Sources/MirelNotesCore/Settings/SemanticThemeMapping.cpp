#include "SemanticThemeMapping.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

PaletteColor opaque(const PaletteColor& color)
{
    return PaletteColor::rgba(color.r, color.g, color.b, 1);
}

// The status colours are fixed per light or dark, not taken from the palette.
PaletteColor statusColor(Theme theme, const PaletteColor& forLight, const PaletteColor& forDark)
{
    return isDark(theme) ? forDark : forLight;
}

double lifted(double component)
{
    return std::min(component + 0.06, 1.0);
}

double lowered(double component)
{
    const double value = component - 0.04;
    return value > 0 ? value : 0.0;
}

// Truncated toward zero, never rounded: 0.97 gives 247 and 0.9 gives 229.
int cssChannel(double component)
{
    return static_cast<int>(component * 255);
}

constexpr std::array<std::pair<QStringView, SemanticToken>, 8> cssTokens{{
    {u"accent", SemanticToken::accent},
    {u"danger", SemanticToken::danger},
    {u"warning", SemanticToken::warning},
    {u"success", SemanticToken::success},
    {u"muted", SemanticToken::muted},
    {u"surface", SemanticToken::surface},
    {u"background", SemanticToken::background},
    {u"foreground", SemanticToken::foreground},
}};

} // namespace

PaletteColor paletteColor(Theme theme, SemanticToken token)
{
    const ThemePalette& colors = palette(theme);
    switch (token) {
    case SemanticToken::title:
    case SemanticToken::body:
    case SemanticToken::foreground:
    case SemanticToken::primary:
        return opaque(colors.foreground);
    case SemanticToken::muted:
    case SemanticToken::dividerToken:
    case SemanticToken::secondary:
        return opaque(colors.dim);
    case SemanticToken::accent:
        return opaque(colors.heading);
    case SemanticToken::background:
        return opaque(colors.background);
    case SemanticToken::surface:
        return surfaceColor(opaque(colors.background), isDark(theme));
    case SemanticToken::success:
        return statusColor(theme, PaletteColor::rgba(0.2, 0.6, 0.28, 1),
                           PaletteColor::rgba(0.4, 0.78, 0.48, 1));
    case SemanticToken::warning:
        return statusColor(theme, PaletteColor::rgba(0.75, 0.55, 0.1, 1),
                           PaletteColor::rgba(0.9, 0.72, 0.3, 1));
    case SemanticToken::danger:
        return statusColor(theme, PaletteColor::rgba(0.75, 0.2, 0.2, 1),
                           PaletteColor::rgba(0.9, 0.35, 0.35, 1));
    }
    Q_UNREACHABLE();
    return {};
}

PaletteColor surfaceColor(const PaletteColor& background, bool darkTheme)
{
    const auto toward = darkTheme ? lifted : lowered;
    return PaletteColor::rgba(toward(background.r), toward(background.g), toward(background.b),
                              background.a);
}

QString cssCustomProperties(Theme theme)
{
    QString css;
    for (const auto& [name, token] : cssTokens) {
        const PaletteColor color = paletteColor(theme, token);
        if (!css.isEmpty())
            css += u'\n';
        css += QStringLiteral("--tw-%1: rgb(%2, %3, %4);")
                   .arg(name, QString::number(cssChannel(color.r)),
                        QString::number(cssChannel(color.g)), QString::number(cssChannel(color.b)));
    }
    return css;
}
