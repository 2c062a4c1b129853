#pragma once

#include "MirelNotesCore/Notes/NoteEditingSession.h"

#include <QString>
#include <QUrl>

#include <optional>

// What the revision-history window needs of the notes: the shade's open note
// with its editor text, and the files of the others.
class RevisionNoteHost {
public:
    virtual ~RevisionNoteHost() = default;
    virtual std::optional<QUrl> selectedURL() const = 0;
    virtual QString editingContent() const = 0;
    // The open note could not be read: its editor text is not the note's.
    virtual bool isReadOnly() const = 0;
    virtual FlushResult flushSave() = 0;
    // A fresh load of the open note's file; an unreadable file opens read-only.
    virtual void reloadActiveDocument() = 0;
    // A note's text on disk; nothing when it cannot be read as UTF-8.
    virtual std::optional<QString> fileText(const QUrl& note) const = 0;
};
