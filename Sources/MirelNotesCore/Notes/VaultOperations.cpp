// The note store's note and folder operations: new notes and folders, renames,
// moves, copies and deletions, and the sample note. Each acts on the disk first,
// one item at a time, and then brings the store's tabs, selection, stars,
// expanded folders and previews in line.

#include "TabAddress.h"
#include "VaultOperations.h"

#include "NoteStore.h"

#include "DirectoryScanner.h"
#include "DocumentRegistry.h"
#include "FileKind.h"
#include "FolderCopy.h"
#include "NoteNaming.h"
#include "NoteOperations.h"
#include "PathRemap.h"
#include "WelcomeNote.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/Trash.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString replacementNoteName = QStringLiteral("New Note");
// Plug-in definitions live in the vault as Markdown files, but they are not notes.
const QString pluginsFolderName = QStringLiteral("plugins");

// A sticky note's waiting edit is written first, so that it goes along
// instead of landing at the old address after the move.
std::optional<QString> renameOnDisk(DocumentRegistry& documents, const QString& from, const QString& to)
{
    documents.flushBeneath(fileUrl(from));
    QFile item(from);
    if (item.rename(to))
        return std::nullopt;
    return QStringLiteral("Could not move %1 to %2: %3").arg(from, to, item.errorString());
}

std::optional<QString> copyOnDisk(DocumentRegistry& documents, const QString& from, const QString& to)
{
    documents.flushBeneath(fileUrl(from)); // the copy gets the newest text
    const FolderCopy::Result result = FolderCopy::copyItem(from, to);
    if (result.status == FolderCopy::Result::Status::copied)
        return std::nullopt;
    const FolderCopy::Failure& first = result.failures.first();
    const QString what = result.status == FolderCopy::Result::Status::incomplete
                             ? QStringLiteral("Copied %1 to %2 without %3 item(s); first: %4: %5")
                                   .arg(from, to)
                                   .arg(result.failures.size())
                             : QStringLiteral("Could not copy %1 to %2: %3 %4").arg(from, to);
    return what.arg(first.path, first.reason);
}

using Remover = Trash::Result (*)(const QString& path);

// What became of one item: gone, refused by the trash (still there, not a
// failure) or failed (still there, reported).
Trash::Result::Outcome deleteOnDisk(DocumentRegistry& documents, const QUrl& url, Remover remover,
                                    QStringList& failures)
{
    // Only files and folders are deleted; any other address only leaves the lists.
    if (!url.isLocalFile())
        return Trash::Result::Outcome::removed;
    documents.flushBeneath(url); // no waiting save recreates it afterwards
    const Trash::Result result = remover(url.toLocalFile());
    if (result.outcome == Trash::Result::Outcome::failed)
        failures.append(QStringLiteral("Could not delete %1: %2").arg(url.fileName(), result.reason));
    return result.outcome;
}

// A note file that the vault itself holds, as the tree listed it. The tree
// follows linked folders, but what they reach is not the vault's to delete: a
// folder elsewhere, or the vault's own folders (its plug-ins among them) under
// a second name. A file replaced by a folder since the scan is left alone too.
bool isVaultsOwnFile(const QString& path, const QString& vault)
{
    const QFileInfo file(path);
    if (file.isDir() && !file.isSymLink())
        return false;
    const QString folder = file.path();
    const QString realVault = QFileInfo(vault).canonicalFilePath();
    return !realVault.isEmpty() && QFileInfo(folder).canonicalFilePath() == realVault + folder.mid(vault.size());
}

// True when `url` lies inside one of `folders`: it went along with that folder.
bool liesInAny(const QUrl& url, const QList<QUrl>& folders)
{
    return std::any_of(folders.cbegin(), folders.cend(),
                       [&url](const QUrl& folder) { return PathRemap::isBeneath(url, folder); });
}

// The address form the trees and tabs use, so that addresses compare as values.
QUrl normalised(const QUrl& url)
{
    return url.isLocalFile() ? fileUrl(url.toLocalFile()) : url;
}

} // namespace

VaultOperations::VaultOperations(NoteStore& store)
    : m_store(store)
{
}

QUrl VaultOperations::groupRootFolder(int group) const
{
    const std::optional<QString> root = m_store.m_prefs ? m_store.m_prefs->rootPath(group) : std::nullopt;
    return root ? fileUrl(*root) : m_store.m_vaultURL;
}

