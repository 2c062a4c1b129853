#include "RecentPageModel.h"

#include "MirelNotes/BuiltinPages/Recent/RecentPreviewLoader.h"
#include "MirelNotes/Ui/NoteContentSearch.h"

#include "MirelNotesCore/Database/TextCollation.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/NoteTextMatcher.h"
#include "MirelNotesCore/Settings/AppPreferences.h"
#include "MirelNotesCore/Settings/WorkspaceOperations.h"

#include <algorithm>

RecentPageModel::RecentPageModel(NoteStore& store, const AppPreferences& prefs, RecentFileReader reader,
                                 QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_prefs(prefs)
    , m_contentSearch(new NoteContentSearch(readerHolds(reader), this))
    , m_previewLoader(new RecentPreviewLoader(reader, this))
{
    connect(&m_store, &NoteStore::activeGroupChanged, this, &RecentPageModel::activeGroupChanged);
    connect(&m_store, &NoteStore::treeSectionsChanged, this, &RecentPageModel::treeSectionsChanged);
    // The store learns the workspaces' folders anew on a queued turn after a
    // reorder; this turn comes after it, so each note is listed under the
    // workspace that holds it now.
    connect(&m_prefs, &AppPreferences::workspacesChanged, this, &RecentPageModel::treeSectionsChanged,
            Qt::QueuedConnection);
    connect(m_contentSearch, &NoteContentSearch::finished, this, &RecentPageModel::setContentMatches);
    connect(m_previewLoader, &RecentPreviewLoader::loaded, this, &RecentPageModel::previewLoaded);
}

RecentPageModel::~RecentPageModel() = default;

bool RecentPageModel::listsAllWorkspaces() const
{
    return m_store.activeGroup() == vaultWorkspace();
}

// The workspace of the vault's notes, as the store files them: followed by
// what moves with it, so a reorder never hands its page to another place.
int RecentPageModel::vaultWorkspace() const
{
    return int(WorkspaceOperations::vaultWorkspace(m_prefs.workspaces(), m_prefs.fileTrees(),
                                                   m_store.vaultURL().toLocalFile()));
}

void RecentPageModel::setSortOrder(SortOrder order)
{
    if (order == m_sortOrder)
        return;
    m_sortOrder = order;
    emit sortOrderChanged();
    applySort();
}

void RecentPageModel::setShowPreview(bool show)
{
    if (show == m_showPreview)
        return;
    m_showPreview = show;
    if (!show)
        setSelectedItem(std::nullopt);
    emit showPreviewChanged();
}

void RecentPageModel::setSelectedItem(const std::optional<RecentItem>& item)
{
    const std::optional<QUrl> before = m_selectedItem ? std::optional(m_selectedItem->url) : std::nullopt;
    const std::optional<QUrl> after = item ? std::optional(item->url) : std::nullopt;
    m_selectedItem = item;
    if (before == after)
        return;
    // The preview follows the selected file, not the item's other fields.
    setPreviewContent(std::nullopt);
    if (after)
        m_previewLoader->load(*after);
    else
        m_previewLoader->cancel();
    emit selectedItemChanged();
}

void RecentPageModel::toggleWorkspaceFilter(int group)
{
    if (!m_workspaceFilters.remove(group))
        m_workspaceFilters.insert(group);
    emit workspaceFiltersChanged();
}

void RecentPageModel::clearWorkspaceFilters()
{
    if (m_workspaceFilters.isEmpty())
        return;
    m_workspaceFilters.clear();
    emit workspaceFiltersChanged();
}

void RecentPageModel::setSearchQuery(const QString& query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    emit searchQueryChanged();
    scheduleContentSearch();
}

void RecentPageModel::setSearchInContent(bool on)
{
    if (on == m_searchInContent)
        return;
    m_searchInContent = on;
    emit searchInContentChanged();
    scheduleContentSearch();
}

QList<RecentItem> RecentPageModel::filteredItems() const
{
    return filtered(m_items, {m_workspaceFilters, m_searchQuery, m_searchInContent, m_contentMatches});
}

void RecentPageModel::reload()
{
    const std::optional<int> listed = scope();
    m_store.requestRecentItems(listed, this, [this, listed](const QList<RecentItem>& items) {
        if (listed == scope())
            showItems(sorted(items, m_sortOrder));
    });
}

// A workspace whose folder the tree list lost shows the vault's notes in its
// sidebar; its list is the vault's notes too, not the none filed under it.
std::optional<int> RecentPageModel::scope() const
{
    if (listsAllWorkspaces())
        return std::nullopt;
    const int active = m_store.activeGroup();
    if (WorkspaceOperations::hasLostLink(m_prefs.workspaces(), m_prefs.fileTrees(), active))
        return vaultWorkspace();
    return active;
}

void RecentPageModel::showItems(QList<RecentItem> items)
{
    m_items = std::move(items);
    m_loading = m_store.isWalkingTrees();
    emit itemsChanged();
    setContentMatches({});
    scheduleContentSearch();
}

void RecentPageModel::selectNext()
{
    if (std::optional<RecentItem> next = moved(filteredItems(), m_selectedItem, true))
        setSelectedItem(next);
}

void RecentPageModel::selectPrevious()
{
    if (std::optional<RecentItem> previous = moved(filteredItems(), m_selectedItem, false))
        setSelectedItem(previous);
}

// A copy: the item may be one of the listed rows, which the switch to
// another workspace reloads before the note opens.
void RecentPageModel::open(const RecentItem& item)
{
    const RecentItem chosen = item;
    if (listsAllWorkspaces() && chosen.groupIndex != m_store.activeGroup())
        m_store.tabs().switchToGroup(chosen.groupIndex);
    m_store.tabs().openTab(chosen.url);
}

bool RecentPageModel::openSelection()
{
    if (!m_selectedItem)
        return false;
    open(*m_selectedItem);
    return true;
}

void RecentPageModel::handleTap(const RecentItem& item)
{
    if (m_showPreview)
        setSelectedItem(item);
    else
        open(item);
}

QList<RecentItem> RecentPageModel::sorted(QList<RecentItem> items, SortOrder order)
{
    if (order == SortOrder::modified) {
        std::stable_sort(items.begin(), items.end(),
                         [](const RecentItem& a, const RecentItem& b) { return a.modDate > b.modDate; });
    } else {
        const TextCollation collation;
        std::stable_sort(items.begin(), items.end(), [&collation](const RecentItem& a, const RecentItem& b) {
            return collation.localizedCaseInsensitiveCompare(a.name, b.name) < 0;
        });
    }
    return items;
}

QList<RecentItem> RecentPageModel::filtered(const QList<RecentItem>& items, const Filter& filter)
{
    const NoteTextMatcher matcher(filter.query);
    QList<RecentItem> result;
    for (const RecentItem& item : items) {
        if (!filter.workspaces.isEmpty() && !filter.workspaces.contains(item.groupIndex))
            continue;
        if (filter.query.isEmpty() || matcher.matchesName(item.name)
            || (filter.inContent && filter.contentMatches.contains(item.url)))
            result.append(item);
    }
    return result;
}

std::optional<RecentItem> RecentPageModel::moved(const QList<RecentItem>& items,
                                                 const std::optional<RecentItem>& selected, bool forward)
{
    if (items.isEmpty())
        return std::nullopt;
    const auto found = !selected ? items.cend() : std::find_if(items.cbegin(), items.cend(), [&](const RecentItem& item) {
        return item.url == selected->url;
    });
    if (found == items.cend())
        return items.first();
    const qsizetype at = found - items.cbegin();
    return items.at(std::clamp<qsizetype>(forward ? at + 1 : at - 1, 0, items.size() - 1));
}

void RecentPageModel::applySort()
{
    m_items = sorted(std::move(m_items), m_sortOrder);
    emit itemsChanged();
}

void RecentPageModel::scheduleContentSearch()
{
    m_contentSearch->follow(m_searchQuery, m_searchInContent, m_items);
}

void RecentPageModel::setContentMatches(const QSet<QUrl>& matches)
{
    if (matches == m_contentMatches)
        return;
    m_contentMatches = matches;
    emit contentMatchesChanged();
}

void RecentPageModel::setPreviewContent(const std::optional<QString>& content)
{
    if (content == m_previewContent)
        return;
    m_previewContent = content;
    emit previewContentChanged();
}

void RecentPageModel::activeGroupChanged()
{
    m_contentSearch->cancel();
    setSelectedItem(std::nullopt);
    setPreviewContent(std::nullopt);
    clearWorkspaceFilters();
    setSearchQuery(QString());
    setContentMatches({});
    reload();
}

// Every change of the notes on disk (another program's note, a save that
// moves a note up, a tree added) and of the workspaces reaches the list; the
// same notes with the same dates in the same workspaces leave it alone, so a
// content search under way goes on.
void RecentPageModel::treeSectionsChanged()
{
    const std::optional<int> listed = scope();
    m_store.requestRecentItems(listed, this, [this, listed](const QList<RecentItem>& fresh) {
        if (listed != scope())
            return;
        QList<RecentItem> items = sorted(fresh, m_sortOrder);
        const auto sameRow = [](const RecentItem& a, const RecentItem& b) {
            return a.url == b.url && a.modDate == b.modDate && a.groupIndex == b.groupIndex;
        };
        if (!std::equal(items.cbegin(), items.cend(), m_items.cbegin(), m_items.cend(), sameRow))
            showItems(std::move(items));
    });
}

void RecentPageModel::previewLoaded(const QUrl& url, const QString& text)
{
    if (m_selectedItem && m_selectedItem->url == url)
        setPreviewContent(text);
}
