#pragma once

#include "MirelNotesCore/Settings/ColorRole.h"
#include "MirelNotesCore/Settings/PaletteColor.h"
#include "MirelNotesCore/Settings/Theme.h"

#include <QJsonObject>

#include <optional>

// A user colour with a value for dark themes and one for light themes; the light
// one can follow the dark one automatically. When `isEnabled` is false consumers
// use the theme's own colour instead.
struct AdaptiveColor {
    PaletteColor dark;
    PaletteColor light;
    bool autoLight;
    bool isEnabled;
    ColorRole role;

    // Without a light colour, the one derived from `dark` now is stored; it does
    // not follow later changes of `dark`.
    AdaptiveColor(const PaletteColor& dark, const std::optional<PaletteColor>& light,
                  bool autoLight, bool isEnabled, ColorRole role);

    // Turns a colour chosen for dark backgrounds into one for light backgrounds
    // through hue, saturation and value: a background keeps its hue, gains a fifth
    // of saturation and mirrors its value towards white; a text colour gains two
    // fifths of saturation at half its value. Alpha is kept.
    static PaletteColor autoLightFrom(const PaletteColor& color, ColorRole role);

    // The colour to draw with `theme`. `isEnabled` is not consulted here.
    PaletteColor resolved(Theme theme) const;

    // "dark", "light" and "autoLight" are required; "isEnabled" (default true) and
    // "role" (default foreground) may be missing or null. A wrong kind or an
    // unknown role gives none.
    static std::optional<AdaptiveColor> fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    friend bool operator==(const AdaptiveColor&, const AdaptiveColor&) = default;
};
