#include "CheckboxMiniPreviewLook.h"

namespace {

constexpr double tint = 0.13;

QColor atOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

CheckboxMiniPreviewLook CheckboxMiniPreviewLook::forMode(CheckboxColorMode mode, bool checked, const QColor& primary,
                                                         const QColor& accent)
{
    QColor opaqueAccent = accent;
    opaqueAccent.setAlphaF(1);
    switch (mode) {
    case CheckboxColorMode::bodyText:
        return {atOpacity(primary, 0.8), tint, false};
    case CheckboxColorMode::accent:
        return {opaqueAccent, tint, false};
    case CheckboxColorMode::inverse:
        if (checked)
            return {opaqueAccent, 1.0, true};
        return {atOpacity(primary, 0.4), tint, false};
    }
    return {};
}

CheckboxMiniPreviewLook::Paints CheckboxMiniPreviewLook::paints() const
{
    const QColor mark = inverseFill ? QColor::fromRgbF(1, 1, 1, 0.92f) : color;
    return {color, atOpacity(color, fillOpacity), mark};
}