// The caller reports a failed write, after any load that would clear the notice.
NoteOperations::Created VaultOperations::makeNoteFile(const QUrl& folder)
{
    const QString baseName =
        NoteNaming::generateNewNoteName(m_store.m_defaults.object(QStringLiteral("newNoteNaming")),
                                        QDateTime::currentDateTime());
    NoteOperations::Created note =
        NoteOperations::writeNote(folder.toLocalFile(), baseName, NoteOperations::newNoteText(baseName));
    m_store.rescan();
    return note;
}

void VaultOperations::reportFileError(const std::optional<QString>& message)
{
    if (!message)
        return;
    AppLogger::log(*message, QStringLiteral("fileIO"), LogEntry::Level::warning);
    m_store.setFileErrorNotice(message);
}

QUrl VaultOperations::addNote(const std::optional<QUrl>& folder)
{
    const NoteOperations::Created note = makeNoteFile(folder.value_or(groupRootFolder(m_store.m_activeGroup)));
    const QUrl url = fileUrl(note.path);
    m_store.setSelectHeadingOnNextLoad(true);
    m_store.tabs().openTab(url);
    reportFileError(note.error);
    return url;
}

QUrl VaultOperations::createNoteForTearOff(int group)
{
    const NoteOperations::Created note = makeNoteFile(groupRootFolder(group));
    reportFileError(note.error);
    return fileUrl(note.path);
}

QUrl VaultOperations::addFolder(const std::optional<QUrl>& parent)
{
    const NoteOperations::Created folder =
        NoteOperations::makeFolder(parent.value_or(m_store.m_vaultURL).toLocalFile());
    reportFileError(folder.error);
    m_store.rescan();
    const QUrl url = fileUrl(folder.path);
    m_store.setExpandedFolders(m_store.m_expandedFolders + QSet<QUrl>{url});
    return url;
}

std::optional<QUrl> VaultOperations::addFolder(const QUrl& parent, const QString& typedName)
{
    const std::optional<QString> name = NoteNaming::cleanedName(typedName);
    if (!name || !parent.isLocalFile()) {
        reportFileError(QStringLiteral("Could not create the folder \u201C%1\u201D: the name is not usable").arg(typedName));
        return std::nullopt;
    }
    const NoteOperations::Created folder = NoteOperations::makeNamedFolder(parent.toLocalFile(), *name);
    if (folder.error) {
        reportFileError(folder.error);
        return std::nullopt;
    }
    m_store.rescan();
    const QUrl url = fileUrl(folder.path);
    m_store.setExpandedFolders(m_store.m_expandedFolders + QSet<QUrl>{url});
    return url;
}

std::optional<QUrl> VaultOperations::renameFile(const QUrl& note, const QString& typedName)
{
    const std::optional<QString> name = NoteNaming::cleanedName(typedName);
    if (!name || m_store.flushSave() != FlushResult::clean)
        return std::nullopt;
    const QString folder = QFileInfo(note.toLocalFile()).path();
    QUrl target = fileUrl(folder + u'/' + *name + NoteNaming::noteExtension);
    if (target == note)
        return std::nullopt;
    target = fileUrl(folder + u'/' + NoteNaming::freeNoteName(folder, *name));
    if (renameOnDisk(m_store.m_documents, note.toLocalFile(), target.toLocalFile())) {
        reportFileError(QStringLiteral("Could not rename %1 to %2").arg(note.fileName(), target.fileName()));
        return std::nullopt;
    }
    followRename(note, target, true);
    return target;
}

void VaultOperations::followRename(const QUrl& from, const QUrl& to, bool reloadSelection)
{
    m_store.m_revisionStore.fileRenamed(from.toLocalFile(), to.toLocalFile(), m_store.m_vaultURL.toLocalFile());
    // Before the selection reloads, so that the load finds the live document.
    followMovedDocuments(from, to);
    const bool selected = m_store.m_selectedURL == from;
    followMovedItem(from, to, true);
    if (selected && reloadSelection)
        m_store.syncFromDisk(to);
    m_store.tabs().saveGroupTabs(m_store.m_activeGroup);
    m_store.rescan();
}

