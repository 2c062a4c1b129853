#pragma once

#include "NoteOperations.h"

#include "MirelNotesCore/Platform/Trash.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class NoteStore;

// The note store's note and folder operations: new notes and folders,
// renames, moves, copies and deletions, and the sample note. Owned by the
// store and reached through `NoteStore::operations()`; the files are made in
// NoteOperations, their names in NoteNaming.
//
// Each acts on the disk at once, then brings the store's tabs, selection,
// stars, expanded folders, previews and trees in line. A failed write or
// folder creation is logged and shown in the file notice; the operation goes
// on as if the item existed.
class VaultOperations {
public:
    explicit VaultOperations(NoteStore& store);

    // A new note in `folder`, else in the active group's root folder, else in
    // the vault; opened in a tab with its heading selected.
    QUrl addNote(const std::optional<QUrl>& folder = std::nullopt);
    // A new note in the group's root folder (else the vault) for a sticky
    // note; no tab is opened.
    QUrl createNoteForTearOff(int group);
    // "New Folder" (counted when taken) in `parent`, else in the vault; expanded.
    QUrl addFolder(const std::optional<QUrl>& parent = std::nullopt);
    // The folder named after the cleaned `typedName` (counted when taken) in
    // the existing folder `parent`, rescanned and expanded; its URL. None, with
    // the failure in the file notice, when the name cleans to nothing, the
    // parent is missing or the folder cannot be made.
    std::optional<QUrl> addFolder(const QUrl& parent, const QString& typedName);
    // Renames the note to the cleaned name + ".md" (counted when taken) and
    // returns the new URL; nothing when the name cleans to nothing, is the
    // current one, the pending save did not go through or the move failed.
    // Tabs, selection, stars and the snapshot history follow the note; its
    // shared document moves with it, undo history and all.
    std::optional<QUrl> renameFile(const QUrl& note, const QString& typedName);
    // Gives the selected, automatically named note the title of its "# "
    // first line (counted when taken) and returns the new base name; the note
    // stays open without a reload. Nothing when there is nothing to rename.
    std::optional<QString> renameFromHeading(const QString& text);
    // Whether renaming the selected note after `title` would meet a file or
    // folder already there. Changes nothing.
    bool titleCollidesWithSibling(const QString& title) const;

    // The operations below write the pending save first and do nothing unless
    // it went through. Each item is handled on its own: a failure is logged and
    // shown, and the others go on. Open tabs, selection, stars and expanded
    // folders at or beneath a moved item follow it, as do its live shared
    // documents (undo history and all) and the open note's watch; nothing is
    // reloaded.

    // Renames the folder to the cleaned name (counted when taken) and returns
    // its new URL; nothing when the name cleans to nothing, is the current one
    // or the move failed. The snapshot histories of the open tabs beneath it
    // follow.
    std::optional<QUrl> renameFolder(const QUrl& folder, const QString& typedName);
    // Moves, or copies, each item into `folder` under its own name, counted
    // before the extension when taken. An item already in the folder stays as
    // it is; one that would land in itself (the folder is the item or lies
    // beneath it) is refused. The folder is expanded afterwards.
    void moveItems(const QList<QUrl>& items, const QUrl& folder, bool copy);
    // Moves the items to the trash. A deleted selection gives way to the first
    // remaining tab; with nothing open the newest file opens, and a vault left
    // without files gets the note "New Note". Returns the items the trash
    // refused: they stay where they are, with their tabs, selection and stars,
    // and are not reported as failures (the caller may offer removePermanently).
    [[nodiscard]] QList<QUrl> deleteFiles(const QSet<QUrl>& urls);
    // Removes the items for good, with deleteFiles' follow-up. Only after the
    // user confirmed it.
    void removeFilesPermanently(const QList<QUrl>& urls);
    // Moves every note of the vault's tree to the trash except those in its
    // "plugins" folder; images and folders stay. Opens a new "New Note".
    // Returns the notes the trash refused, left in place with their tabs and stars.
    [[nodiscard]] QList<QUrl> deleteAllNotes();
    // Writes the welcome note into the vault (counted when taken) and opens it.
    void createFromSample();

private:
    NoteOperations::Created makeNoteFile(const QUrl& folder);
    QUrl groupRootFolder(int group) const;
    // After a note moved from `from` to `to`: its history, shared document,
    // tab, selection, star and cached preview follow; tabs saved, rescanned.
    void followRename(const QUrl& from, const QUrl& to, bool reloadSelection);
    // After an item moved from `from` to `to`: the live shared documents at or
    // beneath it take their new addresses, and the open note is watched there.
    void followMovedDocuments(const QUrl& from, const QUrl& to);
    // After an item moved: tabs, selection, expanded folders, search results
    // and (for a move, also the item's own entry) stars at or beneath it
    // follow; cached previews go.
    void followMovedItem(const QUrl& from, const QUrl& to, bool itemStarFollows);
    // Moves or copies one item into `folder`; what went wrong, if anything.
    std::optional<QString> moveItem(const QUrl& item, const QString& folder, bool copy);
    // Deletes each item with `remover` (Trash::moveToTrash or
    // Trash::removePermanently), then brings the lists in line; the refused items.
    QList<QUrl> deleteItems(const QSet<QUrl>& urls, Trash::Result (*remover)(const QString& path));
    // Tabs, selection and stars leave the deleted items; rescanned.
    void followDeletion(const QSet<QUrl>& deleted);
    void selectAfterDeletion(const QSet<QUrl>& deleted);
    void openNewestOrReplacementNote();
    // Writes a note into the vault under the free name for `baseName`, rescans
    // and opens it.
    void openNewVaultNote(const QString& baseName, const QByteArray& text);
    // The failures of one operation, logged and shown together.
    void reportFileErrors(const QStringList& messages);
    // Logs a failed file operation and shows it in the file notice.
    void reportFileError(const std::optional<QString>& message);

    NoteStore& m_store;
};
