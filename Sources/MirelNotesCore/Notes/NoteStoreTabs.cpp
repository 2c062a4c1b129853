// The note store's tabs and tab groups: what each group holds is read and
// written through TabGroups, tab addresses through TabAddress; every change of
// a group's tabs is saved at once.

#include "NoteStoreTabs.h"

#include "NoteStore.h"

#include "TabAddress.h"
#include "TabGroups.h"

#include <algorithm>

NoteStoreTabs::NoteStoreTabs(NoteStore& store)
    : m_store(store)
{
}

std::optional<QUrl> NoteStoreTabs::restoreTabURL(const QString& text) const
{
    return TabAddress::restoreTabURL(text, tabRoots());
}

// The vault comes first, then each file tree that has a path. Stored tab texts are resolved
// against these roots.
QStringList NoteStoreTabs::tabRoots() const
{
    QStringList roots{m_store.m_vaultURL.toLocalFile()};
    for (const FileTreeConfig& tree : m_store.currentFileTrees()) {
        if (!tree.rootPath.isEmpty())
            roots.append(tree.rootPath);
    }
    return roots;
}

// Loads every group, not just the active one, so that a later switch finds its tabs in
// `m_groupTabs`. Home pages are added in memory only; this method saves nothing. The text of the
// selected note is loaded afterwards by `continueStartUp`.
void NoteStoreTabs::restoreTabs()
{
    const QStringList roots = tabRoots();
    for (int group = 0; group < groupCount; ++group) {
        TabGroup restored = TabGroups::read(m_store.m_defaults, TabGroups::groupKey(group), roots);
        // Only the first group falls back to the legacy key, and only when its own key gives no
        // tabs. The selection then comes from there too, as the whole state is replaced.
        if (group == 0 && restored.tabs.isEmpty())
            restored = TabGroups::read(m_store.m_defaults, TabGroups::legacyKey(), roots);
        m_groupTabs[group] = std::move(restored.tabs);
        m_groupSelectedURLs[group] = std::move(restored.selected);
    }
    m_store.publishSelection(m_groupSelectedURLs[m_store.m_activeGroup]);
    if (m_store.m_prefs) {
        for (int group = 0; group < groupCount; ++group) {
            if (const std::optional<QUrl> page = m_store.m_prefs->homePage(group))
                m_groupTabs[group] = TabGroups::withPage(m_groupTabs[group], *page);
        }
    }
    m_store.publishTabs(m_groupTabs[m_store.m_activeGroup]);
    if (!m_store.m_selectedURL && !m_store.m_openTabs.isEmpty())
        m_store.publishSelection(m_store.m_openTabs.first());
}

// The active group lives in the store's `m_openTabs` and `m_selectedURL`. Its slot in
// `m_groupTabs` can be out of date until `switchToGroup` or `followGroupReorder` refreshes it, so
// a group's current state is read through here.
TabGroup NoteStoreTabs::groupState(int group) const
{
    if (group == m_store.m_activeGroup)
        return {m_store.m_openTabs, m_store.m_selectedURL};
    return {m_groupTabs[group], m_groupSelectedURLs[group]};
}

void NoteStoreTabs::saveGroupTabs(int group)
{
    if (group < 0 || group >= groupCount)
        return;
    TabGroups::write(m_store.m_defaults, TabGroups::groupKey(group), groupState(group));
}

// The tab is added before the switch and stays even when the open note cannot be left. The save at
// the end is needed because `switchToTab` returns without saving when the switch is refused or
// `url` is already selected.
void NoteStoreTabs::openTab(const QUrl& url)
{
    if (!m_store.m_openTabs.contains(url))
        m_store.publishTabs(m_store.m_openTabs + QList<QUrl>{url});
    switchToTab(url);
    saveGroupTabs(m_store.m_activeGroup);
}

void NoteStoreTabs::switchToTab(const QUrl& url)
{
    // Nothing has changed yet when leaving the note is refused, so the old tab simply stays
    // selected.
    if (m_store.m_selectedURL == url || !m_store.leaveSelectedNote(QStringLiteral("tabSwitch")))
        return;
    m_store.publishSelection(url);
    if (!TabAddress::isPluginTab(url))
        m_store.syncFromDisk(url);
    saveGroupTabs(m_store.m_activeGroup);
}

