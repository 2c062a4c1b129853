#include "DiffRowStyle.h"

#include "MirelNotes/Ui/SystemColors.h"
#include "MirelNotes/Ui/ShadeStyle.h"

namespace {

// A label colour at a share of its own opacity.
QColor faded(QColor color, double share)
{
    color.setAlphaF(float(color.alphaF() * share));
    return color;
}

} // namespace

DiffRowStyle DiffRowStyle::forKind(DiffLine::Kind kind, bool dark)
{
    const QColor primary = ShadeStyle::primaryText(dark);
    switch (kind) {
    case DiffLine::Kind::added:
        return {QStringLiteral("+ "), ShadeStyle::color(SystemColors::green()), faded(primary, 0.9),
                ShadeStyle::color(SystemColors::green(), 0.12)};
    case DiffLine::Kind::removed:
        return {QStringLiteral("- "), ShadeStyle::color(SystemColors::red()), faded(primary, 0.9),
                ShadeStyle::color(SystemColors::red(), 0.12)};
    case DiffLine::Kind::unchanged:
        break;
    }
    return {QStringLiteral("  "), primary, faded(ShadeStyle::secondaryText(dark), 0.6), Qt::transparent};
}
