/*
 * Derives light-theme colours from dark ones and reads and writes the whole setting as JSON.
 * Derivation goes through hue, saturation and value, with a different formula for each role. The
 * stored light colour is drawn only while autoLight is off; otherwise resolved derives a new one
 * from the dark colour at every call.
 */
#include "AdaptiveColor.h"

#include "ColorHsv.h"

#include <QJsonValue>

#include <algorithm>

namespace {

ColorHsv forLightThemes(const ColorHsv& hsv, ColorRole role)
{
    switch (role) {
    case ColorRole::background:
        // A value of 0 becomes 1 and a value of 1 becomes 0.7, so a derived background stays
        // bright. Saturation is capped: 0.9 would give 1.08 and becomes 1.
        return ColorHsv{hsv.hue, std::min(hsv.saturation * 1.2, 1.0), 1 - 0.3 * hsv.brightness};
    case ColorRole::foreground:
        // A value of 0.8 becomes 0.4; no text colour ends up above half brightness.
        return ColorHsv{hsv.hue, std::min(hsv.saturation * 1.4, 1.0), 0.5 * hsv.brightness};
    }
    Q_UNREACHABLE();
    return hsv;
}

std::optional<PaletteColor> colorField(const QJsonObject& json, QStringView key)
{
    const QJsonValue value = json.value(key);
    if (!value.isObject())
        return std::nullopt;
    return PaletteColor::fromJson(value.toObject());
}

// A missing or null optional key takes its default; any other wrong kind fails.
bool isAbsent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

// An empty result means a wrong kind, not a missing key: a missing or null key gives the fallback,
// which lets fromJson reject only the former.
std::optional<bool> optionalFlag(const QJsonObject& json, QStringView key, bool fallback)
{
    const QJsonValue value = json.value(key);
    if (isAbsent(value))
        return fallback;
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<ColorRole> optionalRole(const QJsonObject& json)
{
    const QJsonValue value = json.value(u"role");
    if (isAbsent(value))
        return ColorRole::foreground;
    if (!value.isString())
        return std::nullopt;
    return colorRoleFromRawValue(value.toString());
}

} // namespace

// The derivation uses the parameter colorRole because the member role is initialised after light
// and holds nothing yet.
AdaptiveColor::AdaptiveColor(const PaletteColor& darkColor, const std::optional<PaletteColor>& lightColor,
                             bool lightIsAutomatic, bool enabled, ColorRole colorRole)
    : dark(darkColor),
      light(lightColor ? *lightColor : autoLightFrom(darkColor, colorRole)),
      autoLight(lightIsAutomatic),
      isEnabled(enabled),
      role(colorRole)
{
}

PaletteColor AdaptiveColor::autoLightFrom(const PaletteColor& color, ColorRole role)
{
    return forLightThemes(ColorHsv::fromColor(color), role).toColor(color.a);
}

PaletteColor AdaptiveColor::resolved(Theme theme) const
{
    if (isDark(theme))
        return dark;
    // Deriving here means a stored light colour that no longer matches the dark one does no harm
    // while autoLight is on.
    return autoLight ? autoLightFrom(dark, role) : light;
}

std::optional<AdaptiveColor> AdaptiveColor::fromJson(const QJsonObject& json)
{
    const std::optional<PaletteColor> dark = colorField(json, u"dark");
    const std::optional<PaletteColor> light = colorField(json, u"light");
    const QJsonValue autoLight = json.value(u"autoLight");
    const std::optional<bool> isEnabled = optionalFlag(json, u"isEnabled", true);
    const std::optional<ColorRole> role = optionalRole(json);
    // The light colour is required even when autoLight is true; it is then kept as stored and not
    // derived again.
    if (!dark || !light || !autoLight.isBool() || !isEnabled || !role)
        return std::nullopt;
    return AdaptiveColor(*dark, *light, autoLight.toBool(), *isEnabled, *role);
}

QJsonObject AdaptiveColor::toJson() const
{
    return QJsonObject{{QStringLiteral("dark"), dark.toJson()},
                       {QStringLiteral("light"), light.toJson()},
                       {QStringLiteral("autoLight"), autoLight},
                       {QStringLiteral("isEnabled"), isEnabled},
                       {QStringLiteral("role"), rawValue(role)}};
}
