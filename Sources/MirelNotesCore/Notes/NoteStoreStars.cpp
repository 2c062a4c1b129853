// The note store's stars: the global set under "starredURLs" in the defaults,
// and each workspace's own stars kept in its record by the preferences.

#include "NoteStore.h"

#include "DirectoryScanner.h"
#include "StarredNotes.h"

void NoteStore::restoreStarred()
{
    if (std::optional<QSet<QUrl>> starred = StarredNotes::restored(m_defaults.object(StarredNotes::defaultsKey())))
        publish(m_starredURLs, std::move(*starred), &NoteStore::starredURLsChanged);
}

void NoteStore::saveStarred()
{
    m_defaults.set(StarredNotes::defaultsKey(), StarredNotes::stored(m_starredURLs));
}

void NoteStore::replaceStarred(QSet<QUrl> starred)
{
    publish(m_starredURLs, std::move(starred), &NoteStore::starredURLsChanged);
    saveStarred();
}

bool NoteStore::isStarred(const QUrl& url) const
{
    return m_starredURLs.contains(url);
}

void NoteStore::toggleStar(const QUrl& url)
{
    QSet<QUrl> starred = m_starredURLs;
    if (!starred.remove(url))
        starred.insert(url);
    replaceStarred(std::move(starred));
}

// Without stars the tree is not flattened: over tens of thousands of notes
// that held the window each time the starred list followed a change.
QList<FileNode> NoteStore::starredNodes() const
{
    if (m_starredURLs.isEmpty())
        return {};
    return StarredNotes::starredNodes(DirectoryScanner::allFiles(m_tree),
                                      [this](const QUrl& url) { return m_starredURLs.contains(url); });
}

QList<QUrl> NoteStore::missingStarredURLs() const
{
    QList<QUrl> missing = StarredNotes::missingURLs(m_starredURLs, StarredNotes::allFiles(m_tree, m_treeSections));
    // Not known to be gone before its tree's first walk lands.
    missing.removeIf([this](const QUrl& url) { return isInUnwalkedTree(url); });
    return missing;
}

QList<NoteStore::RecentItem> NoteStore::missingStarredItems() const
{
    return StarredNotes::missingItems(missingStarredURLs());
}

bool NoteStore::isStarred(const QUrl& url, int group) const
{
    return m_prefs && m_prefs->starredPaths(group).contains(url.toLocalFile());
}

void NoteStore::toggleStar(const QUrl& url, int group)
{
    if (m_prefs)
        m_prefs->toggleStar(url.toLocalFile(), group);
    emit workspaceStarsChanged(group);
}

QList<FileNode> NoteStore::starredNodes(int group) const
{
    const QSet<QString> paths = m_prefs ? m_prefs->starredPaths(group) : QSet<QString>();
    if (paths.isEmpty())
        return {};
    return StarredNotes::starredNodes(StarredNotes::allFiles(m_tree, m_treeSections),
                                      [&paths](const QUrl& url) { return paths.contains(url.toLocalFile()); });
}
