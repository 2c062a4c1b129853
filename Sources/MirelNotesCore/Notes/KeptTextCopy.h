#pragma once

#include "ConflictCopyWriter.h"
#include "NoteFileCodec.h"

#include <QString>

#include <optional>

// The copy one holder of a note (the note store's session, a sticky note's
// binding) made of a text that cannot stay in or reach the note's file, and
// the text it holds: the same text is copied once, and a copy made for
// failing saves follows the newest words in the same file while it still
// holds what was written there (ConflictCopyWriter::replaceOwn).
class KeptTextCopy {
public:
    // Where `text` is kept now; empty when even the copy could not be
    // written. With `followOwn`, the copy made before takes the text in its
    // place; otherwise a new copy is made.
    QString keep(const QString& notePath, const QString& text, const NoteFileFormat& format,
                 const ConflictCopyWriter::Places& places, bool followOwn);
    // The copy holds exactly `text`.
    bool holds(const QString& text) const { return m_text == text && !m_kept.path.isEmpty(); }
    const std::optional<QString>& text() const { return m_text; }
    const QString& path() const { return m_kept.path; }
    // Why the last copy could not be written.
    const std::optional<QString>& error() const { return m_kept.error; }
    // The text reached its note: the next copy is a new one.
    void reset();

private:
    ConflictCopyWriter::Kept m_kept;
    std::optional<QString> m_text;
};
