#pragma once

#include <QString>

// Where the application keeps its own files, apart from the user's notes.
namespace AppPaths {

// Developer mode: the environment variable MIREL_DEV is exactly "1". Read once,
// so a run never switches between the two sets of folders.
bool isDev();

// "MirelNotes", or "MirelNotes-Dev" in developer mode: the name of the
// application data folder and of the default notes folder.
QString folderName(bool dev);

// The application data folder in the user's data location (revisions, history,
// navigator data, legacy snapshots). Without a data location from the platform,
// ~/.local/share stands in; whoever writes there first creates the folder.
QString applicationDataFolder(bool dev);
QString applicationDataFolder();

// "NoteHistory" in the application data folder: where the note history lives
// unless the user chose another folder.
QString noteHistoryFolder(bool dev);

} // namespace AppPaths
