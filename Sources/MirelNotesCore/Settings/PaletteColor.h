#pragma once

#include <QJsonObject>

#include <optional>

// One sRGB colour as fractions of full intensity (0 to 1). Kept as doubles
// throughout: a 16-bit colour type would shift the integers the CSS lines carry.
struct PaletteColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;

    static constexpr PaletteColor rgba(double red, double green, double blue, double alpha)
    {
        return PaletteColor{red, green, blue, alpha};
    }

    static constexpr PaletteColor white(double level, double alpha)
    {
        return PaletteColor{level, level, level, alpha};
    }

    // Each component limited to 0 to 1, NaN taken as 0: for controls that show
    // a stored colour, which a hand-edited setting may carry out of range.
    PaletteColor clamped() const;

    friend constexpr bool operator==(const PaletteColor&, const PaletteColor&) = default;

    // All four keys "r", "g", "b" and "a" must be numbers; anything less gives none.
    static std::optional<PaletteColor> fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
};
