/*
 * Narrows a note list to what the navigator shows. The setters store one criterion each and emit
 * changed() only when the value differs; inputs() gathers the criteria with the store's and
 * preferences' current answers, and the static filterItems() applies them to a list without
 * touching the object. A change of the query or of the content switch also goes to the content
 * search, whose result returns through setContentMatches().
 */
#include "NavigatorListFilter.h"

#include "MirelNotes/Ui/NoteContentSearch.h"

#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/NoteTextMatcher.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QFileInfo>

#include <utility>

namespace {

bool navigatorItemIsMarkdown(const QUrl& url)
{
    // The suffix is what follows the last dot, compared in lower case: "Plan.MD" and "a.b.md"
    // pass, "md" without a dot does not.
    return QFileInfo(url.path()).suffix().toLower() == QLatin1String("md");
}

// The special filter's list, or the workspace activity rule without one.
QList<RecentItem> navigatorFirstPass(const QList<RecentItem>& all, const NavigatorListFilter::Inputs& inputs)
{
    using Special = NavigatorListFilter::SpecialFilter;
    QList<RecentItem> kept;
    if (inputs.specialFilter == Special::starred) {
        for (const RecentItem& item : all) {
            if (inputs.isStarred && inputs.isStarred(item.url))
                kept.append(item);
        }
        // Starred items that the list lacks come after the listed ones, so they still go through
        // the Markdown and query tests of filterItems().
        if (inputs.missingStarredItems)
            kept.append(inputs.missingStarredItems());
        return kept;
    }
    for (const RecentItem& item : all) {
        if (inputs.specialFilter == Special::changed) {
            if (inputs.changedURLs.contains(item.url))
                kept.append(item);
        } else if (inputs.specialFilter == Special::tracked) {
            if (inputs.previewedURLs.contains(item.url))
                kept.append(item);
        } else if (inputs.groupFilter) {
            // A chosen workspace shows its notes even when it is inactive; filterItems() does the
            // comparison with the group.
            kept.append(item);
        } else {
            // A note whose group has no workspace stays listed. With three workspaces, indexes -1
            // and 3 are kept, while index 1 depends on whether that workspace is active. The range
            // test must come first, as at() needs a valid index.
            const bool known = item.groupIndex >= 0 && item.groupIndex < inputs.workspaces.size();
            if (!known || inputs.workspaces.at(item.groupIndex).isActive)
                kept.append(item);
        }
    }
    return kept;
}

} // namespace

// Keeps a reference to the owner's list, not a copy, so the list must outlive this object and each
// search reads it as it then stands.
NavigatorListFilter::NavigatorListFilter(const QList<RecentItem>& all, NoteStore& store, AppPreferences& prefs,
                                         std::chrono::milliseconds contentSearchDelay, QObject* parent)
    : QObject(parent)
    , m_all(all)
    , m_store(store)
    , m_prefs(prefs)
    , m_contentSearch(new NoteContentSearch(NoteContentSearch::markdownFileHolds, this))
{
    m_contentSearch->setDelay(contentSearchDelay);
    connect(m_contentSearch, &NoteContentSearch::finished, this, [this](const QSet<QUrl>& matches) {
        // The matches are stored first, so a listener of contentSearchLanded() already finds them
        // in inputs().
        setContentMatches(matches);
        Q_EMIT contentSearchLanded();
    });
}

NavigatorListFilter::~NavigatorListFilter() = default;

// The first pass settles the special filter or workspace activity; the loop then drops what is not
// Markdown, belongs to another group or misses the query. Input order is kept.
QList<RecentItem> NavigatorListFilter::filterItems(const QList<RecentItem>& all, const Inputs& inputs)
{
    const NoteTextMatcher matcher(inputs.query);
    QList<RecentItem> result;
    for (const RecentItem& item : navigatorFirstPass(all, inputs)) {
        if (!navigatorItemIsMarkdown(item.url))
            continue;
        // A special filter overrides the group filter: with both set, starred notes of all groups
        // remain.
        if (!inputs.specialFilter && inputs.groupFilter && item.groupIndex != *inputs.groupFilter)
            continue;
        // An empty query lets everything through. Otherwise a name match is enough, and a content
        // match counts only while content search is on, so leftover matches have no effect once it
        // is off.
        if (!inputs.query.isEmpty() && !matcher.matchesName(item.name)
            && !(inputs.searchInContent && inputs.contentMatches.contains(item.url)))
            continue;
        result.append(item);
    }
    return result;
}

NavigatorListFilter::Inputs NavigatorListFilter::inputs() const
{
    Inputs inputs;
    inputs.query = m_searchQuery;
    inputs.searchInContent = m_searchInContent;
    inputs.groupFilter = m_groupFilter;
    inputs.specialFilter = m_specialFilter;
    inputs.contentMatches = m_contentMatches;
    inputs.workspaces = m_prefs.workspaces();
    // The two callbacks hold this object's pointer and ask the store when called, so the returned
    // value must not be used after the filter is gone. The sets and workspaces are taken now.
    inputs.isStarred = [this](const QUrl& url) { return m_store.stars().isStarred(url); };
    inputs.changedURLs = m_store.changedPreviewURLs();
    inputs.previewedURLs = m_store.previewedURLs();
    inputs.missingStarredItems = [this] { return m_store.stars().missingStarredItems(); };
    return inputs;
}

void NavigatorListFilter::setSearchQuery(const QString& query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    // The search learns of the new query before listeners of changed() run, so one that asks
    // isContentSearchPending() gets the answer for this query.
    scheduleContentSearch();
    Q_EMIT changed();
}

void NavigatorListFilter::setSearchInContent(bool on)
{
    if (on == m_searchInContent)
        return;
    m_searchInContent = on;
    scheduleContentSearch();
    Q_EMIT changed();
}

void NavigatorListFilter::setGroupFilter(std::optional<int> group)
{
    if (group == m_groupFilter)
        return;
    m_groupFilter = group;
    Q_EMIT changed();
}

void NavigatorListFilter::setSpecialFilter(std::optional<SpecialFilter> filter)
{
    if (filter == m_specialFilter)
        return;
    m_specialFilter = filter;
    Q_EMIT changed();
}

void NavigatorListFilter::setContentMatches(QSet<QUrl> matches)
{
    // Equal matches stay silent, which spares the listeners a rebuild when a search finds the same
    // notes again.
    if (matches == m_contentMatches)
        return;
    m_contentMatches = std::move(matches);
    Q_EMIT changed();
}

void NavigatorListFilter::scheduleContentSearch()
{
    m_contentSearch->follow(m_searchQuery, m_searchInContent, m_all);
}

bool NavigatorListFilter::isContentSearchPending() const
{
    return m_contentSearch->isPending();
}

void NavigatorListFilter::hurryContentSearch()
{
    m_contentSearch->hurry();
}
