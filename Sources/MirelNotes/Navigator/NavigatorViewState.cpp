/*
 * Keeps the note list, the selection and the preview panes in step. The store hands a list to
 * showItems, which keeps it, runs auto-tracking, announces it and schedules the content search;
 * the rows shown are derived from it by filteredItems. A new selection passes through
 * setSelectedURL, which loads the note into the focused pane at once, or leaves it to a
 * single-shot timer while a key repeats, until flushKeyRepeatLoad ends the repeat. A reported disk
 * change enters at refreshItems, which renews both the list and the affected panes.
 */
#include "NavigatorViewState.h"

#include "NavigatorListRefresher.h"
#include "WorkspaceFilterModel.h"

#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Navigator/PreviewPaneNode.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <utility>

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
    , m_stores{std::make_shared<NoteHistoryPreviewSource>(store.historyStore()),
               std::make_shared<NoteStorePreviewTracker>(&store)}
    , m_settings(new NavigatorViewSettings(defaults, this))
    , m_filter(new NavigatorListFilter(m_allItems, store, prefs, delays.contentSearch, this))
    , m_refresher(new NavigatorListRefresher(NavigatorListRefresher::scansOf(store), delays.refresh, this))
{
    // Each repeated move starts the wait again, so a held key loads only the note it rests on.
    // With the default 150 ms, moves at 0, 30 and 60 ms give one load at about 210 ms.
    m_previewDebounce.setSingleShot(true);
    m_previewDebounce.setInterval(delays.keyRepeatLoad);
    // The store rescans reported folders in the background, so the reload
    // that follows a report reads the tree from before it: while shown, the
    // list reloads again when the new tree lands (its sections go out last).
    connect(&m_store, &NoteStore::treeSectionsChanged, this, [this] {
        if (m_navState.isVisible())
            reloadList();
    });
    // The selection is read when the timer fires, not when it was started. The scheduled flag
    // stays set, so the key's release still loads the note once more as a normal load.
    connect(&m_previewDebounce, &QTimer::timeout, this, [this] {
        if (m_selectedURL)
            loadIntoFocusedPane(*m_selectedURL, true);
    });
}

NavigatorViewState::~NavigatorViewState() = default;

std::optional<int> NavigatorViewState::lineCount(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // Empty text counts as 1, and a final line feed adds one: "a\nb\n" gives 3. In "a\r\nb" the
    // line feed follows a carriage return, so the result is 1.
    int count = 1;
    for (qsizetype i = 0; i < text->size(); ++i) {
        if (text->at(i) == u'\n' && (i == 0 || text->at(i - 1) != u'\r'))
            ++count;
    }
    return count;
}

QList<RecentItem> NavigatorViewState::filteredItems() const
{
    return m_filteredItems.items(m_allItems, m_filter->inputs(), m_store.starredURLs());
}

std::optional<int> NavigatorViewState::focusedPreviewLineCount() const
{
    return lineCount(m_navState.focusedPane().content());
}

void NavigatorViewState::setSelectedURL(const std::optional<QUrl>& url)
{
    // Choosing the same URL again returns before the timer is touched, so a delayed load already
    // waiting still runs.
    if (url == m_selectedURL)
        return;
    m_selectedURL = url;
    // A load still waiting from an earlier repeated move is dropped first; otherwise it would load
    // the new note a second time. Clearing the selection loads nothing, so the pane keeps its
    // note.
    m_previewDebounce.stop();
    m_keyRepeatLoadScheduled = m_isKeyRepeat;
    if (m_isKeyRepeat)
        m_previewDebounce.start();
    else if (url)
        loadIntoFocusedPane(*url, false);
    // Sent after the load has been asked for, so outside a key repeat listeners find the focused
    // pane already told of the new note.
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
    // Taking the flag also clears it, so a second release without a move in between loads nothing.
    const bool scheduled = std::exchange(m_keyRepeatLoadScheduled, false);
    m_previewDebounce.stop();
    if (scheduled && m_selectedURL)
        loadIntoFocusedPane(*m_selectedURL, false);
}

void NavigatorViewState::cancelPreviewDebounce()
{
    // Unlike a flush, this clears the flag without loading, so the next release does not bring the
    // dropped note back. The key-repeat state itself is left as it is.
    m_previewDebounce.stop();
    m_keyRepeatLoadScheduled = false;
}

void NavigatorViewState::loadIntoFocusedPane(const QUrl& url, bool isKeyRepeat)
{
    m_navState.focusedPane().load(url, isKeyRepeat, m_stores, m_prefs.fileTrees());
}

void NavigatorViewState::refreshItems(const QStringList& changedPaths)
{
    reloadList();
    reloadChangedPanes(changedPaths);
    // Without a workspace filter no root is passed, so the scan is not tied to one workspace.
    const std::optional<int> group = m_filter->groupFilter();
    m_refresher->refresh(changedPaths, group ? m_prefs.rootPath(*group) : std::nullopt);
}

