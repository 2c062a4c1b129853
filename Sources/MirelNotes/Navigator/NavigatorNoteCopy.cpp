/*
 * Copies a note into a workspace's folder under a name that is still free. copyToWorkspace() picks
 * the folder with destinationFolder(), lets copyInto() do the file work and reports a failure to
 * the user and the log. A result holds either the path of the copy or the reason there is none.
 */
#include "NavigatorNoteCopy.h"

#include "NavigatorRow.h"

#include "MirelNotes/Ui/AppState.h"
#include "MirelNotesCore/Notes/NoteNaming.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/PathGuard.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace NavigatorNoteCopy {

namespace {

// Another writer can take a free name between the test and the copy; a few
// more names are tried before giving up, so a stuck folder cannot loop.
constexpr int navigatorCopyAttempts = 8;
constexpr double navigatorCopyToastSeconds = 3;

Result navigatorCopyFailure(const QString& reason)
{
    return {std::nullopt, reason};
}

} // namespace

// Tries the group's own root, then the first file tree, then the vault. The folder may not exist;
// copyInto() checks that.
QString destinationFolder(qint64 groupIndex, const AppPreferences& prefs, const NoteStore& store)
{
    if (const std::optional<QString> root = prefs.rootPath(groupIndex))
        return *root;
    const QList<FileTreeConfig> trees = prefs.fileTrees();
    if (!trees.isEmpty())
        return trees.first().rootPath;
    return store.vaultURL().toLocalFile();
}

Result copyInto(const RecentItem& item, const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return navigatorCopyFailure(QStringLiteral("the folder %1 does not exist").arg(QDir::toNativeSeparators(folder)));
    const QString stem = NavigatorRow::displayName(NavigatorRow::fileName(item));
    QString reason;
    for (int attempt = 0; attempt < navigatorCopyAttempts; ++attempt) {
        // The name is chosen anew in each round, since the one from the round before may have been
        // taken meanwhile.
        const QString target = folder + u'/' + NoteNaming::freeName(folder, stem, NoteNaming::noteExtension);
        if (!PathGuard::isInside(folder, target))
            return navigatorCopyFailure(QStringLiteral("the name leads outside the folder"));
        QFile source(item.url.toLocalFile());
        // QFile::copy does not overwrite an existing file, so losing the race for a name makes it
        // fail and leaves the other file alone.
        if (source.copy(target))
            return {target, {}};
        reason = source.errorString();
        // Only a target that now exists is worth another name. With the name still free, something
        // else failed, such as reading the source, and a retry would not help.
        if (!NoteNaming::isTaken(target))
            break;
    }
    return navigatorCopyFailure(reason);
}

Result copyToWorkspace(const RecentItem& item, qint64 groupIndex, const AppPreferences& prefs, const NoteStore& store,
                       AppState& appState)
{
    const QString folder = destinationFolder(groupIndex, prefs, store);
    Result result = copyInto(item, folder);
    if (!result.copiedPath) {
        // Both values go into one arg() call, so a "%2" inside the file name stays as text and is
        // not replaced by the reason.
        appState.toast(QStringLiteral("Could not copy \"%1\": %2").arg(NavigatorRow::fileName(item), result.failure),
                       navigatorCopyToastSeconds, ToastKind::warning);
        AppLogger::log(QStringLiteral("copyToWorkspace: could not copy %1 into %2").arg(item.url.toLocalFile(), folder),
                       QStringLiteral("navigator"), LogEntry::Level::warning, result.failure);
    }
    return result;
}

} // namespace NavigatorNoteCopy
