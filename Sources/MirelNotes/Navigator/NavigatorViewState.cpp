#include "NavigatorViewState.h"

#include "NavigatorContentSearch.h"
#include "NavigatorListRefresher.h"
#include "WorkspaceFilterModel.h"

#include "MirelNotesCore/Navigator/NavigatorSettingKeys.h"
#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Notes/NoteTextMatcher.h"
#include "MirelNotesCore/Platform/UserDefaults.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaType>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

bool navigatorItemIsMarkdown(const QUrl& url)
{
    return QFileInfo(url.path()).suffix().toLower() == QLatin1String("md");
}

// The special filter's list, or the workspace activity rule without one.
QList<RecentItem> navigatorFirstPass(const QList<RecentItem>& all, const NavigatorViewState::FilterInputs& inputs)
{
    using Special = NavigatorViewState::SpecialFilter;
    QList<RecentItem> kept;
    if (inputs.specialFilter == Special::starred) {
        for (const RecentItem& item : all) {
            if (inputs.isStarred && inputs.isStarred(item.url))
                kept.append(item);
        }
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
            kept.append(item);
        } else {
            const bool known = item.groupIndex >= 0 && item.groupIndex < inputs.workspaces.size();
            if (!known || inputs.workspaces.at(item.groupIndex).isActive)
                kept.append(item);
        }
    }
    return kept;
}

} // namespace

NavigatorViewState::NavigatorViewState(NoteStore& store, AppPreferences& prefs, NavigatorState& navState,
                                       UserDefaults& defaults, QObject* parent)
    : NavigatorViewState(store, prefs, navState, defaults, Delays(), parent)
{
}

