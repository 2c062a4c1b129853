#pragma once

#include "MirelNotesCore/Settings/PaletteColor.h"

#include <QImage>
#include <QString>

// The application icon: a base image (the shipped artwork when it loads, else
// an icon drawn here in the accent colours) with, while a group other than the
// first is active, a round badge in that group's accent colour in its lower
// right corner. Colours come in as arguments, so every case is testable.
namespace AppIconPainter {

inline const QString defaultResource = QStringLiteral(":/AppIcon.png");
// A larger image is refused and the drawn icon used.
inline constexpr int allocationLimitMB = 64;

struct Inputs {
    qint64 activeGroup = 0;
    PaletteColor accent;      // the active group's accent colour
    PaletteColor shadeNormal; // the drawn icon's colours
    PaletteColor shadeHover;
    QString resource = defaultResource;
};

QImage makeAppIcon(const Inputs& inputs);
// The drawn 512 x 512 icon: a dark rounded square with a shade in the accent
// colours hanging from its top, a gloss and a downward arrow.
QImage makeDevFallbackAppIcon(const PaletteColor& normal, const PaletteColor& hover);
// The base with the badge: diameter 0.22 of the width, centred at 78 % of the
// width and 22 % of the height from the bottom, ringed in white.
QImage withBadge(const QImage& base, const PaletteColor& accent);
// The image at `resource`, read within the allocation limit; a null image when it does not load.
QImage loadBase(const QString& resource);

} // namespace AppIconPainter
