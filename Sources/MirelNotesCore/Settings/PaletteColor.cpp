/*
 * Moves a colour between its JSON object and its four components, all or nothing on reading, and
 * limits components to the 0 to 1 range only when clamped() is asked to.
 */
#include "PaletteColor.h"

#include <QJsonValue>

#include <algorithm>

namespace {

std::optional<double> number(const QJsonObject& json, QStringView key)
{
    const QJsonValue value = json.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

double unit(double component)
{
    // NaN fails the comparison and so takes the 0 branch; std::min(NaN, 1.0) would hand it on. 1.7
    // gives 1, 0.4 stays 0.4 and -0.2 gives 0.
    return component >= 0 ? std::min(component, 1.0) : 0;
}

} // namespace

std::optional<PaletteColor> PaletteColor::fromJson(const QJsonObject& json)
{
    const std::optional<double> red = number(json, u"r");
    const std::optional<double> green = number(json, u"g");
    const std::optional<double> blue = number(json, u"b");
    const std::optional<double> alpha = number(json, u"a");
    if (!red || !green || !blue || !alpha)
        return std::nullopt;
    return rgba(*red, *green, *blue, *alpha);
}

QJsonObject PaletteColor::toJson() const
{
    return QJsonObject{{QStringLiteral("r"), r},
                       {QStringLiteral("g"), g},
                       {QStringLiteral("b"), b},
                       {QStringLiteral("a"), a}};
}

PaletteColor PaletteColor::clamped() const
{
    return rgba(unit(r), unit(g), unit(b), unit(a));
}
