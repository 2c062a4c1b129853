// The note store's stars: the global set under "starredURLs" in the defaults,
// and each workspace's own stars kept in its record by the preferences.

#include "NoteStoreStars.h"

#include "NoteStore.h"

#include "DirectoryScanner.h"
#include "StarredNotes.h"

NoteStoreStars::NoteStoreStars(NoteStore& store)
    : m_store(store)
{
}

void NoteStoreStars::restoreStarred()
{
    if (std::optional<QSet<QUrl>> starred =
            StarredNotes::restored(m_store.m_defaults.object(StarredNotes::defaultsKey())))
        m_store.publish(m_store.m_starredURLs, std::move(*starred), &NoteStore::starredURLsChanged);
}

void NoteStoreStars::saveStarred()
{
    m_store.m_defaults.set(StarredNotes::defaultsKey(), StarredNotes::stored(m_store.m_starredURLs));
}

void NoteStoreStars::replaceStarred(QSet<QUrl> starred)
{
    m_store.publish(m_store.m_starredURLs, std::move(starred), &NoteStore::starredURLsChanged);
    saveStarred();
}

bool NoteStoreStars::isStarred(const QUrl& url) const
{
    return m_store.m_starredURLs.contains(url);
}

void NoteStoreStars::toggleStar(const QUrl& url)
{
    QSet<QUrl> starred = m_store.m_starredURLs;
    if (!starred.remove(url))
        starred.insert(url);
    replaceStarred(std::move(starred));
}

// Without stars the tree is not flattened: over tens of thousands of notes
// that held the window each time the starred list followed a change.
QList<FileNode> NoteStoreStars::starredNodes() const
{
    if (m_store.m_starredURLs.isEmpty())
        return {};
    return StarredNotes::starredNodes(DirectoryScanner::allFiles(m_store.m_tree),
                                      [this](const QUrl& url) { return m_store.m_starredURLs.contains(url); });
}

QList<QUrl> NoteStoreStars::missingStarredURLs() const
{
    QList<QUrl> missing = StarredNotes::missingURLs(m_store.m_starredURLs,
                                                    StarredNotes::allFiles(m_store.m_tree, m_store.m_treeSections));
    // Not known to be gone before its tree's first walk lands.
    missing.removeIf([this](const QUrl& url) { return m_store.m_walks.isInUnwalkedTree(url); });
    return missing;
}

QList<RecentItem> NoteStoreStars::missingStarredItems() const
{
    return StarredNotes::missingItems(missingStarredURLs());
}

bool NoteStoreStars::isStarred(const QUrl& url, int group) const
{
    return m_store.m_prefs && m_store.m_prefs->starredPaths(group).contains(url.toLocalFile());
}

void NoteStoreStars::toggleStar(const QUrl& url, int group)
{
    if (m_store.m_prefs)
        m_store.m_prefs->toggleStar(url.toLocalFile(), group);
    emit m_store.workspaceStarsChanged(group);
}

QList<FileNode> NoteStoreStars::starredNodes(int group) const
{
    const QSet<QString> paths = m_store.m_prefs ? m_store.m_prefs->starredPaths(group) : QSet<QString>();
    if (paths.isEmpty())
        return {};
    return StarredNotes::starredNodes(StarredNotes::allFiles(m_store.m_tree, m_store.m_treeSections),
                                      [&paths](const QUrl& url) { return paths.contains(url.toLocalFile()); });
}