// Returns whether any tab is still open, not whether this one closed: refusing to close the only
// tab also gives true. The active group's home page is never closed here.
bool NoteStoreTabs::closeTab(const QUrl& url)
{
    if (isHomePage(url))
        return !m_store.m_openTabs.isEmpty();
    // The pending save is the selected note's, whichever note tab closes.
    if (!TabAddress::isPluginTab(url) && !m_store.leaveSelectedNote(std::nullopt))
        return !m_store.m_openTabs.isEmpty();
    QList<QUrl> tabs = m_store.m_openTabs;
    tabs.removeAll(url);
    m_store.publishTabs(std::move(tabs));
    if (m_store.m_selectedURL == url) {
        if (m_store.m_openTabs.isEmpty()) {
            m_store.publishSelection(std::nullopt);
            m_store.m_editing.close();
        } else {
            // The leftmost tab, not a neighbour of the closed one. A page there
            // leaves no tab on the closed note: the store lets its document go,
            // so that a sticky note on the file saves, watches and merges it.
            m_store.publishSelection(m_store.m_openTabs.first());
            if (!TabAddress::isPluginTab(*m_store.m_selectedURL))
                m_store.syncFromDisk(*m_store.m_selectedURL);
            else if (!TabAddress::isPluginTab(url))
                m_store.m_editing.close();
        }
    }
    saveGroupTabs(m_store.m_activeGroup);
    return !m_store.m_openTabs.isEmpty();
}

void NoteStoreTabs::closeAllTabs()
{
    if (!m_store.leaveSelectedNote(std::nullopt))
        return;
    m_store.publishTabs({});
    m_store.publishSelection(std::nullopt);
    m_store.m_editing.close();
    saveGroupTabs(m_store.m_activeGroup);
}

void NoteStoreTabs::closeOtherTabs(const QUrl& keep)
{
    if (!m_store.leaveSelectedNote(std::nullopt))
        return;
    QList<QUrl> kept;
    for (const QUrl& tab : std::as_const(m_store.m_openTabs)) {
        if (tab == keep)
            kept.append(tab);
    }
    m_store.publishTabs(std::move(kept));
    if (m_store.m_selectedURL != keep) {
        m_store.publishSelection(keep);
        m_store.syncFromDisk(keep); // a plug-in page loads as an empty text
    }
    saveGroupTabs(m_store.m_activeGroup);
}

void NoteStoreTabs::closeTabsToRight(const QUrl& url)
{
    const qsizetype position = m_store.m_openTabs.indexOf(url);
    if (position < 0)
        return;
    // Switched first, so that a flush that fails leaves every tab in place.
    if (m_store.m_selectedURL && m_store.m_openTabs.indexOf(*m_store.m_selectedURL) > position) {
        switchToTab(url);
        // `switchToTab` returns nothing, so the selection is what tells whether the switch went
        // through.
        if (m_store.m_selectedURL != url)
            return;
    }
    // With tabs [a, b, c, d] and b as `url`, the position is 1 and the first 2 tabs stay: [a, b].
    m_store.publishTabs(m_store.m_openTabs.first(position + 1));
    saveGroupTabs(m_store.m_activeGroup);
}

void NoteStoreTabs::moveTab(const QUrl& source, const QUrl& target)
{
    std::optional<QList<QUrl>> tabs = TabGroups::moved(m_store.m_openTabs, source, target);
    if (!tabs)
        return;
    m_store.publishTabs(std::move(*tabs));
    saveGroupTabs(m_store.m_activeGroup);
}

void NoteStoreTabs::switchToNextTab()
{
    if (const std::optional<qsizetype> next = TabGroups::wrappedIndex(m_store.m_openTabs, m_store.m_selectedURL, 1))
        switchToTab(m_store.m_openTabs.at(*next));
}

void NoteStoreTabs::switchToPreviousTab()
{
    if (const std::optional<qsizetype> previous =
            TabGroups::wrappedIndex(m_store.m_openTabs, m_store.m_selectedURL, -1))
        switchToTab(m_store.m_openTabs.at(*previous));
}

