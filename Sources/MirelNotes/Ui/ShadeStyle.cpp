/*
 * Turns the theme, the material and the other preferences into colours ready for painting. The
 * overloads taking AppPreferences read the settings and pass them to the plain-value ones, which
 * hold the rules and need no preferences object. Theme colours come from one table, and
 * translucency is put on top as alpha.
 */
#include "ShadeStyle.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <algorithm>
#include <array>

namespace ShadeStyle {

// The opacity is clamped, so 1.4 gives an opaque colour and -0.2 a clear one.
QColor color(const PaletteColor& color, double opacity)
{
    return QColor::fromRgbF(float(color.r), float(color.g), float(color.b), float(std::clamp(opacity, 0.0, 1.0)));
}

QColor themeBackground(Theme theme)
{
    struct Row {
        Theme theme;
        PaletteColor color;
    };
    // The size is written out and must grow with the table. More rows than the size do not
    // compile, while fewer leave zeroed rows at the end.
    static constexpr std::array<Row, 16> table{{
        {Theme::dark, {0.12, 0.12, 0.13, 1}},
        {Theme::light, {0.97, 0.97, 0.96, 1}},
        {Theme::solarizedDark, {0.0, 0.17, 0.21, 1}},
        {Theme::solarizedLight, {0.99, 0.96, 0.89, 1}},
        {Theme::draculaDark, {0.16, 0.16, 0.21, 1}},
        {Theme::catppuccinMocha, {0.12, 0.12, 0.18, 1}},
        {Theme::catppuccinMacchiato, {0.14, 0.15, 0.23, 1}},
        {Theme::catppuccinFrappe, {0.19, 0.2, 0.27, 1}},
        {Theme::catppuccinLatte, {0.94, 0.93, 0.96, 1}},
        {Theme::nord, {0.18, 0.2, 0.25, 1}},
        {Theme::gruvboxDark, {0.16, 0.15, 0.13, 1}},
        {Theme::gruvboxLight, {0.98, 0.94, 0.84, 1}},
        {Theme::tokyoNight, {0.1, 0.11, 0.18, 1}},
        {Theme::rosePine, {0.14, 0.12, 0.18, 1}},
        {Theme::chromaticDark, {0.12, 0.12, 0.13, 1}},
        {Theme::chromaticLight, {0.97, 0.97, 0.96, 1}},
    }};
    // A theme without a row falls back to the first one, the dark theme, so the order of the first
    // row matters.
    const auto row = std::find_if(table.begin(), table.end(), [theme](const Row& r) { return r.theme == theme; });
    return color(row == table.end() ? table.front().color : row->color);
}

double materialOpacity(WindowMaterial material)
{
    switch (material) {
    case WindowMaterial::ultraThin:
        return ultraThinOpacity;
    case WindowMaterial::thin:
        return thinOpacity;
    case WindowMaterial::regular:
        return regularOpacity;
    case WindowMaterial::thick:
        return thickOpacity;
    // Leaves the switch for the shared return below, which also serves a value outside the
    // enumeration.
    case WindowMaterial::opaque:
        break;
    }
    return 1;
}

QColor materialForPreference(Theme theme, bool windowTransparent, WindowMaterial material, bool compositor)
{
    QColor fill = themeBackground(theme);
    // Without a compositor the alpha would have nothing to blend with, so the fill stays opaque.
    // With both conditions true, the thin material gives an alpha of 0.7.
    if (windowTransparent && compositor)
        fill.setAlphaF(float(materialOpacity(material)));
    return fill;
}

QColor materialForPreference(const AppPreferences& prefs, bool compositor)
{
    return materialForPreference(prefs.theme(), prefs.windowTransparent(), prefs.windowMaterial(), compositor);
}

QColor documentBackground(Theme theme, bool documentTransparent)
{
    return documentTransparent ? QColor(Qt::transparent) : themeBackground(theme);
}

QColor documentBackground(const AppPreferences& prefs)
{
    return documentBackground(prefs.theme(), prefs.documentTransparent());
}

QColor ultraThinTint(bool dark, double opacity)
{
    // A mid-grey leaning to the scheme, at the material's own translucency.
    const float level = dark ? 0.22f : 0.93f;
    // The caller's opacity scales the material's own: 0.5 gives 0.55 × 0.5 = 0.275, and 1 gives
    // 0.55.
    return QColor::fromRgbF(level, level, level, float(ultraThinOpacity * std::clamp(opacity, 0.0, 1.0)));
}

QColor accent(const AppPreferences& prefs, double opacity)
{
    return color(prefs.accentColor(), opacity);
}

QColor groupColor(int group, bool hover)
{
    const auto& colors = AppPreferences::tabGroupColors();
    // A group of -1 takes the first entry and one past the end takes the last. The table must not
    // be empty, or the clamp's upper bound would be below its lower one.
    const AccentColorPair& pair = colors[std::size_t(std::clamp(group, 0, int(colors.size()) - 1))];
    return color(hover ? pair.hover : pair.normal);
}

QColor primaryText(bool dark)
{
    return dark ? QColor::fromRgbF(1, 1, 1, 0.85f) : QColor::fromRgbF(0, 0, 0, 0.85f);
}

QColor secondaryText(bool dark)
{
    return dark ? QColor::fromRgbF(1, 1, 1, 0.55f) : QColor::fromRgbF(0, 0, 0, 0.5f);
}

QFont font(int pixelSize, QFont::Weight weight)
{
    QFont result;
    result.setPixelSize(pixelSize);
    result.setWeight(weight);
    return result;
}

} // namespace ShadeStyle
