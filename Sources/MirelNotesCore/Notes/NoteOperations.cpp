/*
 * Creates notes and folders on disk under free names from NoteNaming. Each operation first settles
 * the full path, then acts once, and returns that path with an error text if the disk refused; it
 * does not try another name after a failure.
 */
#include "NoteOperations.h"

#include "MirelNotesCore/Platform/AtomicFile.h"

#include "NoteNaming.h"

#include <QDir>
#include <QFileInfo>

namespace NoteOperations {

QByteArray newNoteText(const QString& baseName)
{
    return QStringLiteral("# %1\n\n").arg(baseName).toUtf8();
}

Created writeNote(const QString& folder, const QString& baseName, const QByteArray& text)
{
    const QString path = folder + u'/' + NoteNaming::freeNoteName(folder, baseName);
    if (const std::optional<AtomicFile::Failure> failure = AtomicFile::write(path, text))
        return {path, QStringLiteral("Could not write %1: %2").arg(path, failure->reason)};
    return {path, std::nullopt};
}

Created makeFolder(const QString& parent)
{
    const QString path = parent + u'/' + NoteNaming::freeFolderName(parent, QStringLiteral("New Folder"));
    if (!QDir().mkpath(path))
        return {path, QStringLiteral("Could not create the folder %1").arg(path)};
    return {path, std::nullopt};
}

Created makeNamedFolder(const QString& parent, const QString& name)
{
    const QString path = parent + u'/' + NoteNaming::freeFolderName(parent, name);
    // False for a missing parent as well as for a file, so the error can name the parent as the
    // cause.
    if (!QFileInfo(parent).isDir())
        return {path, QStringLiteral("Could not create the folder %1: %2 is not a folder").arg(path, parent)};
    // mkdir() makes one level and fails if the name is taken by now, whereas mkpath() counts an
    // existing folder as success.
    if (!QDir().mkdir(path))
        return {path, QStringLiteral("Could not create the folder %1").arg(path)};
    return {path, std::nullopt};
}

} // namespace NoteOperations