std::optional<QString> VaultOperations::renameFromHeading(const QString& text)
{
    const std::optional<QString> path = m_store.selectedNotePath();
    if (!path)
        return std::nullopt;
    const QFileInfo note(*path);
    const QString baseName = note.completeBaseName();
    const std::optional<QString> title = NoteNaming::headingTitle(text);
    if (!NoteNaming::isAutoNamed(baseName) || !title || *title == baseName || m_store.flushSave() != FlushResult::clean)
        return std::nullopt;
    const QString folder = note.path();
    QString target = folder + u'/' + *title + NoteNaming::noteExtension;
    if (target != *path)
        target = folder + u'/' + NoteNaming::freeNoteName(folder, *title);
    if (target == *path)
        return std::nullopt;
    if (renameOnDisk(m_store.m_documents, *path, target)) {
        reportFileError(QStringLiteral("Could not rename %1 to %2").arg(note.fileName(), QFileInfo(target).fileName()));
        return std::nullopt;
    }
    followRename(fileUrl(*path), fileUrl(target), false);
    return QFileInfo(target).completeBaseName();
}

bool VaultOperations::titleCollidesWithSibling(const QString& title) const
{
    const std::optional<QString> path = m_store.selectedNotePath();
    const std::optional<QString> name = NoteNaming::cleanedName(title);
    if (!path || !name)
        return false;
    const QFileInfo note(*path);
    return *name != note.completeBaseName()
           && NoteNaming::isTaken(note.path() + u'/' + *name + NoteNaming::noteExtension);
}

std::optional<QUrl> VaultOperations::renameFolder(const QUrl& folder, const QString& typedName)
{
    const std::optional<QString> name = NoteNaming::cleanedName(typedName);
    if (!name || !folder.isLocalFile() || m_store.flushSave() != FlushResult::clean)
        return std::nullopt;
    const QUrl from = normalised(folder);
    const QString parent = QFileInfo(from.toLocalFile()).path();
    if (fileUrl(parent + u'/' + *name) == from)
        return std::nullopt;
    const QUrl to = fileUrl(parent + u'/' + NoteNaming::freeFolderName(parent, *name));
    if (const std::optional<QString> failure =
            renameOnDisk(m_store.m_documents, from.toLocalFile(), to.toLocalFile())) {
        reportFileError(failure);
        return std::nullopt;
    }
    // Only the open notes' histories follow; the others keep their old keys.
    for (const QUrl& tab : std::as_const(m_store.m_openTabs)) {
        if (PathRemap::isBeneath(tab, from))
            m_store.m_revisionStore.fileRenamed(tab.toLocalFile(), PathRemap::moved(tab, from, to)->toLocalFile(),
                                        m_store.m_vaultURL.toLocalFile());
    }
    followMovedDocuments(from, to);
    followMovedItem(from, to, false);
    m_store.tabs().saveGroupTabs(m_store.m_activeGroup);
    m_store.rescan();
    return to;
}

void VaultOperations::moveItems(const QList<QUrl>& items, const QUrl& folder, bool copy)
{
    if (!folder.isLocalFile() || m_store.flushSave() != FlushResult::clean)
        return;
    const QUrl target = normalised(folder);
    QStringList failures;
    QList<QUrl> moved;
    for (const QUrl& given : items) {
        const QUrl item = normalised(given);
        if (!copy && liesInAny(item, moved))
            continue;
        if (std::optional<QString> failure = moveItem(item, target.toLocalFile(), copy))
            failures.append(std::move(*failure));
        else
            moved.append(item);
    }
    m_store.setExpandedFolders(m_store.m_expandedFolders + QSet<QUrl>{target});
    m_store.tabs().saveGroupTabs(m_store.m_activeGroup);
    m_store.rescan();
    reportFileErrors(failures);
}