// The list shown so far stays until the store hands the new one over: over
// tens of thousands of notes it is built off the window's thread.
void NavigatorViewState::reloadList()
{
    m_store.requestRecentItems(std::nullopt, this, [this](const QList<RecentItem>& items) { showItems(items); });
}

void NavigatorViewState::showItems(const QList<RecentItem>& items)
{
    m_allItems = items;
    // The flag and the tracking are brought up to date before itemsChanged, so listeners do not
    // pair the new list with the old loading state.
    m_listLoading = m_store.isWalkingTrees();
    autoTrackNewFiles();
    Q_EMIT itemsChanged();
    m_filter->scheduleContentSearch();
}

// A pane never keeps the text and marks of a note changed or deleted on disk
// (a restored version, another program's edit); a pane whose note is as it
// was keeps its place and marks, whatever else changed in its folder.
void NavigatorViewState::reloadChangedPanes(const QStringList& changedFolders)
{
    for (const std::unique_ptr<PreviewPaneNode>& pane : m_navState.panes()) {
        const QString path = pane->url().toLocalFile();
        // A pane without a local file is skipped. Folders are matched as exact cleaned absolute
        // paths, so the note /v/a/n.md is checked when /v/a is reported, but not when only /v is.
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
    selectAfterSteps({1});
}

void NavigatorViewState::selectPrevious()
{
    selectAfterSteps({-1});
}

void NavigatorViewState::selectAfterSteps(const QList<int>& steps)
{
    const QList<RecentItem> items = filteredItems();
    if (items.isEmpty() || steps.isEmpty())
        return;
    // The multiple selection is emptied even when the step is stopped at an end and the focused
    // row stays put.
    setSelectedURLs({});
    // With no selection nothing matches, and the index stays empty.
    const auto at = std::find_if(items.begin(), items.end(),
                                 [this](const RecentItem& item) { return item.url == m_selectedURL; });
    std::optional<qsizetype> index;
    if (at != items.end())
        index = std::distance(items.begin(), at);
    // With five notes and index 3, the steps 1, 1, -1 go to 4, stay at 4, then return to 3. When
    // the selection is not listed, the first step only lands on note 0, whatever its direction, so
    // 1, 1 ends on note 1. At least one step is certain here, so the index is set afterwards.
    for (const int step : steps)
        index = index ? std::clamp<qsizetype>(*index + step, 0, items.size() - 1) : 0;
    setSelectedURL(items.at(*index).url);
}

void NavigatorViewState::openSidebar(NavigatorSidebarTab tab, const std::optional<RecentItem>& item)
{
    // The tab is stored before the sidebar is shown, so whoever answers sidebarChanged already
    // reads the tab asked for.
    m_settings->setSidebarTab(tab);
    if (tab == NavigatorSidebarTab::history && item)
        Q_EMIT historyRequested(*item);
    if (!m_settings->sidebarVisible())
        m_settings->setSidebarVisible(true);
}

QList<qint64> NavigatorViewState::visibleWorkspaces() const
{
    return WorkspaceFilterModel::visibleWorkspaces(m_prefs.tabGroupOrder(), m_prefs.visibleWorkspaceIndices());
}

void NavigatorViewState::cycleWorkspaceFilter(bool forward)
{
    // The next workspace is worked out from the current filter before either filter is changed. An
    // empty result means no workspace filter, and then there is no pill to scroll to.
    const std::optional<int> next =
        WorkspaceFilterModel::cycledFilter(visibleWorkspaces(), m_filter->groupFilter(), forward);
    m_filter->setSpecialFilter(std::nullopt);
    m_filter->setGroupFilter(next);
    if (next)
        Q_EMIT pillScrollRequested(*next);
}

// The notes a root held when its auto-tracking began are tracked as changed;
// a note that turns up there later is tracked as new. A root whose
// auto-tracking is turned off begins afresh when it is turned on again.
void NavigatorViewState::autoTrackNewFiles()
{
    const QSet<QString> begun = m_settings->autoTrackingRoots();
    const std::optional<WorkspaceFilterModel::AutoTrack> found =
        WorkspaceFilterModel::autoTrack(m_allItems, m_prefs.fileTrees(), m_store.previewedURLs(), begun);
    // No result counts as no roots, which empties the stored set. The set is written only when it
    // differs, since this runs for every list the store hands over.
    const QSet<QString> roots = found ? found->roots : QSet<QString>();
    if (roots != begun)
        m_settings->setAutoTrackingRoots(roots);
    if (!found)
        return;
    // Notes already there go to the tracker in one batch, while the new ones are handed over one
    // by one.
    m_store.navigatorTracking().batchAutoTrackURLs(found->existing);
    for (const QUrl& url : found->fresh)
        m_store.navigatorTracking().autoTrackNewURL(url);
}

void NavigatorViewState::openInNewTab(const std::optional<QUrl>& url)
{
    // The load goes to the pane just added and leaves the list's selection alone, so
    // selectedURLChanged is not sent. Without a URL the pane stays as it was created.
    PreviewPaneNode& pane = m_navState.addPane();
    if (url)
        pane.load(*url, false, m_stores, m_prefs.fileTrees());
}
