/*
 * Picks the accent colour of a workspace from a fixed table of normal and hover pairs. The given
 * index, or else the active one, becomes a position, the position becomes a colour index through
 * the workspace's record, and the clamped colour index selects the pair. Developer mode bypasses
 * the table and the workspaces altogether.
 */
#include "AccentColors.h"

#include <algorithm>

namespace {

constexpr PaletteColor opaque(double red, double green, double blue)
{
    return PaletteColor::rgba(red, green, blue, 1);
}

} // namespace

namespace AccentColors {

const std::array<AccentColorPair, colorCount>& tabGroupColors()
{
    // Workspace records refer to these pairs by position, so moving a row recolours the workspaces
    // that use it. The normal colour comes first, its lighter hover colour second.
    static constexpr std::array<AccentColorPair, colorCount> colors{{
        {opaque(0.62, 0.62, 0.65), opaque(0.76, 0.76, 0.79)},
        {opaque(0.30, 0.56, 0.94), opaque(0.45, 0.68, 1.00)},
        {opaque(0.30, 0.78, 0.42), opaque(0.42, 0.88, 0.54)},
        {opaque(0.64, 0.38, 0.92), opaque(0.74, 0.52, 1.00)},
        {opaque(1.00, 0.58, 0.18), opaque(1.00, 0.70, 0.35)},
        {opaque(0.92, 0.28, 0.25), opaque(1.00, 0.40, 0.35)},
        {opaque(0.92, 0.46, 0.70), opaque(1.00, 0.58, 0.80)},
        {opaque(0.96, 0.78, 0.10), opaque(1.00, 0.86, 0.28)},
        {opaque(0.30, 0.68, 0.82), opaque(0.44, 0.78, 0.92)},
        {opaque(0.35, 0.34, 0.84), opaque(0.48, 0.47, 0.95)},
        {opaque(0.18, 0.72, 0.66), opaque(0.30, 0.84, 0.78)},
        {opaque(0.60, 0.82, 0.10), opaque(0.72, 0.92, 0.24)},
        {opaque(0.85, 0.22, 0.62), opaque(0.95, 0.36, 0.74)},
        {opaque(1.00, 0.44, 0.34), opaque(1.00, 0.58, 0.48)},
        {opaque(0.68, 0.44, 0.24), opaque(0.80, 0.56, 0.36)},
        {opaque(0.40, 0.50, 0.62), opaque(0.54, 0.64, 0.76)},
        {opaque(1.00, 0.70, 0.08), opaque(1.00, 0.80, 0.26)},
        {opaque(0.76, 0.28, 0.98), opaque(0.86, 0.44, 1.00)},
        {opaque(0.96, 0.32, 0.52), opaque(1.00, 0.48, 0.66)},
        {opaque(0.24, 0.86, 0.66), opaque(0.38, 0.96, 0.78)},
    }};
    return colors;
}

PaletteColor accentColor(std::optional<qint64> index, bool hover, qint64 activeIndex,
                         const QList<WorkspaceConfig>& workspaces, bool developerMode)
{
    if (developerMode)
        return hover ? opaque(1.0, 0.4, 0.35) : opaque(1.0, 0.25, 0.22);
    const qint64 position = std::max<qint64>(index.value_or(activeIndex), 0);
    // With three workspaces, position 1 whose record holds colour index 7 gets the eighth pair.
    // Position 25 has no record, stands for itself and is clamped to 19, the last pair.
    const qint64 colorIndex = position < workspaces.size() ? workspaces.at(position).colorIndex : position;
    const AccentColorPair& pair = tabGroupColors()[static_cast<size_t>(std::clamp<qint64>(colorIndex, 0, colorCount - 1))];
    return hover ? pair.hover : pair.normal;
}

} // namespace AccentColors