void NoteStoreTabs::switchToTabByIndex(qsizetype index)
{
    if (index >= 0 && index < m_store.m_openTabs.size())
        switchToTab(m_store.m_openTabs.at(index));
}

void NoteStoreTabs::switchToGroup(int group)
{
    if (group < 0 || group >= groupCount || group == m_store.m_activeGroup)
        return;
    if (!m_store.leaveSelectedNote(QStringLiteral("groupSwitch")))
        return;
    // The live tabs go into the old group's slot before the index changes, because from then on
    // `groupState` reads that group from its slot.
    const int previous = m_store.m_activeGroup;
    m_groupTabs[previous] = m_store.m_openTabs;
    m_groupSelectedURLs[previous] = m_store.m_selectedURL;
    saveGroupTabs(previous);
    // Until the tabs are published below, `m_openTabs` still holds the old group's tabs under the
    // new index; a save in between would write them under the new group's key.
    m_store.m_activeGroup = group;
    emit m_store.activeGroupChanged(group);
    m_store.publishTabs(m_groupTabs[group]);
    m_store.publishSelection(m_groupSelectedURLs[group]);
    if (m_store.m_selectedURL)
        m_store.syncFromDisk(*m_store.m_selectedURL); // a plug-in page loads as an empty text
    else
        m_store.m_editing.close();
    saveGroupTabs(group);
    // `restoreTabs` added only the pages known at start-up; one chosen since then is added here.
    ensureHomePage(group);
}

// Each entry of `sources` is the former position of the group now standing there; an entry out of
// range, such as -1, gives an empty group. With [1, 0] and group 0 active, the two groups trade
// tabs, the active index becomes 1 and both are saved. The open tabs are not published again, as
// the active group only changes its number.
void NoteStoreTabs::followGroupReorder(const QList<qint64>& sources)
{
    const int wasActive = m_store.m_activeGroup;
    m_groupTabs[wasActive] = m_store.m_openTabs;
    m_groupSelectedURLs[wasActive] = m_store.m_selectedURL;
    // The moves read from copies: with [1, 0], writing slot 0 first would otherwise lose the tabs
    // that slot 1 needs.
    const auto tabs = m_groupTabs;
    const auto selected = m_groupSelectedURLs;
    QList<int> moved;
    for (qsizetype position = 0; position < std::min<qsizetype>(sources.size(), groupCount); ++position) {
        const qint64 from = sources.at(position);
        if (from == position)
            continue;
        const bool kept = from >= 0 && from < groupCount;
        m_groupTabs[position] = kept ? tabs[from] : QList<QUrl>();
        m_groupSelectedURLs[position] = kept ? selected[from] : std::nullopt;
        moved.append(int(position));
    }
    const qsizetype activeNow = sources.indexOf(wasActive);
    if (activeNow >= 0 && activeNow < groupCount)
        m_store.m_activeGroup = int(activeNow);
    // Saved only after the active index is settled, because `groupState` takes the active group's
    // tabs from `m_openTabs` and the others from their slots.
    for (int group : moved)
        saveGroupTabs(group);
    if (m_store.m_activeGroup != wasActive)
        emit m_store.activeGroupChanged(m_store.m_activeGroup);
}

// `group` only picks the page; the tabs changed and saved are the active group's. It must
// therefore be the active group, as it is when `switchToGroup` calls this last.
void NoteStoreTabs::ensureHomePage(int group)
{
    const std::optional<QUrl> page = m_store.m_prefs ? m_store.m_prefs->homePage(group) : std::nullopt;
    if (!page)
        return;
    m_store.publishTabs(TabGroups::withPage(m_store.m_openTabs, *page));
    saveGroupTabs(m_store.m_activeGroup);
}

bool NoteStoreTabs::isHomePage(const QUrl& url) const
{
    const std::optional<QUrl> page = m_store.m_prefs ? m_store.m_prefs->homePage(m_store.m_activeGroup) : std::nullopt;
    // Without a home page the optional is empty and equals no URL, so every tab counts as an
    // ordinary one.
    return page == url;
}