// Snapshot histories stay where they are: only renames carry them along.
std::optional<QString> VaultOperations::moveItem(const QUrl& item, const QString& folder, bool copy)
{
    if (!item.isLocalFile())
        return QStringLiteral("%1 is not a file or folder").arg(item.toString());
    const QString path = item.toLocalFile();
    // A folder put inside itself would make a copy that never ends.
    if (FolderCopy::isWithinItem(path, folder))
        return QStringLiteral("Cannot put %1 into %2: the folder lies within it").arg(path, folder);
    if (folder + u'/' + item.fileName() == path)
        return std::nullopt; // already there: nothing to move, and no copy of an item onto itself
    const QString target = folder + u'/' + NoteNaming::freeItemName(folder, item.fileName());
    if (copy)
        return copyOnDisk(m_store.m_documents, path, target);
    if (std::optional<QString> failure = renameOnDisk(m_store.m_documents, path, target))
        return failure;
    const QUrl to = fileUrl(target);
    followMovedDocuments(item, to);
    followMovedItem(item, to, true);
    return std::nullopt;
}

void VaultOperations::followMovedDocuments(const QUrl& from, const QUrl& to)
{
    const QList<std::shared_ptr<SharedDocument>> moved = m_store.m_documents.rekeyBeneath(from, to);
    if (const std::shared_ptr<SharedDocument> open = m_store.m_editing.activeDocument(); open && moved.contains(open))
        m_store.m_editing.startWatchingCurrentFile();
}

void VaultOperations::followMovedItem(const QUrl& from, const QUrl& to, bool itemStarFollows)
{
    if (QList<QUrl> tabs = PathRemap::remapped(m_store.m_openTabs, from, to); tabs != m_store.m_openTabs)
        m_store.publishTabs(std::move(tabs));
    if (m_store.m_selectedURL) {
        if (std::optional<QUrl> selected = PathRemap::moved(*m_store.m_selectedURL, from, to))
            m_store.publishSelection(std::move(selected));
    }
    QSet<QUrl> staying;
    if (!itemStarFollows && m_store.m_starredURLs.contains(from))
        staying.insert(from);
    const QSet<QUrl>& stars = m_store.m_starredURLs;
    if (QSet<QUrl> starred = PathRemap::remapped(stars - staying, from, to) + staying; starred != stars)
        m_store.m_stars.replaceStarred(std::move(starred));
    const QSet<QUrl>& folders = m_store.m_expandedFolders;
    if (QSet<QUrl> expanded = PathRemap::remapped(folders, from, to); expanded != folders)
        m_store.setExpandedFolders(std::move(expanded));
    m_store.replaceSearchResults(NoteSearch::followMove(m_store.m_searchResults, from, to));
    m_store.m_notePreviews.forgetAtOrBeneath(from);
    emit m_store.itemMoved(from, to);
}

QList<QUrl> VaultOperations::deleteFiles(const QSet<QUrl>& urls)
{
    if (m_store.flushSave() != FlushResult::clean)
        return {};
    return deleteItems(urls, Trash::moveToTrash);
}

void VaultOperations::removeFilesPermanently(const QList<QUrl>& urls)
{
    if (m_store.flushSave() != FlushResult::clean)
        return;
    (void)deleteItems(QSet<QUrl>(urls.cbegin(), urls.cend()), Trash::removePermanently);
}

QList<QUrl> VaultOperations::deleteItems(const QSet<QUrl>& urls, Remover remover)
{
    QSet<QUrl> asked;
    for (const QUrl& url : urls)
        asked.insert(normalised(url));
    QList<QUrl> ordered = asked.values();
    std::sort(ordered.begin(), ordered.end());
    QStringList failures;
    QSet<QUrl> kept;
    QList<QUrl> removed;
    QList<QUrl> refused;
    for (const QUrl& url : std::as_const(ordered)) {
        // Sorted, a folder comes before the items inside it, which went with it.
        if (liesInAny(url, removed))
            continue;
        // An item left in place keeps its tab and star, and the rescan shows it again.
        const Trash::Result::Outcome outcome = deleteOnDisk(m_store.m_documents, url, remover, failures);
        if (outcome == Trash::Result::Outcome::refused)
            refused.append(url);
        if (outcome == Trash::Result::Outcome::refused || outcome == Trash::Result::Outcome::failed) {
            kept.insert(url);
            continue;
        }
        m_store.m_notePreviews.forgetAtOrBeneath(url);
        removed.append(url);
        m_store.m_documents.forgetBeneath(url);
    }
    followDeletion(asked - kept);
    reportFileErrors(failures);
    return refused;
}

