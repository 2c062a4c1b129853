#pragma once

#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AdaptiveColor.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"
#include "MirelNotesCore/Settings/PaletteColor.h"
#include "MirelNotesCore/Settings/SettingsJson.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QList>

#include <optional>

// Turns the settings of earlier versions into current ones while the preferences
// load. The legacy keys are only read, never removed, so an older build keeps
// working on the same suite. Each migration returns its value and whether that
// value must be written back; the caller does the writing.
namespace PreferencesMigrations {

template <typename T>
struct Migrated {
    T value;
    bool writeBack = false;
};

// File trees: the stored list when at least one tree reads (written back, so
// defaults filled in by the record reader are stored from then on); else one
// tree rooted at the legacy "vaultPath"; else none.
Migrated<QList<FileTreeConfig>> fileTrees(const DecodedSetting<QList<FileTreeConfig>>& stored,
                                          const UserDefaults& store);

// Workspaces: the stored list when at least one workspace reads (not written
// back); else twenty workspaces built from the per-group legacy keys, linked to
// `trees` by exact root path.
Migrated<QList<WorkspaceConfig>> workspaces(const DecodedSetting<QList<WorkspaceConfig>>& stored,
                                            const QList<FileTreeConfig>& trees, const UserDefaults& store);

// The single code colour of earlier versions ("codeColor"), when it reads.
std::optional<PaletteColor> legacyCodeColor(const UserDefaults& store);

// A code text colour: the setting's own stored colour, else one derived from the
// legacy colour (kept only in memory, so it follows the legacy key until the
// setting is assigned), else the default.
AdaptiveColor codeTextColor(const std::optional<AdaptiveColor>& own, const std::optional<PaletteColor>& legacy,
                            const AdaptiveColor& fallback);

} // namespace PreferencesMigrations
