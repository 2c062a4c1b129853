#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The inline rename's name check and where a name leads, apart from any widget.
namespace RenameRules {

// Whether anything (a file, a folder, a dangling link) is at the path.
using Exists = std::function<bool(const QString& path)>;

struct Edit {
    std::optional<QUrl> editingURL; // the placeholder address while a new folder is named
    QString editingName;
    bool isDirectory = false;
    std::optional<QUrl> pendingFolderParent;
};

// The typed name without spaces and tabs at either end (other white space stays).
QString trimmed(const QString& name);

// The path the edit would give the item, from the name the store will use
// (the cleaned name, ".md" added for a note); none when the name is refused:
// blank, holding "/" or ":", starting with ".", holding a control character,
// or cleaning to nothing.
std::optional<QString> target(const Edit& edit, const QUrl& vault);

// Valid when there is a target and it is the item's own path (an unchanged
// name) or nothing is there.
bool isValid(const Edit& edit, const QUrl& vault, const Exists& exists);

// What a commit does with a valid edit.
enum class Commit { abandon, renameNote, renameFolder, createFolder };
Commit commitAction(const Edit& edit, const QUrl& vault, const Exists& exists);

} // namespace RenameRules
