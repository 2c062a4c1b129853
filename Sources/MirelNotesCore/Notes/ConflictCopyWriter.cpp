#include "ConflictCopyWriter.h"

#include "NoteFileRoots.h"
#include "NoteNaming.h"

#include "MirelNotesCore/Platform/AppPaths.h"
#include "MirelNotesCore/Platform/AtomicFile.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A name taken between the choice of a free name and the write gets the next
// free one; a few tries cover any such race.
constexpr int namingAttempts = 3;

bool isAllowed(const QString& path, const QStringList& roots)
{
    return roots.isEmpty()
        || std::any_of(roots.cbegin(), roots.cend(), [&path](const QString& root) { return PathGuard::isInside(root, path); });
}

// Beside the note; with its folder gone, in the first root (where the user
// looks for notes); and last in the data folder, which never lies in a root.
// A place in the roots is judged by the copy's own path: the note may be a
// link that leads out of them, while the copy beside it stays inside.
QStringList placesFor(const QString& notePath, const ConflictCopyWriter::Places& places)
{
    const QString name = QFileInfo(notePath).fileName();
    QStringList besides{notePath};
    if (!places.allowedRoots.isEmpty() && !QFileInfo(notePath).absoluteDir().exists())
        besides.append(places.allowedRoots.first() + u'/' + name);
    return besides;
}

QString dataFolderOf(const ConflictCopyWriter::Places& places)
{
    return places.dataFolder.isEmpty() ? AppPaths::applicationDataFolder() : places.dataFolder;
}

// A name taken between the choice of a free name and the write gets the next
// free one.
std::optional<AtomicFile::Failure> createBeside(const QString& beside, const QByteArray& bytes, const QStringList& roots,
                                                QString& path)
{
    std::optional<AtomicFile::Failure> failure;
    for (int attempt = 0; attempt < namingAttempts; ++attempt) {
        path = NoteNaming::conflictCopyPath(beside, QDateTime::currentDateTime());
        if (!isAllowed(path, roots))
            return AtomicFile::Failure{QFileDevice::PermissionsError, QStringLiteral("it lies outside the vault and the file trees"), false};
        failure = AtomicFile::createNew(path, bytes);
        if (!failure || !failure->targetExists)
            return failure;
    }
    return failure;
}

} // namespace

namespace ConflictCopyWriter {

Kept keep(const QString& notePath, const QString& text, const NoteFileFormat& format, const Places& places)
{
    const QByteArray bytes = NoteFileCodec::encode(text, format);
    Kept kept;
    QString path;
    // A note the user opened from outside every root keeps its copy in its
    // own folder, where the user works with it.
    const QStringList limit = NoteFileRoots::isPlacedIn(notePath, places.allowedRoots) ? places.allowedRoots : QStringList();
    for (const QString& beside : placesFor(notePath, places)) {
        const std::optional<AtomicFile::Failure> failure = createBeside(beside, bytes, limit, path);
        if (!failure)
            return Kept{path, std::nullopt};
        kept.error = failure->reason;
    }
    const QString data = dataFolderOf(places);
    QDir().mkpath(data); // made by whoever writes there first
    const std::optional<AtomicFile::Failure> failure =
        createBeside(data + u'/' + QFileInfo(notePath).fileName(), bytes, {}, path);
    if (!failure)
        return Kept{path, std::nullopt};
    kept.error = failure->reason;
    return kept;
}

Kept replaceOwn(const Kept& earlier, const QString& previous, const QString& notePath, const QString& text,
                const NoteFileFormat& format, const Places& places)
{
    if (!earlier.path.isEmpty()) {
        const NoteFileReadResult there = NoteFileCodec::read(earlier.path);
        if (there.note && there.note->text == previous
            && !AtomicFile::write(earlier.path, NoteFileCodec::encode(text, format)))
            return Kept{earlier.path, std::nullopt};
    }
    return keep(notePath, text, format, places);
}

} // namespace ConflictCopyWriter
