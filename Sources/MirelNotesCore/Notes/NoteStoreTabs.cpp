// The note store's tabs and tab groups: what each group holds is read and
// written through TabGroups, tab addresses through TabAddress; every change of
// a group's tabs is saved at once.

#include "NoteStore.h"

#include "NoteFileCodec.h"
#include "TabAddress.h"
#include "TabGroups.h"

#include <algorithm>

QString NoteStore::pluginScheme()
{
    return TabAddress::pluginScheme();
}

bool NoteStore::isPluginTab(const QUrl& url)
{
    return TabAddress::isPluginTab(url);
}

QUrl NoteStore::pluginURL(const QString& identifier, const QString& name)
{
    return TabAddress::pluginURL(identifier, name);
}

std::optional<QString> NoteStore::pluginID(const QUrl& url)
{
    return TabAddress::pluginID(url);
}

std::optional<QUrl> NoteStore::restoreTabURL(const QString& text) const
{
    return TabAddress::restoreTabURL(text, tabRoots());
}

QStringList NoteStore::tabRoots() const
{
    QStringList roots{m_vaultURL.toLocalFile()};
    for (const FileTreeConfig& tree : currentFileTrees()) {
        if (!tree.rootPath.isEmpty())
            roots.append(tree.rootPath);
    }
    return roots;
}

QString NoteStore::tabName(const QUrl& url)
{
    return TabAddress::tabName(url);
}

void NoteStore::restoreTabs()
{
    const QStringList roots = tabRoots();
    for (int group = 0; group < groupCount; ++group) {
        TabGroup restored = TabGroups::read(m_defaults, TabGroups::groupKey(group), roots);
        if (group == 0 && restored.tabs.isEmpty())
            restored = TabGroups::read(m_defaults, TabGroups::legacyKey(), roots);
        m_groupTabs[group] = std::move(restored.tabs);
        m_groupSelectedURLs[group] = std::move(restored.selected);
    }
    publishSelection(m_groupSelectedURLs[m_activeGroup]);
    if (m_prefs) {
        for (int group = 0; group < groupCount; ++group) {
            if (const std::optional<QUrl> page = m_prefs->homePage(group))
                m_groupTabs[group] = TabGroups::withPage(m_groupTabs[group], *page);
        }
    }
    publishTabs(m_groupTabs[m_activeGroup]);
    if (!m_selectedURL && !m_openTabs.isEmpty())
        publishSelection(m_openTabs.first());
}

TabGroup NoteStore::groupState(int group) const
{
    if (group == m_activeGroup)
        return {m_openTabs, m_selectedURL};
    return {m_groupTabs[group], m_groupSelectedURLs[group]};
}

void NoteStore::saveGroupTabs(int group)
{
    if (group < 0 || group >= groupCount)
        return;
    TabGroups::write(m_defaults, TabGroups::groupKey(group), groupState(group));
}

void NoteStore::publishTabs(QList<QUrl> tabs)
{
    publish(m_openTabs, std::move(tabs), &NoteStore::openTabsChanged);
}

void NoteStore::publishSelection(std::optional<QUrl> url)
{
    publish(m_selectedURL, std::move(url), &NoteStore::selectedURLChanged);
}

bool NoteStore::leaveSelectedNote(const std::optional<QString>& trigger)
{
    if (!m_selectedURL || isPluginTab(*m_selectedURL))
        return true;
    if (trigger && isRevisionHistoryEnabled()) {
        // The snapshot holds the text as its file holds it (CRLF, BOM), like a save's.
        m_revisionStore.captureSnapshot(m_selectedURL->toLocalFile(),
                                        NoteFileCodec::fileText(editingContent(), m_editing.diskFormat()),
                                        m_vaultURL.toLocalFile(), *trigger);
    }
    return flushSave() == FlushResult::clean;
}

void NoteStore::openTab(const QUrl& url)
{
    if (!m_openTabs.contains(url))
        publishTabs(m_openTabs + QList<QUrl>{url});
    switchToTab(url);
    saveGroupTabs(m_activeGroup);
}

void NoteStore::select(const QUrl& url)
{
    openTab(url);
}

void NoteStore::switchToTab(const QUrl& url)
{
    if (m_selectedURL == url || !leaveSelectedNote(QStringLiteral("tabSwitch")))
        return;
    publishSelection(url);
    if (!isPluginTab(url))
        syncFromDisk(url);
    saveGroupTabs(m_activeGroup);
}