// Only the items themselves leave tabs and stars: a note inside a deleted
// folder keeps its tab, and its star shows it among the missing ones.
void VaultOperations::followDeletion(const QSet<QUrl>& deleted)
{
    QList<QUrl> tabs = m_store.m_openTabs;
    tabs.removeIf([&deleted](const QUrl& tab) { return deleted.contains(tab); });
    m_store.publishTabs(std::move(tabs));
    selectAfterDeletion(deleted);
    m_store.m_stars.replaceStarred(m_store.m_starredURLs - deleted);
    m_store.rescan();
    openNewestOrReplacementNote();
    m_store.tabs().saveGroupTabs(m_store.m_activeGroup);
}

// The first remaining tab, not a neighbour of the deleted one.
void VaultOperations::selectAfterDeletion(const QSet<QUrl>& deleted)
{
    if (!m_store.m_selectedURL || !deleted.contains(*m_store.m_selectedURL))
        return;
    m_store.publishSelection(m_store.m_openTabs.isEmpty() ? std::nullopt : std::optional(m_store.m_openTabs.first()));
    // A plug-in page holds no note: the deleted note's buffer is let go all the same.
    if (m_store.m_selectedURL && !TabAddress::isPluginTab(*m_store.m_selectedURL))
        m_store.syncFromDisk(*m_store.m_selectedURL);
    else
        m_store.m_editing.close();
}

void VaultOperations::openNewestOrReplacementNote()
{
    const QList<FileNode> files = DirectoryScanner::allFiles(m_store.m_tree);
    if (files.isEmpty())
        openNewVaultNote(replacementNoteName, NoteOperations::newNoteText(replacementNoteName));
    else if (!m_store.m_selectedURL && m_store.m_openTabs.isEmpty())
        m_store.tabs().openTab(*DirectoryScanner::newestFile(files));
}

QList<QUrl> VaultOperations::deleteAllNotes()
{
    if (m_store.flushSave() != FlushResult::clean)
        return {};
    const QUrl plugins = fileUrl(m_store.m_vaultURL.toLocalFile() + u'/' + pluginsFolderName);
    QStringList failures;
    QSet<QUrl> trashed;
    QList<QUrl> refused;
    for (const FileNode& file : DirectoryScanner::allFiles(m_store.m_tree)) {
        if (FileKinds::kindOf(file.url.fileName()) != FileKind::note || PathRemap::isAtOrBeneath(file.url, plugins)
            || !isVaultsOwnFile(file.url.toLocalFile(), m_store.m_vaultURL.toLocalFile()))
            continue;
        const Trash::Result::Outcome outcome =
            deleteOnDisk(m_store.m_documents, file.url, Trash::moveToTrash, failures);
        if (outcome == Trash::Result::Outcome::refused)
            refused.append(file.url);
        if (outcome != Trash::Result::Outcome::trashed)
            continue;
        trashed.insert(file.url);
        m_store.m_documents.forgetBeneath(file.url);
    }
    // The notes left in place keep their tabs; the new note opens beside them.
    QList<QUrl> tabs = m_store.m_openTabs;
    tabs.removeIf([&refused](const QUrl& tab) { return !refused.contains(tab); });
    m_store.publishTabs(std::move(tabs));
    m_store.publishSelection(std::nullopt);
    m_store.m_editing.close();
    m_store.m_notePreviews.clear();
    // The images and folders that stay, and notes the trash refused, keep their stars.
    m_store.m_stars.replaceStarred(m_store.m_starredURLs - trashed);
    openNewVaultNote(replacementNoteName, NoteOperations::newNoteText(replacementNoteName));
    reportFileErrors(failures);
    return refused;
}

void VaultOperations::createFromSample()
{
    openNewVaultNote(WelcomeNote::baseName, WelcomeNote::text().toUtf8());
}

// Reported after the tab opens: loading it would clear the notice.
void VaultOperations::openNewVaultNote(const QString& baseName, const QByteArray& text)
{
    const NoteOperations::Created note = NoteOperations::writeNote(m_store.m_vaultURL.toLocalFile(), baseName, text);
    m_store.rescan();
    m_store.tabs().openTab(fileUrl(note.path));
    reportFileError(note.error);
}

void VaultOperations::reportFileErrors(const QStringList& messages)
{
    if (!messages.isEmpty())
        reportFileError(messages.join(u'\n'));
}