NavigatorViewState::NavigatorViewState(NoteStore& store, AppPreferences& prefs, NavigatorState& navState,
                                       UserDefaults& defaults, Delays delays, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_prefs(prefs)
    , m_navState(navState)
    , m_defaults(defaults)
    , m_stores{std::make_shared<NoteHistoryPreviewSource>(store.historyStore()),
               std::make_shared<NoteStorePreviewTracker>(&store)}
    , m_showStatusBar(storedFlag(NavigatorSettingKeys::showStatusBar))
    , m_contentSearch(new NavigatorContentSearch([this](QSet<QUrl> matches) { setContentMatches(std::move(matches)); },
                                                 this))
    , m_refresher(new NavigatorListRefresher(NavigatorListRefresher::scansOf(store), delays.refresh, this))
{
    m_contentSearch->setDelay(delays.contentSearch);
    m_previewDebounce.setSingleShot(true);
    m_previewDebounce.setInterval(delays.keyRepeatLoad);
    // The store rescans reported folders in the background, so the reload
    // that follows a report reads the tree from before it: while shown, the
    // list reloads again when the new tree lands (its sections go out last).
    connect(&m_store, &NoteStore::treeSectionsChanged, this, [this] {
        if (m_navState.isVisible())
            reloadList();
    });
    connect(&m_previewDebounce, &QTimer::timeout, this, [this] {
        if (m_selectedURL)
            loadIntoFocusedPane(*m_selectedURL, true);
    });
}

NavigatorViewState::~NavigatorViewState() = default;

QList<RecentItem> NavigatorViewState::filterItems(const QList<RecentItem>& all, const FilterInputs& inputs)
{
    const NoteTextMatcher matcher(inputs.query);
    QList<RecentItem> result;
    for (const RecentItem& item : navigatorFirstPass(all, inputs)) {
        if (!navigatorItemIsMarkdown(item.url))
            continue;
        if (!inputs.specialFilter && inputs.groupFilter && item.groupIndex != *inputs.groupFilter)
            continue;
        if (!inputs.query.isEmpty() && !matcher.matchesName(item.name)
            && !(inputs.searchInContent && inputs.contentMatches.contains(item.url)))
            continue;
        result.append(item);
    }
    return result;
}

std::optional<int> NavigatorViewState::lineCount(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    int count = 1;
    for (qsizetype i = 0; i < text->size(); ++i) {
        if (text->at(i) == u'\n' && (i == 0 || text->at(i - 1) != u'\r'))
            ++count;
    }
    return count;
}

NavigatorViewState::FilterInputs NavigatorViewState::filterInputs() const
{
    FilterInputs inputs;
    inputs.query = m_searchQuery;
    inputs.searchInContent = m_searchInContent;
    inputs.groupFilter = m_groupFilter;
    inputs.specialFilter = m_specialFilter;
    inputs.contentMatches = m_contentMatches;
    inputs.workspaces = m_prefs.workspaces();
    inputs.isStarred = [this](const QUrl& url) { return m_store.isStarred(url); };
    inputs.changedURLs = m_store.changedPreviewURLs();
    inputs.previewedURLs = m_store.previewedURLs();
    inputs.missingStarredItems = [this] { return m_store.missingStarredItems(); };
    return inputs;
}

QList<RecentItem> NavigatorViewState::filteredItems() const
{
    return filterItems(m_allItems, filterInputs());
}

std::optional<int> NavigatorViewState::focusedPreviewLineCount() const
{
    return lineCount(m_navState.focusedPane().content());
}

void NavigatorViewState::setSearchQuery(const QString& query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    scheduleContentSearch();
    Q_EMIT filtersChanged();
}

void NavigatorViewState::setSearchInContent(bool on)
{
    if (on == m_searchInContent)
        return;
    m_searchInContent = on;
    scheduleContentSearch();
    Q_EMIT filtersChanged();
}

void NavigatorViewState::setGroupFilter(std::optional<int> group)
{
    if (group == m_groupFilter)
        return;
    m_groupFilter = group;
    Q_EMIT filtersChanged();
}

void NavigatorViewState::setSpecialFilter(std::optional<SpecialFilter> filter)
{
    if (filter == m_specialFilter)
        return;
    m_specialFilter = filter;
    Q_EMIT filtersChanged();
}

void NavigatorViewState::setContentMatches(QSet<QUrl> matches)
{
    if (matches == m_contentMatches)
        return;
    m_contentMatches = std::move(matches);
    Q_EMIT filtersChanged();
}

void NavigatorViewState::scheduleContentSearch()
{
    if (!m_searchInContent) {
        m_contentSearch->cancel();
        setContentMatches({});
        return;
    }
    if (m_searchQuery.isEmpty())
        return;
    QList<QUrl> urls;
    urls.reserve(m_allItems.size());
    for (const RecentItem& item : std::as_const(m_allItems))
        urls.append(item.url);
    m_contentSearch->schedule(m_searchQuery, urls);
}

void NavigatorViewState::setSelectedURL(const std::optional<QUrl>& url)
{
    if (url == m_selectedURL)
        return;
    m_selectedURL = url;
    m_previewDebounce.stop();
    m_keyRepeatLoadScheduled = m_isKeyRepeat;
    if (m_isKeyRepeat)
        m_previewDebounce.start();
    else if (url)
        loadIntoFocusedPane(*url, false);
    Q_EMIT selectedURLChanged();
}

void NavigatorViewState::setSelectedURLs(QSet<QUrl> urls)
{
    if (urls == m_selectedURLs)
        return;
    m_selectedURLs = std::move(urls);
    Q_EMIT selectedURLsChanged();
}

void NavigatorViewState::flushKeyRepeatLoad()
{
    m_isKeyRepeat = false;
    const bool scheduled = std::exchange(m_keyRepeatLoadScheduled, false);
    m_previewDebounce.stop();
    if (scheduled && m_selectedURL)
        loadIntoFocusedPane(*m_selectedURL, false);
}

void NavigatorViewState::cancelPreviewDebounce()
{
    m_previewDebounce.stop();
    m_keyRepeatLoadScheduled = false;
}

void NavigatorViewState::loadIntoFocusedPane(const QUrl& url, bool isKeyRepeat)
{
    m_navState.focusedPane().load(url, isKeyRepeat, m_stores, m_prefs.fileTrees());
}

bool NavigatorViewState::storedFlag(const NavigatorSettingKeys::Setting<bool>& setting) const
{
    const QVariant value = m_defaults.object(setting.key);
    return value.typeId() == QMetaType::Bool ? value.toBool() : setting.fallback;
}

bool NavigatorViewState::layoutIsHorizontal() const
{
    return storedFlag(NavigatorSettingKeys::layoutHorizontal);
}

void NavigatorViewState::setLayoutIsHorizontal(bool horizontal)
{
    const bool changed = horizontal != layoutIsHorizontal();
    m_defaults.set(NavigatorSettingKeys::layoutHorizontal.key, horizontal);
    if (changed)
        Q_EMIT layoutChanged();
}

void NavigatorViewState::setShowStatusBar(bool show)
{
    m_defaults.set(NavigatorSettingKeys::showStatusBar.key, show);
    if (show == m_showStatusBar)
        return;
    m_showStatusBar = show;
    Q_EMIT statusBarChanged();
}

bool NavigatorViewState::diffAutoScroll() const
{
    return storedFlag(NavigatorSettingKeys::diffAutoScroll);
}

void NavigatorViewState::setDiffAutoScroll(bool on)
{
    m_defaults.set(NavigatorSettingKeys::diffAutoScroll.key, on);
}

bool NavigatorViewState::sidebarVisible() const
{
    return storedFlag(NavigatorSettingKeys::sidebarVisible);
}

void NavigatorViewState::setSidebarVisible(bool visible)
{
    const bool changed = visible != sidebarVisible();
    m_defaults.set(NavigatorSettingKeys::sidebarVisible.key, visible);
    if (changed)
        Q_EMIT sidebarChanged();
}

NavigatorSidebarTab NavigatorViewState::sidebarTab() const
{
    const auto& setting = NavigatorSettingKeys::sidebarTab;
    const QVariant value = m_defaults.object(setting.key);
    if (value.typeId() != QMetaType::QString)
        return setting.fallback;
    return navigatorSidebarTabFromRawValue(value.toString()).value_or(setting.fallback);
}

void NavigatorViewState::setSidebarTab(NavigatorSidebarTab tab)
{
    const bool changed = tab != sidebarTab();
    m_defaults.set(NavigatorSettingKeys::sidebarTab.key, rawValue(tab));
    if (changed)
        Q_EMIT sidebarTabChanged();
}

double NavigatorViewState::sidebarWidth() const
{
    const auto& setting = NavigatorSettingKeys::sidebarWidth;
    const QVariant value = m_defaults.object(setting.key);
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::LongLong)
        return setting.fallback;
    return value.toDouble();
}

