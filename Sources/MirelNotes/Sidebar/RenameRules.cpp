/*
 * Decides whether a typed name is acceptable and what committing it means, touching the disk only
 * through the `exists` callback. target builds the path, isValid checks that path for a collision,
 * and commitAction turns a valid edit into the operation to run.
 */
#include "RenameRules.h"

#include "MirelNotes/Ui/TreeItem.h"

#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/NoteNaming.h"

#include <QFileInfo>

#include <algorithm>

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool holdsControl(const QString& name)
{
    // Tabs count as control characters too: one at either end is trimmed before this check, but
    // one inside the name refuses it.
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

namespace RenameRules {

QString trimmed(const QString& name)
{
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && isSpaceOrTab(name[start]))
        ++start;
    while (end > start && isSpaceOrTab(name[end - 1]))
        --end;
    return name.mid(start, end - start);
}

std::optional<QString> target(const Edit& edit, const QUrl& vault)
{
    if (!edit.editingURL)
        return std::nullopt;
    const QString typed = trimmed(edit.editingName);
    if (typed.isEmpty() || typed.contains(u'/') || typed.contains(u':') || typed.startsWith(u'.') || holdsControl(typed))
        return std::nullopt;
    const std::optional<QString> name = NoteNaming::cleanedName(typed);
    if (!name)
        return std::nullopt;
    const bool pending = isPendingFolder(*edit.editingURL);
    // With "/v/a/x.md" being edited, typing " y " gives folder "/v/a" and, if cleaning leaves "y"
    // alone, the path "/v/a/y.md".
    const QString folder = pending ? edit.pendingFolderParent.value_or(vault).toLocalFile()
                                   : QFileInfo(edit.editingURL->toLocalFile()).path();
    return folder + u'/' + *name + (edit.isDirectory ? QString() : NoteNaming::noteExtension);
}

bool isValid(const Edit& edit, const QUrl& vault, const Exists& exists)
{
    const std::optional<QString> path = target(edit, vault);
    if (!path)
        return false;
    // An unchanged name must be accepted before the disk is asked, since the item itself would
    // make its own path look taken.
    if (!isPendingFolder(*edit.editingURL) && fileUrl(*path) == fileUrl(edit.editingURL->toLocalFile()))
        return true;
    return !exists(*path);
}

Commit commitAction(const Edit& edit, const QUrl& vault, const Exists& exists)
{
    if (!isValid(edit, vault, exists))
        return Commit::abandon;
    // target falls back to the vault when the parent is not set, so such an edit can be valid; it
    // still creates nothing.
    if (isPendingFolder(*edit.editingURL))
        return edit.pendingFolderParent ? Commit::createFolder : Commit::abandon;
    return edit.isDirectory ? Commit::renameFolder : Commit::renameNote;
}

} // namespace RenameRules
