/*
 * Converts the line height to text and back through QLocale; parse insists on a finite number but
 * on no range, so 99 passes.
 */
#include "LineHeightText.h"

#include <cmath>

namespace LineHeightText {

QString format(double value, const QLocale& locale)
{
    return locale.toString(value, 'f', 2);
}

std::optional<double> parse(const QString& text, const QLocale& locale)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace LineHeightText
