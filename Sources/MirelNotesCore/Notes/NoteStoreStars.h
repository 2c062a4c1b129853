#pragma once

#include "FileNode.h"
#include "RecentNotes.h"

#include <QList>
#include <QSet>
#include <QUrl>

class NoteStore;

// The note store's stars, with the rules in StarredNotes. Owned by the store,
// which publishes the global set and forwards the questions here.
//
// The global set lives under "starredURLs" in the defaults; every change of
// it is saved at once. A workspace's own stars are paths kept in its record by
// the preferences, never re-keyed when a note moves; without preferences
// nothing is starred there.
class NoteStoreStars {
public:
    explicit NoteStoreStars(NoteStore& store);

    // Reads the global set; a value that is not a list keeps the current set.
    // Called once at start-up.
    void restoreStarred();
    // Publishes the global starred set and saves it.
    void replaceStarred(QSet<QUrl> starred);
    bool isStarred(const QUrl& url) const;
    void toggleStar(const QUrl& url);
    // The starred notes of the vault's own tree (not of the sections), by name
    // ignoring case; equal names keep tree order.
    QList<FileNode> starredNodes() const;
    // Globally starred notes that no scanned tree holds, by file name as plain text.
    QList<QUrl> missingStarredURLs() const;
    // The same as recent-notes rows, dated in the distant past.
    QList<RecentItem> missingStarredItems() const;

    bool isStarred(const QUrl& url, int group) const;
    // Stars or unstars the path in the workspace; announces it in every case,
    // also when there was nothing to change.
    void toggleStar(const QUrl& url, int group);
    // The workspace's starred notes of the vault's tree and of the sections,
    // each file once, by name ignoring case.
    QList<FileNode> starredNodes(int group) const;

private:
    // Writes the global set, changed or not.
    void saveStarred();

    NoteStore& m_store;
};
