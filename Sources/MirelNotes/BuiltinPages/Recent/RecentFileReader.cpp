#include "RecentFileReader.h"

#include "MirelNotesCore/Notes/NoteFileCodec.h"

RecentFileReader noteFileReader()
{
    return [](const QString& path) -> std::optional<QString> {
        NoteFileReadResult result = NoteFileCodec::read(path);
        if (!result.note)
            return std::nullopt;
        return std::move(result.note->text);
    };
}
