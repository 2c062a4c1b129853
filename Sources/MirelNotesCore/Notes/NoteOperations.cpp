#include "NoteOperations.h"

#include "NoteNaming.h"

#include <QDir>
#include <QSaveFile>

namespace NoteOperations {

QByteArray newNoteText(const QString& baseName)
{
    return QStringLiteral("# %1\n\n").arg(baseName).toUtf8();
}

Created writeNote(const QString& folder, const QString& baseName, const QByteArray& text)
{
    const QString path = folder + u'/' + NoteNaming::freeNoteName(folder, baseName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return {path, QStringLiteral("Could not write %1: %2").arg(path, file.errorString())};
    return {path, std::nullopt};
}

Created makeFolder(const QString& parent)
{
    const QString path = parent + u'/' + NoteNaming::freeFolderName(parent, QStringLiteral("New Folder"));
    if (!QDir().mkpath(path))
        return {path, QStringLiteral("Could not create the folder %1").arg(path)};
    return {path, std::nullopt};
}

} // namespace NoteOperations
