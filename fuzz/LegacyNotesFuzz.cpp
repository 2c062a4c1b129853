// A former version's "notes.json" is read from the user's Documents folder,
// where anything may have written it. Whatever it holds, decoding either
// refuses it or gives notes that encode back to themselves, and every note's
// title becomes one file name that stays inside the vault.
#include "MirelNotesCore/Notes/LegacyNoteImport.h"
#include "MirelNotesCore/Notes/Note.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Never created: the names are checked against an empty folder.
const QString vault = QDir::tempPath() + QStringLiteral("/mirel-legacy-notes-fuzz-vault");

void checkName(const Note& note)
{
    const QString title = note.displayTitle();
    const QString stem = LegacyNoteImport::safeStem(title);
    if (title.isEmpty() || stem.isEmpty() || stem.startsWith(u'.') || stem.contains(u'/') || stem.contains(QChar(0)))
        std::abort();
    const QString name = LegacyNoteImport::fileName(vault, title);
    if (name.toUtf8().size() > LegacyNoteImport::maxNameBytes || name.contains(u'/'))
        std::abort();
    if (!PathGuard::isInside(vault, vault + u'/' + name))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QList<Note>> notes = Note::decodeList(bytes);
    if (!notes)
        return 0;
    QJsonArray encoded;
    for (const Note& note : *notes) {
        encoded.append(note.toJson());
        checkName(note);
    }
    if (Note::decodeList(QJsonDocument(encoded).toJson()) != notes)
        std::abort();
    return 0;
}
