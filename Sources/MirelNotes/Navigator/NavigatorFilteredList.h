#pragma once

#include "NavigatorListFilter.h"

#include "MirelNotesCore/Notes/RecentNotes.h"
#include "MirelNotesCore/Settings/WorkspaceConfig.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

// The navigator's list as its filters keep it, filtered again only when the
// whole list or something the filters read has changed. A list key reads the
// list more than once a press, and over tens of thousands of notes one
// filtering is nearly all of a key's cost; a held key would otherwise filter
// the same list afresh at every repeat.
class NavigatorFilteredList {
public:
    // What `inputs` keep of `all`. `starred` is the set `inputs.isStarred`
    // answers from: the function cannot be compared, the set can.
    QList<RecentItem> items(const QList<RecentItem>& all, const NavigatorListFilter::Inputs& inputs,
                            const QSet<QUrl>& starred);

private:
    // Everything a filtering read. The whole list is held rather than
    // compared: while held its data is shared, so a list replaced or changed
    // since has data of its own. The starred filter also lists starred notes
    // missing from the store's tree; the whole list is built from that tree
    // and replaced whenever it changes, so the list stands for it too.
    struct Basis {
        QList<RecentItem> all;
        QString query;
        bool searchInContent = true;
        std::optional<int> groupFilter;
        std::optional<NavigatorListFilter::SpecialFilter> specialFilter;
        QSet<QUrl> contentMatches;
        QList<WorkspaceConfig> workspaces;
        QSet<QUrl> changedURLs;
        QSet<QUrl> previewedURLs;
        QSet<QUrl> starred;

        bool sameAs(const Basis& other) const;
    };
    static Basis basisOf(const QList<RecentItem>& all, const NavigatorListFilter::Inputs& inputs,
                         const QSet<QUrl>& starred);

    std::optional<Basis> m_basis;
    QList<RecentItem> m_items;
};
