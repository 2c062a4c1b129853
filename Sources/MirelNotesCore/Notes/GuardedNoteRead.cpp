/*
 * Looks for a link leading out before the read, and again only when the read fails for a reason
 * other than a missing file.
 */
#include "GuardedNoteRead.h"

#include "NoteFileRoots.h"

#include <optional>

namespace GuardedNoteRead {

NoteFileReadResult read(const QStringList& roots, const QString& path)
{
    if (roots.isEmpty())
        return NoteFileCodec::read(path);
    std::optional<QString> out = NoteFileRoots::leadsOut(path, roots);
    if (!out) {
        const NoteFileReadResult inside = NoteFileCodec::readInside(roots, path);
        if (inside.note || inside.failure == NoteFileFailure::missing)
            return inside;
        out = NoteFileRoots::leadsOut(path, roots); // the open refused a link swapped in since the check
        if (!out)
            return inside;
    }
    // Either check may have set out, so the reason is present on both ways here.
    return NoteFileReadResult{std::nullopt, NoteFileFailure::unreadable, *out};
}

} // namespace GuardedNoteRead
