#include "LegacyNoteImport.h"

#include "FileKind.h"
#include "Note.h"
#include "NoteNaming.h"
#include "RegularFileBytes.h"

#include "MirelNotesCore/Markdown/TextClusters.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/AtomicFile.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <functional>

namespace {

const QString category = QStringLiteral("fileIO");


qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

qsizetype nextCodePoint(const QString& text, qsizetype pos)
{
    const bool pair = text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate();
    return pos + (pair ? 2 : 1);
}

// The end of the longest prefix, in steps of `next`, whose UTF-8 fits `limit` bytes.
qsizetype fittingEnd(const QString& text, qsizetype limit, const std::function<qsizetype(qsizetype)>& next)
{
    qsizetype end = 0;
    qsizetype bytes = 0;
    while (end < text.size()) {
        const qsizetype following = next(end);
        bytes += utf8Size(QStringView(text).mid(end, following - end));
        if (bytes > limit)
            break;
        end = following;
    }
    return end;
}

// The longest prefix that fits `limit` UTF-8 bytes, cut between user-perceived
// characters; between code points when the first character alone is too long
// (a letter with thousands of combining marks), so that a name never empties.
QString cutToBytes(const QString& text, qsizetype limit)
{
    if (utf8Size(text) <= limit)
        return text;
    const TextClusters clusters = TextClusters::onDemand(text);
    qsizetype end = fittingEnd(text, limit, [&clusters](qsizetype pos) { return clusters.next(pos); });
    if (end == 0)
        end = fittingEnd(text, limit, [&text](qsizetype pos) { return nextCodePoint(text, pos); });
    return text.left(end);
}

// Linux keeps no settable creation date (the birth time is the moment of the
// write), so only the modification date carries the note's history; the
// start-up's newest-file rule and the recent notes read that one.
void setModificationDate(const QString& path, double referenceSeconds)
{
    const std::optional<QDateTime> date = Note::dateFromReferenceSeconds(referenceSeconds);
    QFile file(path);
    if (!date || !file.open(QIODevice::ReadOnly) || !file.setFileTime(*date, QFileDevice::FileModificationTime))
        AppLogger::log(QStringLiteral("Legacy import: could not set the date of ") + path,
                       category, LogEntry::Level::warning);
}

// True when the note is in the vault.
bool importNote(const QString& vault, const Note& note)
{
    const QString path = vault + u'/' + LegacyNoteImport::fileName(vault, note.displayTitle());
    if (!PathGuard::isInside(vault, path)) {
        AppLogger::log(QStringLiteral("Legacy import: refused a note name outside the vault: ") + path,
                       category, LogEntry::Level::warning);
        return false;
    }
    if (const std::optional<AtomicFile::Failure> failure = AtomicFile::write(path, note.content.toUtf8())) {
        AppLogger::log(QStringLiteral("Legacy import: could not write %1: %2").arg(path, failure->reason),
                       category, LogEntry::Level::warning);
        return false;
    }
    setModificationDate(path, note.modifiedAt);
    return true;
}

// The notes of the file, or none (logged when the file is there but unusable).
std::optional<QList<Note>> readNotes(const QString& jsonPath)
{
    if (!QFileInfo(jsonPath).exists())
        return std::nullopt;
    const std::optional<QByteArray> bytes = RegularFileBytes::read(jsonPath);
    std::optional<QList<Note>> notes = bytes ? Note::decodeList(*bytes) : std::nullopt;
    if (!notes)
        AppLogger::log(QStringLiteral("Legacy import: %1 could not be read as notes; left in place").arg(jsonPath),
                       category, LogEntry::Level::warning);
    return notes;
}

} // namespace

namespace LegacyNoteImport {

std::optional<QString> defaultLegacyFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        AppLogger::log(QStringLiteral("Legacy import: the system names no Documents folder; legacy notes not looked for"),
                       category, LogEntry::Level::warning);
        return std::nullopt;
    }
    return documents + QStringLiteral("/Tidewrack");
}

QString safeStem(const QString& title)
{
    QString stem = title;
    stem.replace(u'/', u'-');
    stem.replace(QChar(0), u'-');
    const auto firstKept = std::find_if(stem.cbegin(), stem.cend(), [](QChar ch) { return ch != u'.'; });
    stem.remove(0, firstKept - stem.cbegin());
    if (stem.isEmpty())
        return QStringLiteral("Untitled");
    return cutToBytes(stem, maxNameBytes - utf8Size(NoteNaming::noteExtension));
}

// The free-name rule, with each counted candidate's stem cut so that the
// counter always fits.
QString fileName(const QString& vault, const QString& title)
{
    const QString stem = safeStem(title);
    QString candidate = stem + NoteNaming::noteExtension;
    for (quint64 counter = 2; NoteNaming::isTaken(vault + u'/' + candidate); ++counter) {
        const QString suffix = u' ' + QString::number(counter) + NoteNaming::noteExtension;
        candidate = cutToBytes(stem, maxNameBytes - utf8Size(suffix)) + suffix;
    }
    return candidate;
}

bool vaultHoldsNotes(const QString& vault)
{
    // System: a dangling link is an entry too.
    const QStringList names = QDir(vault).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(names.cbegin(), names.cend(),
                       [](const QString& name) { return FileKinds::kindOf(name) == FileKind::note; });
}

void migrate(const QString& legacyFolder, const QString& vault)
{
    const QString jsonPath = legacyFolder + u'/' + notesFileName;
    const std::optional<QList<Note>> notes = readNotes(jsonPath);
    if (!notes || notes->isEmpty())
        return;
    if (vaultHoldsNotes(vault)) {
        AppLogger::log(QStringLiteral("Legacy import: the vault already holds notes; %1 left in place").arg(jsonPath),
                       category, LogEntry::Level::info);
        return;
    }
    const auto imported = std::count_if(notes->cbegin(), notes->cend(),
                                        [&vault](const Note& note) { return importNote(vault, note); });
    // Moved aside, the file would never be read again: a note that is not in
    // the vault would be there alone.
    if (imported < notes->size()) {
        AppLogger::log(QStringLiteral("Legacy import: %1 of %2 notes from %3 written; left in place")
                       .arg(imported)
                       .arg(notes->size())
                       .arg(jsonPath), category, LogEntry::Level::warning);
        return;
    }
    if (!QFile::rename(jsonPath, jsonPath + migratedSuffix))
        AppLogger::log(QStringLiteral("Legacy import: could not move %1 aside").arg(jsonPath),
                       category, LogEntry::Level::warning);
    AppLogger::log(QStringLiteral("Legacy import: %1 notes from %2").arg(notes->size()).arg(jsonPath),
                   category, LogEntry::Level::info);
}

} // namespace LegacyNoteImport
