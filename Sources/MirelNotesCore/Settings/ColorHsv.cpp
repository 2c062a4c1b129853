#include "ColorHsv.h"

#include <algorithm>
#include <cmath>

namespace {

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

} // namespace

ColorHsv ColorHsv::fromColor(const PaletteColor& color)
{
    const double max = std::max({color.r, color.g, color.b});
    const double min = std::min({color.r, color.g, color.b});
    const double delta = max - min;
    return ColorHsv{hueFraction(color, max, delta), max > 0 ? delta / max : 0, max};
}

PaletteColor ColorHsv::toColor(double alpha) const
{
    const double v = brightness;
    const double s = saturation;
    if (!(s > 0))
        return PaletteColor::rgba(v, v, v, alpha);
    // Converting a NaN or huge hue to an integer sector is undefined.
    const double turn = hue >= 0 ? std::min(hue, 1.0) : 0;
    const double x = turn * 6;
    const int sector = static_cast<int>(x);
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
