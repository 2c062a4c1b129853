#pragma once

#include "MirelNotesCore/Notes/RecentNotes.h"

#include <QString>

#include <optional>

class AppPreferences;
class AppState;
class NoteStore;

// Copies a listed note into a workspace's root folder under the first free
// name there ("Plan.md", "Plan 2.md", ...), never over an existing file and
// never outside that folder. Nothing is rescanned: the navigator's folder
// watch sees the new file. A failure is told to the user and logged.
namespace NavigatorNoteCopy {

struct Result {
    std::optional<QString> copiedPath; // none: nothing was written
    QString failure;                   // why, when nothing was written
};

// The workspace's root, else the first file tree's root, else the vault. The
// fallbacks may be another workspace's folder: that is the rule.
QString destinationFolder(qint64 groupIndex, const AppPreferences& prefs, const NoteStore& store);

// Copies the note into the folder.
Result copyInto(const RecentItem& item, const QString& folder);

// Copies into the workspace's folder; a failure shows a warning toast naming
// the file and the reason, and logs a warning under "navigator".
Result copyToWorkspace(const RecentItem& item, qint64 groupIndex, const AppPreferences& prefs, const NoteStore& store,
                       AppState& appState);

} // namespace NavigatorNoteCopy
