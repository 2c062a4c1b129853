#include "AdaptiveColor.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

struct Hsv {
    double hue; // fraction of a full turn, 0 to 1
    double saturation;
    double value;
};

double hueFraction(const PaletteColor& color, double max, double delta)
{
    // Components far outside 0 to 1 (a hand-edited setting) can make delta
    // infinite and the hue NaN; such a colour is treated as a grey.
    if (!(delta > 0) || std::isinf(delta))
        return 0;
    double h = 0;
    if (max == color.r)
        h = (color.g - color.b) / delta;
    else if (max == color.g)
        h = (color.b - color.r) / delta + 2;
    else
        h = (color.r - color.g) / delta + 4;
    const double fraction = h / 6;
    return fraction < 0 ? fraction + 1 : fraction;
}

Hsv toHsv(const PaletteColor& color)
{
    const double max = std::max({color.r, color.g, color.b});
    const double min = std::min({color.r, color.g, color.b});
    const double delta = max - min;
    return Hsv{hueFraction(color, max, delta), max > 0 ? delta / max : 0, max};
}

PaletteColor fromHsv(const Hsv& hsv, double alpha)
{
    const double v = hsv.value;
    const double s = hsv.saturation;
    if (!(s > 0))
        return PaletteColor::rgba(v, v, v, alpha);
    const double x = hsv.hue * 6;
    const int sector = static_cast<int>(x); // hue is within 0 to 1, so x is within 0 to 6
    const double f = x - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (sector % 6) {
    case 0:
        return PaletteColor::rgba(v, t, p, alpha);
    case 1:
        return PaletteColor::rgba(q, v, p, alpha);
    case 2:
        return PaletteColor::rgba(p, v, t, alpha);
    case 3:
        return PaletteColor::rgba(p, q, v, alpha);
    case 4:
        return PaletteColor::rgba(t, p, v, alpha);
    default:
        return PaletteColor::rgba(v, p, q, alpha);
    }
}

Hsv forLightThemes(const Hsv& hsv, ColorRole role)
{
    switch (role) {
    case ColorRole::background:
        return Hsv{hsv.hue, std::min(hsv.saturation * 1.2, 1.0), 1 - 0.3 * hsv.value};
    case ColorRole::foreground:
        return Hsv{hsv.hue, std::min(hsv.saturation * 1.4, 1.0), 0.5 * hsv.value};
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
    return fromHsv(forLightThemes(toHsv(color), role), color.a);
}

PaletteColor AdaptiveColor::resolved(Theme theme) const
{
    if (isDark(theme))
        return dark;
    return autoLight ? autoLightFrom(dark, role) : light;
}

std::optional<AdaptiveColor> AdaptiveColor::fromJson(const QJsonObject& json)
{
    const std::optional<PaletteColor> dark = colorField(json, u"dark");
    const std::optional<PaletteColor> light = colorField(json, u"light");
    const QJsonValue autoLight = json.value(u"autoLight");
    const std::optional<bool> isEnabled = optionalFlag(json, u"isEnabled", true);
    const std::optional<ColorRole> role = optionalRole(json);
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
