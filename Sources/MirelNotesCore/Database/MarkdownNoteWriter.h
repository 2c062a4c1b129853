#pragma once

#include "MarkdownDocument.h"
#include "MarkdownWriteResult.h"

#include <QString>
#include <QUrl>

#include <optional>

// Rewrites an indexed note from new front matter and a new body without
// undoing what changed since it was indexed: the note is read fresh (the open
// document's text, else the file), only the keys the caller changed are
// applied, a new body is merged line by line with the edits made meanwhile,
// and a result equal to the note's text writes nothing. An open note changes
// through its shared document, which its holder saves; any other file is
// written atomically in its own format (a CR LF note stays CR LF), and only
// if it still holds the text read. GUI thread (the shared documents live there).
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

Rewritten rewrite(const Rewrite& request);

} // namespace MarkdownNoteWriter
