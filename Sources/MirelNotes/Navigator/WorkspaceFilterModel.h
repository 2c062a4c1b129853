#pragma once

#include "NavigatorListFilter.h"

#include "MirelNotesCore/Notes/RecentNotes.h"
#include "MirelNotesCore/Settings/FileTreeConfig.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// What the navigator's filter bar shows and what its clicks and the filter
// keys change, as plain values: the chips, "All", one pill per visible
// workspace and its menu, the cycling of the workspace filter and the notes
// auto-tracking picks up. The bar's widgets only draw these and apply them.
namespace WorkspaceFilterModel {

using SpecialFilter = NavigatorListFilter::SpecialFilter;

// The visible workspaces in the shade's order: `order` keeping those in `visible`.
QList<qint64> visibleWorkspaces(const QList<qint64>& order, const QList<qint64>& visible);

// The workspace filter one step on from `current` through none, the first
// visible workspace, …, the last and none again (or back). A filter that names
// no visible workspace counts as none.
std::optional<int> cycledFilter(const QList<qint64>& visible, std::optional<int> current, bool forward);

// The listed notes to auto-track: not yet tracked, in a tree (the item's own
// record) whose root auto-tracks. A note of a root whose auto-tracking had
// begun before (a root of `begun`) appeared since and is `fresh`, to be shown
// as new; the others were there when their root's auto-tracking began.
// `roots` are the roots that auto-track now. None at all when no tree
// auto-tracks.
struct AutoTrack {
    QList<QUrl> existing;
    QList<QUrl> fresh;
    QSet<QString> roots;
};
std::optional<AutoTrack> autoTrack(const QList<RecentItem>& items, const QList<FileTreeConfig>& trees,
                                   const QSet<QUrl>& tracked, const QSet<QString>& begun);

enum class ChipTint { yellow, red, accent };

struct Chip {
    SpecialFilter filter;
    QString title;
    QString symbol;
    ChipTint tint;
    bool active = false;

    friend bool operator==(const Chip&, const Chip&) = default;
};

// "Starred", "Changed" and "Tracked", in that order.
QList<Chip> chips(std::optional<SpecialFilter> special);
// A chip's click: off when it is the filter, else the chip's filter.
std::optional<SpecialFilter> toggledSpecial(std::optional<SpecialFilter> current, SpecialFilter chip);
// "All" is lit only with neither filter set.
bool allIsActive(std::optional<SpecialFilter> special, std::optional<int> group);

enum class PillMarker { noTree, activeDot, inactive };

struct Pill {
    qint64 index = 0;
    QString name;
    qint64 colorIndex = 0; // through the group colours, which clamp
    bool selected = false;
    bool hasTree = false;
    bool active = false;
    PillMarker marker = PillMarker::noTree;

    friend bool operator==(const Pill&, const Pill&) = default;
};

struct PillInputs {
    QList<WorkspaceConfig> workspaces;
    QList<FileTreeConfig> trees;
    std::optional<SpecialFilter> special;
    std::optional<int> group;
};

// The pill of visible workspace `index`, named `name`.
Pill pill(qint64 index, const QString& name, const PillInputs& inputs);
// The workspace filter after a pill's "Filter": off when it was selected, else the pill's.
std::optional<int> filteredGroup(const Pill& pill);
// A plain click with Alt held, or on a pill without a tree, does nothing.
bool clickFilters(const Pill& pill, bool altHeld);
// The workspaces with the active flag of `index` toggled; unchanged past the list.
QList<WorkspaceConfig> toggledActive(QList<WorkspaceConfig> workspaces, qint64 index);

struct AutoTrackItem {
    qsizetype treeIndex = 0;
    QString title;
    bool checked = false;

    friend bool operator==(const AutoTrackItem&, const AutoTrackItem&) = default;
};

// One item per tree holding a listed note of workspace `index`, in tree order.
QList<AutoTrackItem> autoTrackItems(qint64 index, const QList<RecentItem>& items, const QList<FileTreeConfig>& trees);

} // namespace WorkspaceFilterModel
