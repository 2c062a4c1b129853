#include "GroupColor.h"

#include "MirelNotesCore/Settings/AppPreferences.h"

#include <algorithm>

QColor groupColor(qint64 index)
{
    const auto& table = AppPreferences::tabGroupColors();
    const qint64 clamped = std::clamp<qint64>(index, 0, qint64(table.size()) - 1);
    const PaletteColor& color = table.at(size_t(clamped)).normal;
    return QColor::fromRgbF(float(color.r), float(color.g), float(color.b), 1.0f);
}

qint64 workspaceColorIndex(const AppPreferences& prefs, qint64 group)
{
    const QList<WorkspaceConfig> workspaces = prefs.workspaces();
    return group >= 0 && group < workspaces.size() ? workspaces.at(group).colorIndex : group;
}
