#pragma once

#include "MirelNotesCore/Settings/PaletteColor.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QList>

#include <array>
#include <optional>

// The accent colours that mark each workspace (tab group) wherever it is shown.
struct AccentColorPair {
    PaletteColor normal;
    PaletteColor hover;
};

namespace AccentColors {

inline constexpr qsizetype colorCount = 20;

// Indexed by a workspace's colour index.
const std::array<AccentColorPair, colorCount>& tabGroupColors();

// The colour of the workspace at `index`, or of `activeIndex` when no index is
// given. A position with a workspace record uses that record's colour index, a
// position without one its own number; a negative position counts as 0, and the
// colour index is clamped to the table. Developer builds use a fixed red, so a
// development instance is never mistaken for the real one.
PaletteColor accentColor(std::optional<qint64> index, bool hover, qint64 activeIndex,
                         const QList<WorkspaceConfig>& workspaces, bool developerMode);

} // namespace AccentColors
