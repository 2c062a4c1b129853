#pragma once

#include "MirelNotesCore/Editing/EditStep.h"
#include "MirelNotesCore/Editing/TextSelection.h"

#include <QString>

// One change of an editor's text as the undo history keeps it: `removed` was
// replaced by `inserted` at `from`, with the selections before and after.
// Typing records merge into runs; every other record is a step of its own.
struct TextEditRecord {
    qsizetype from = 0;
    QString removed;
    QString inserted;
    TextSelection before;
    TextSelection after;
    bool typing = false;

    // The replacement that makes the change, and the one that takes it back.
    TextReplacement forward() const { return {from, removed.size(), inserted}; }
    TextReplacement backward() const { return {from, inserted.size(), removed}; }
};

namespace TextEditRecords {

// The smallest replacement turning oldText into newText (their common start
// and end are kept), searched only inside [head, size - tail) of each text:
// the caller knows the rest is unchanged. None when the texts are equal.
std::optional<TextEditRecord> smallestChange(const QString& oldText, const QString& newText, qsizetype head = 0,
                                            qsizetype tail = 0);

} // namespace TextEditRecords
