/*
 * Settles how strictly a note's file is read by where its path lies: a path placed in the roots is
 * read under all of them, any other under an empty list. The read after a change passes through
 * the same readNote(), so it keeps the same guard as the first one.
 */
#include "NoteSessionFiles.h"

#include "GuardedNoteRead.h"
#include "NoteFileRoots.h"

#include <QFileInfo>

namespace NoteSessionFiles {

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

std::optional<QString> linkLeadingOut(const QStringList& roots, const QString& path)
{
    if (!NoteFileRoots::isPlacedIn(path, roots))
        return std::nullopt;
    return NoteFileRoots::leadsOut(path, roots);
}

QStringList guardingRoots(const QStringList& roots, const QString& path)
{
    return NoteFileRoots::isPlacedIn(path, roots) ? roots : QStringList();
}

NoteFileReadResult readNote(const QStringList& roots, const QString& path)
{
    return GuardedNoteRead::read(guardingRoots(roots, path), path);
}

std::optional<FileSettling::SettledRead> readIfChanged(const QString& path, const QStringList& roots,
                                                       const QByteArray& knownStamp, bool evenWithSameStamp,
                                                       const QStringList& known, const QString& base,
                                                       std::chrono::milliseconds settleDelay)
{
    const QByteArray stamp = FileSettling::fileStamp(path);
    // The flag waives only the comparison of stamps: an empty stamp ends the check even when
    // evenWithSameStamp is true.
    if (stamp.isEmpty() || (!evenWithSameStamp && stamp == knownStamp))
        return std::nullopt;
    const auto read = [&roots](const QString& file) { return readNote(roots, file); };
    return FileSettling::readSettled(path, read, known, base, settleDelay);
}

} // namespace NoteSessionFiles