bool NoteStore::closeTab(const QUrl& url)
{
    if (isHomePage(url))
        return !m_openTabs.isEmpty();
    // The pending save is the selected note's, whichever note tab closes.
    if (!isPluginTab(url) && !leaveSelectedNote(std::nullopt))
        return !m_openTabs.isEmpty();
    QList<QUrl> tabs = m_openTabs;
    tabs.removeAll(url);
    publishTabs(std::move(tabs));
    if (m_selectedURL == url) {
        if (m_openTabs.isEmpty()) {
            publishSelection(std::nullopt);
            m_editing.close();
        } else {
            // The leftmost tab, not a neighbour of the closed one. A page there
            // leaves no tab on the closed note: the store lets its document go,
            // so that a sticky note on the file saves, watches and merges it.
            publishSelection(m_openTabs.first());
            if (!isPluginTab(*m_selectedURL))
                syncFromDisk(*m_selectedURL);
            else if (!isPluginTab(url))
                m_editing.close();
        }
    }
    saveGroupTabs(m_activeGroup);
    return !m_openTabs.isEmpty();
}

void NoteStore::closeAllTabs()
{
    if (!leaveSelectedNote(std::nullopt))
        return;
    publishTabs({});
    publishSelection(std::nullopt);
    m_editing.close();
    saveGroupTabs(m_activeGroup);
}

void NoteStore::closeOtherTabs(const QUrl& keep)
{
    if (!leaveSelectedNote(std::nullopt))
        return;
    QList<QUrl> kept;
    for (const QUrl& tab : std::as_const(m_openTabs)) {
        if (tab == keep)
            kept.append(tab);
    }
    publishTabs(std::move(kept));
    if (m_selectedURL != keep) {
        publishSelection(keep);
        syncFromDisk(keep); // a plug-in page loads as an empty text
    }
    saveGroupTabs(m_activeGroup);
}

void NoteStore::closeTabsToRight(const QUrl& url)
{
    const qsizetype position = m_openTabs.indexOf(url);
    if (position < 0)
        return;
    // Switched first, so that a flush that fails leaves every tab in place.
    if (m_selectedURL && m_openTabs.indexOf(*m_selectedURL) > position) {
        switchToTab(url);
        if (m_selectedURL != url)
            return;
    }
    publishTabs(m_openTabs.first(position + 1));
    saveGroupTabs(m_activeGroup);
}

void NoteStore::moveTab(const QUrl& source, const QUrl& target)
{
    std::optional<QList<QUrl>> tabs = TabGroups::moved(m_openTabs, source, target);
    if (!tabs)
        return;
    publishTabs(std::move(*tabs));
    saveGroupTabs(m_activeGroup);
}

void NoteStore::switchToNextTab()
{
    if (const std::optional<qsizetype> next = TabGroups::wrappedIndex(m_openTabs, m_selectedURL, 1))
        switchToTab(m_openTabs.at(*next));
}

void NoteStore::switchToPreviousTab()
{
    if (const std::optional<qsizetype> previous = TabGroups::wrappedIndex(m_openTabs, m_selectedURL, -1))
        switchToTab(m_openTabs.at(*previous));
}

void NoteStore::switchToTabByIndex(qsizetype index)
{
    if (index >= 0 && index < m_openTabs.size())
        switchToTab(m_openTabs.at(index));
}

void NoteStore::switchToGroup(int group)
{
    if (group < 0 || group >= groupCount || group == m_activeGroup)
        return;
    if (!leaveSelectedNote(QStringLiteral("groupSwitch")))
        return;
    const int previous = m_activeGroup;
    m_groupTabs[previous] = m_openTabs;
    m_groupSelectedURLs[previous] = m_selectedURL;
    saveGroupTabs(previous);
    m_activeGroup = group;
    emit activeGroupChanged(group);
    publishTabs(m_groupTabs[group]);
    publishSelection(m_groupSelectedURLs[group]);
    if (m_selectedURL)
        syncFromDisk(*m_selectedURL); // a plug-in page loads as an empty text
    else
        m_editing.close();
    saveGroupTabs(group);
    ensureHomePage(group);
}

void NoteStore::followGroupReorder(const QList<qint64>& sources)
{
    const int wasActive = m_activeGroup;
    m_groupTabs[wasActive] = m_openTabs;
    m_groupSelectedURLs[wasActive] = m_selectedURL;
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
        m_activeGroup = int(activeNow);
    for (int group : moved)
        saveGroupTabs(group);
    if (m_activeGroup != wasActive)
        emit activeGroupChanged(m_activeGroup);
}

void NoteStore::ensureHomePage(int group)
{
    const std::optional<QUrl> page = m_prefs ? m_prefs->homePage(group) : std::nullopt;
    if (!page)
        return;
    publishTabs(TabGroups::withPage(m_openTabs, *page));
    saveGroupTabs(m_activeGroup);
}

bool NoteStore::isHomePage(const QUrl& url) const
{
    const std::optional<QUrl> page = m_prefs ? m_prefs->homePage(m_activeGroup) : std::nullopt;
    return page == url;
}