void NavigatorViewState::setSidebarWidth(double width)
{
    m_defaults.set(NavigatorSettingKeys::sidebarWidth.key, width);
}

void NavigatorViewState::refreshItems(const QStringList& changedPaths)
{
    reloadList();
    reloadChangedPanes(changedPaths);
    m_refresher->refresh(changedPaths, m_groupFilter ? m_prefs.rootPath(*m_groupFilter) : std::nullopt);
}

void NavigatorViewState::reloadList()
{
    m_allItems = m_store.recentItems(std::nullopt);
    autoTrackNewFiles();
    Q_EMIT itemsChanged();
    scheduleContentSearch();
}

// A pane never keeps the text and marks of a note changed or deleted on disk
// (a restored version, another program's edit); a pane whose note is as it
// was keeps its place and marks, whatever else changed in its folder.
void NavigatorViewState::reloadChangedPanes(const QStringList& changedFolders)
{
    for (const std::unique_ptr<PreviewPaneNode>& pane : m_navState.panes()) {
        const QString path = pane->url().toLocalFile();
        if (path.isEmpty() || !changedFolders.contains(QDir::cleanPath(QFileInfo(path).absolutePath())))
            continue;
        if (pane->content() != NoteFileCodec::readFileText(path))
            pane->load(pane->url(), false, m_stores, m_prefs.fileTrees());
    }
}

std::optional<RecentItem> NavigatorViewState::itemOf(const QUrl& url) const
{
    for (const QList<RecentItem>& items : {filteredItems(), m_allItems}) {
        for (const RecentItem& item : items) {
            if (item.url == url)
                return item;
        }
    }
    return std::nullopt;
}

void NavigatorViewState::selectNext()
{
    selectNeighbour(1);
}

void NavigatorViewState::selectPrevious()
{
    selectNeighbour(-1);
}

void NavigatorViewState::selectNeighbour(int step)
{
    const QList<RecentItem> items = filteredItems();
    if (items.isEmpty())
        return;
    setSelectedURLs({});
    const auto at = std::find_if(items.begin(), items.end(),
                                 [this](const RecentItem& item) { return item.url == m_selectedURL; });
    if (at == items.end()) {
        setSelectedURL(items.first().url);
        return;
    }
    const qsizetype index = std::clamp<qsizetype>(std::distance(items.begin(), at) + step, 0, items.size() - 1);
    setSelectedURL(items.at(index).url);
}

void NavigatorViewState::openSidebar(NavigatorSidebarTab tab, const std::optional<RecentItem>& item)
{
    setSidebarTab(tab);
    if (tab == NavigatorSidebarTab::history && item)
        Q_EMIT historyRequested(*item);
    if (!sidebarVisible())
        setSidebarVisible(true);
}

QList<qint64> NavigatorViewState::visibleWorkspaces() const
{
    return WorkspaceFilterModel::visibleWorkspaces(m_prefs.tabGroupOrder(), m_prefs.visibleWorkspaceIndices());
}

void NavigatorViewState::cycleWorkspaceFilter(bool forward)
{
    const std::optional<int> next = WorkspaceFilterModel::cycledFilter(visibleWorkspaces(), m_groupFilter, forward);
    setSpecialFilter(std::nullopt);
    setGroupFilter(next);
    if (next)
        Q_EMIT pillScrollRequested(*next);
}

// The notes a root held when its auto-tracking began are tracked as changed;
// a note that turns up there later is tracked as new. A root whose
// auto-tracking is turned off begins afresh when it is turned on again.
void NavigatorViewState::autoTrackNewFiles()
{
    const QStringList stored = m_defaults.object(NavigatorSettingKeys::autoTrackingRoots).toStringList();
    const QSet<QString> begun(stored.cbegin(), stored.cend());
    const std::optional<WorkspaceFilterModel::AutoTrack> found =
        WorkspaceFilterModel::autoTrack(m_allItems, m_prefs.fileTrees(), m_store.previewedURLs(), begun);
    const QSet<QString> roots = found ? found->roots : QSet<QString>();
    if (roots != begun) {
        QStringList sorted(roots.cbegin(), roots.cend());
        sorted.sort();
        m_defaults.set(NavigatorSettingKeys::autoTrackingRoots, sorted);
    }
    if (!found)
        return;
    m_store.batchAutoTrackURLs(found->existing);
    for (const QUrl& url : found->fresh)
        m_store.autoTrackNewURL(url);
}

void NavigatorViewState::openInNewTab(const std::optional<QUrl>& url)
{
    PreviewPaneNode& pane = m_navState.addPane();
    if (url)
        pane.load(*url, false, m_stores, m_prefs.fileTrees());
}
