#include "NavigatorFilteredList.h"

// Unchanged sets and lists share their data with the basis's copies, so each
// comparison here is a pointer test until something really changed.
bool NavigatorFilteredList::Basis::sameAs(const Basis& other) const
{
    return all.constData() == other.all.constData() && all.size() == other.all.size() && query == other.query
           && searchInContent == other.searchInContent && groupFilter == other.groupFilter
           && specialFilter == other.specialFilter && contentMatches == other.contentMatches
           && workspaces == other.workspaces && changedURLs == other.changedURLs
           && previewedURLs == other.previewedURLs && starred == other.starred;
}

NavigatorFilteredList::Basis NavigatorFilteredList::basisOf(const QList<RecentItem>& all,
                                                            const NavigatorListFilter::Inputs& inputs,
                                                            const QSet<QUrl>& starred)
{
    return {all,
            inputs.query,
            inputs.searchInContent,
            inputs.groupFilter,
            inputs.specialFilter,
            inputs.contentMatches,
            inputs.workspaces,
            inputs.changedURLs,
            inputs.previewedURLs,
            starred};
}

QList<RecentItem> NavigatorFilteredList::items(const QList<RecentItem>& all, const NavigatorListFilter::Inputs& inputs,
                                               const QSet<QUrl>& starred)
{
    Basis basis = basisOf(all, inputs, starred);
    if (!m_basis || !basis.sameAs(*m_basis)) {
        m_items = NavigatorListFilter::filterItems(all, inputs);
        m_basis = std::move(basis);
    }
    return m_items;
}
