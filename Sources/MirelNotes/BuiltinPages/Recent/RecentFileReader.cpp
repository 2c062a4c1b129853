/*
 * Supplies a reader of note text backed by the note file codec, and turns a given reader into the
 * yes-or-no test that a content search runs on a path.
 */
#include "RecentFileReader.h"

#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/NoteTextMatcher.h"

RecentFileReader noteFileReader()
{
    return [](const QString& path) -> std::optional<QString> {
        NoteFileReadResult result = NoteFileCodec::read(path);
        if (!result.note)
            return std::nullopt;
        return std::move(result.note->text);
    };
}

NoteContentSearch::NoteTest readerHolds(RecentFileReader reader)
{
    return [reader = std::move(reader)](const NoteTextMatcher& matcher, const QString& path) {
        const std::optional<QString> text = reader(path);
        // A file that gives no text counts as not matching.
        return text && matcher.matchesText(*text);
    };
}
