/*
 * Drives one inline edit at a time, kept in SidebarState as an address, a name, a kind and a
 * pending parent that belong together. The two start methods fill these values, commitRename reads
 * them as one RenameRules::Edit and passes the resulting action to the store, and clearEditing
 * empties them. Tree signals from the store lead to a disk check that can end the edit early.
 */
#include "RenameController.h"

#include "SidebarState.h"
#include "MirelNotes/Ui/TreeItem.h"

#include "MirelNotesCore/Notes/NoteNaming.h"
#include "MirelNotesCore/Notes/NoteStore.h"

// An empty `exists` falls back to NoteNaming::isTaken, so m_exists can be called without a check.
RenameController::RenameController(NoteStore& store, SidebarState& state, RenameRules::Exists exists, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_state(state)
    , m_exists(exists ? std::move(exists) : RenameRules::Exists(NoteNaming::isTaken))
{
    connect(&m_store, &NoteStore::treeChanged, this, &RenameController::dropEditOfVanishedItem);
    connect(&m_store, &NoteStore::treeSectionsChanged, this, &RenameController::dropEditOfVanishedItem);
}

void RenameController::startEditing(const FileNode& node)
{
    m_state.setPendingFolderParent(std::nullopt);
    m_state.setEditingURL(node.url);
    m_state.setEditingIsDirectory(node.isDirectory);
    m_state.setEditingName(node.name);
}

void RenameController::startPendingFolder(const QUrl& parent)
{
    m_state.setPendingFolderParent(parent);
    // The new folder has no address yet, so a sentinel stands in for it; isPendingFolder later
    // tells this edit from a rename.
    m_state.setEditingURL(pendingFolderSentinel());
    m_state.setEditingName(nextAvailableFolderName(parent));
    m_state.setEditingIsDirectory(true);
    // The vault root is left out of the expanded set. Both sides pass through fileUrl so that they
    // are compared in the same form.
    if (fileUrl(parent.toLocalFile()) != fileUrl(m_store.vaultURL().toLocalFile()))
        m_store.setExpandedFolders(m_store.expandedFolders() + QSet<QUrl>{parent});
}

QString RenameController::nextAvailableFolderName(const QUrl& parent)
{
    return NoteNaming::freeFolderName(parent.toLocalFile(), QStringLiteral("New Folder"));
}

RenameRules::Edit RenameController::edit() const
{
    return {m_state.editingURL(), m_state.editingName(), m_state.editingIsDirectory(), m_state.pendingFolderParent()};
}

bool RenameController::isEditingNameValid() const
{
    return RenameRules::isValid(edit(), m_store.vaultURL(), m_exists);
}

void RenameController::commitRename()
{
    // This is a copy: if a store call below publishes a tree and dropEditOfVanishedItem clears the
    // state, the address and name in use here stay intact.
    const RenameRules::Edit current = edit();
    const QString name = RenameRules::trimmed(current.editingName);
    switch (RenameRules::commitAction(current, m_store.vaultURL(), m_exists)) {
    // The parent can be dereferenced because commitAction answers createFolder only when one is
    // set.
    case RenameRules::Commit::createFolder:
        (void)m_store.operations().addFolder(*current.pendingFolderParent, name);
        break;
    case RenameRules::Commit::renameFolder:
        (void)m_store.operations().renameFolder(*current.editingURL, name);
        break;
    case RenameRules::Commit::renameNote:
        (void)m_store.operations().renameFile(*current.editingURL, name);
        break;
    case RenameRules::Commit::abandon:
        break;
    }
    clearEditing();
}

void RenameController::clearEditing()
{
    m_state.setEditingURL(std::nullopt);
    m_state.setEditingName(QString());
    m_state.setEditingIsDirectory(false);
    m_state.setPendingFolderParent(std::nullopt);
}

// The trees of sections are rescanned later than the vault's, so the disk,
// not a tree, says whether the item is gone; a published tree says when to ask.
void RenameController::dropEditOfVanishedItem()
{
    const std::optional<QUrl> url = m_state.editingURL();
    if (!url)
        return;
    // A sentinel names nothing on disk, so for a new folder the parent is watched instead, or the
    // vault when no parent is set.
    const QUrl watched = isPendingFolder(*url) ? m_state.pendingFolderParent().value_or(m_store.vaultURL()) : *url;
    if (!m_exists(watched.toLocalFile()))
        clearEditing();
}
