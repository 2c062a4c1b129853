#pragma once

#include "MarkdownDocument.h"
#include "MarkdownWriteResult.h"

#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/NoteSaveJob.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <variant>

class DocumentRegistry;
class SharedDocument;

// Rewrites an indexed note from new front matter and a new body without
// undoing what changed since it was indexed: the note is read fresh (the open
// document's text, else the file), only the keys the caller changed are
// spliced into the block as written, a new body is merged line by line with
// the edits made meanwhile, and a result equal to the note's text writes
// nothing. An open note changes through its shared document, which its holder
// saves; any other file is written as the note store saves (staged beside it
// and exchanged in one step, put back when the file replaced was not the one
// checked), in its own format, so another program's version is never written
// over. A note is never made larger than the index takes
// (MarkdownFileIndexer::maxFileSize). GUI thread (the shared documents live
// there), but for rewriteFile().
namespace MarkdownNoteWriter {

struct Rewrite {
    MarkdownDocument indexed; // the index's record: what the caller's changes are against
    std::optional<FrontMatter> frontMatter; // none: keep the note's
    std::optional<QString> body;            // none: keep the note's
};

struct Rewritten {
    MarkdownWriteResult result;
    // The note's new record when done; after a conflict, its record as it is
    // now, for the index to catch up with.
    std::optional<MarkdownDocument> record;
};

// A rewrite worked out and checked against the file, waiting to be put in place.
struct Prepared {
    QUrl url;
    QString newText;
    std::shared_ptr<SharedDocument> document; // set while the note is open
    NoteSaveRequest save;                     // for a file: the write
    NoteSaveJob::Checked checked;             // what the file held at the check
};

// The work before the write, or its end when nothing is to be written (a
// refusal, or a result equal to the note's text).
std::variant<Prepared, Rewritten> prepare(DocumentRegistry& openDocuments, const Rewrite& request);
// Puts the prepared text in place; refused, with the other version kept, when
// another program wrote the file since the check.
Rewritten commit(const Prepared& prepared, NoteSaveJob::Placement placement = NoteSaveJob::Placement::exchange);
// prepare(), then commit().
Rewritten rewrite(DocumentRegistry& openDocuments, const Rewrite& request);
// After rewrite() put `request` into an open note's document, whose holders
// save it in their own time: whether `onDisk` (the file as read now) holds
// the change (done), why it never will (the document lost the change, a
// conflict waits, the holders cannot read or write the file), or none while
// a save may yet bring it. Touches nothing, so the caller may read the file
// on any thread and judge here.
std::optional<MarkdownWriteResult> heldByFile(const SharedDocument& document, const Rewrite& request,
                                              const NoteFileReadResult& onDisk);
// Why the holders left the file without the change once the caller stops waiting.
MarkdownWriteResult notHeldByFile(const SharedDocument& document, const Rewrite& request);
// rewrite() of a note no editor holds: its file alone is read and written,
// and read only when the file its path reaches lies inside one of `roots`
// (checked on the open file: a link swapped in meanwhile reads nothing, so
// no outside text is written into the note). Touches nothing but the file,
// so it may run on any thread.
Rewritten rewriteFile(const Rewrite& request, const QStringList& roots);

// A whole-text write, for pages that hold a note's or a board's text.
struct Replaced {
    Rewritten rewritten;
    bool merged = false;         // the note had changed since the base: its changes were kept
    std::optional<QString> text; // what the note holds now (the caller's next base); none when unknown
};

// Writes newText over the note when it still holds baseText; otherwise merges
// the caller's edits (base to newText) with the note's, writing a clean merge
// and refusing a conflict with the note untouched. A note that cannot be read
// is refused, and a result equal to the note's text writes nothing.
Replaced replaceText(DocumentRegistry& openDocuments, const QUrl& url, const QString& baseText,
                     const QString& newText);

} // namespace MarkdownNoteWriter
