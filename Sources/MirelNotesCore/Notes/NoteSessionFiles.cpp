#include "NoteSessionFiles.h"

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

NoteFileReadResult readNote(const QStringList& roots, const QString& path)
{
    if (const std::optional<QString> refused = linkLeadingOut(roots, path))
        return NoteFileReadResult{std::nullopt, NoteFileFailure::unreadable, *refused};
    return NoteFileCodec::read(path);
}

std::optional<FileSettling::SettledRead> readIfChanged(const QString& path, const QStringList& roots,
                                                       const std::optional<QDateTime>& knownDate,
                                                       bool evenWithSameDate, const QStringList& known,
                                                       const QString& base, std::chrono::milliseconds settleDelay)
{
    const std::optional<QDateTime> date = FileSettling::fileModDate(path);
    if (!date || (!evenWithSameDate && date == knownDate))
        return std::nullopt;
    const auto read = [&roots](const QString& file) { return readNote(roots, file); };
    return FileSettling::readSettled(path, read, known, base, settleDelay);
}

} // namespace NoteSessionFiles
