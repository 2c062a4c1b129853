#include "FileContentBindingSupport.h"

#include "NoteFileRoots.h"

#include <atomic>

namespace FileContentBindingSupport {

quint64 nextGeneration()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

NoteFileReadResult readWithin(const QStringList& roots, const QString& path)
{
    if (roots.isEmpty())
        return NoteFileCodec::read(path);
    std::optional<QString> out = NoteFileRoots::leadsOut(path, roots);
    if (!out) {
        const NoteFileReadResult read = NoteFileCodec::readInside(roots, path);
        if (read.note || read.failure == NoteFileFailure::missing)
            return read;
        out = NoteFileRoots::leadsOut(path, roots); // the open refused a link swapped in since the check
        if (!out)
            return read;
    }
    return NoteFileReadResult{std::nullopt, NoteFileFailure::unreadable, *out};
}

} // namespace FileContentBindingSupport
