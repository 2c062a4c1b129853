#include "MarkdownNoteWriter.h"

#include "MarkdownFileIndexer.h"

#include "MirelNotesCore/History/ThreeWayMerge.h"
#include "MirelNotesCore/Markdown/FrontMatterEditor.h"
#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/SharedDocument.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include <utility>

namespace MarkdownNoteWriter {
namespace {

// The note as it stands now, whoever holds its newest text.
struct Fresh {
    QString text;
    NoteFileFormat format;                    // the file's, for writing it back
    std::shared_ptr<SharedDocument> document; // set while the note is open
};

// A reason names the note by its file name: it reaches the user in a toast,
// where a whole path says less and takes the line.
QString noteName(const QUrl& url)
{
    return url.fileName();
}

// Where the note's file is read from: any path, or only a file that lies
// inside one of these folders when it is opened.
using Confinement = std::optional<QStringList>;

// `openDocuments` none: the file alone holds the note (no editor has it).
std::variant<Fresh, MarkdownWriteResult> readFresh(DocumentRegistry* openDocuments, const QUrl& url,
                                                   const Confinement& roots = std::nullopt)
{
    const QString path = url.toLocalFile();
    const NoteFileReadResult read = roots ? NoteFileCodec::readInside(*roots, path) : NoteFileCodec::read(path);
    if (!read.note) {
        const QString why = read.failure == NoteFileFailure::missing ? QStringLiteral("it no longer exists")
                                                                     : NoteFileCodec::failureDescription(read);
        return MarkdownWriteResult::refused(QStringLiteral("%1 cannot be read as a note: %2").arg(noteName(url), why));
    }
    Fresh fresh{read.note->text, read.note->format, openDocuments ? openDocuments->document(url) : nullptr};
    if (fresh.document)
        fresh.text = fresh.document->text(); // unsaved words count too
    return fresh;
}

bool sameValue(const std::optional<FrontMatterValue>& a, const std::optional<FrontMatterValue>& b)
{
    return a.has_value() == b.has_value() && (!a || a->isSame(*b));
}

// One key the caller changed, with its new value (none: removed).
using KeyChange = std::pair<QString, std::optional<FrontMatterValue>>;

// The caller's changes (against the indexed front matter) that the fresh one
// does not hold yet; none, with the key in `conflict`, when the note changed a
// key the caller changed too, to another value.
std::optional<QList<KeyChange>> changedKeys(const FrontMatter& indexed, const FrontMatter& wanted,
                                            const FrontMatter& fresh, QString* conflict)
{
    QSet<QString> seen;
    QList<KeyChange> changes;
    for (const QString& key : wanted.keys() + indexed.keys()) {
        if (seen.contains(FrontMatter::composedKey(key)))
            continue;
        seen.insert(FrontMatter::composedKey(key));
        const std::optional<FrontMatterValue> before = indexed.value(key);
        const std::optional<FrontMatterValue> after = wanted.value(key);
        if (sameValue(before, after))
            continue; // not the caller's change: the note's value stands
        const std::optional<FrontMatterValue> now = fresh.value(key);
        if (!sameValue(now, before) && !sameValue(now, after)) {
            *conflict = key;
            return std::nullopt;
        }
        if (!sameValue(now, after))
            changes.append({key, after});
    }
    return changes;
}

Rewritten refused(const QString& reason, std::optional<MarkdownDocument> record = std::nullopt)
{
    return {MarkdownWriteResult::refused(reason), std::move(record)};
}

// The record of the note's text now: an open note's unsaved text is newer
// than its file's date.
MarkdownDocument recordOf(const QUrl& url, bool open, const QString& text)
{
    const QDateTime fileDate = QFileInfo(url.toLocalFile()).lastModified();
    const QDateTime date = open || !fileDate.isValid() ? QDateTime::currentDateTime() : fileDate;
    return MarkdownDocument::fromText(url, text, date);
}

// A value with no written form fails as a refused dictionary always did; a
// splice that would change what else the note says is refused.
Rewritten notWritten(const QUrl& url, const FrontMatterEditor::Edit& edit)
{
    const QString reason = QStringLiteral("%1 was not written: %2").arg(noteName(url), edit.reason);
    return {edit.refused == FrontMatterEditor::Edit::Refusal::unwritable ? MarkdownWriteResult::failed(reason)
                                                                         : MarkdownWriteResult::refused(reason),
            std::nullopt};
}

// Whether the index leaves the text's front matter out (see
// MarkdownDocument::maxFrontMatterLength): its record then holds no key.
bool frontMatterLeftOut(const QString& text)
{
    const std::optional<qsizetype> end = FrontMatterParser::blockEnd(text);
    return end && *end > MarkdownDocument::maxFrontMatterLength;
}

// The caller's keys spliced into the fresh text, each unless the note changed
// it since the index read it. The index keeps no key of a block longer than
// its cap: a record without keys then says nothing of what the note held,
// and every key the note has would pass for one changed elsewhere; the
// caller's keys are spliced in as they are.
std::variant<QString, Rewritten> withCallersKeys(const Rewrite& request, const FrontMatter& wanted,
                                                 const FrontMatter& freshFrontMatter, QString text)
{
    const QUrl& url = request.indexed.id;
    const bool recordHoldsNoKeys = request.indexed.frontMatter.isEmpty() && frontMatterLeftOut(text);
    QString key;
    const std::optional<QList<KeyChange>> changes = changedKeys(
        request.indexed.frontMatter, wanted, recordHoldsNoKeys ? FrontMatter() : freshFrontMatter, &key);
    if (!changes)
        return refused(QStringLiteral("the key \"%1\" of %2 was changed elsewhere to another value")
                           .arg(key, noteName(url)));
    for (const auto& [changedKey, value] : *changes) {
        const FrontMatterEditor::Edit edit = FrontMatterEditor::setKey(text, changedKey, value);
        if (!edit.text)
            return notWritten(url, edit);
        text = *edit.text;
    }
    return text;
}

// The fresh text with the caller's keys spliced in, then the merged body.
std::variant<QString, Rewritten> editedText(const Rewrite& request, const Fresh& fresh)
{
    const QUrl& url = request.indexed.id;
    const auto [freshFrontMatter, freshBody] = MarkdownDocument::splitFrontMatter(fresh.text);
    QString text = fresh.text;
    if (request.frontMatter) {
        std::variant<QString, Rewritten> keyed = withCallersKeys(request, *request.frontMatter, freshFrontMatter, text);
        if (Rewritten* ended = std::get_if<Rewritten>(&keyed))
            return std::move(*ended);
        text = std::get<QString>(std::move(keyed));
    }
    if (request.body) {
        const MergeResult merged = ThreeWayMerge::merge(request.indexed.body, *request.body, freshBody);
        if (!merged.isClean())
            return refused(QStringLiteral("the same lines of %1 were changed elsewhere").arg(noteName(url)),
                           recordOf(url, fresh.document != nullptr, fresh.text));
        const FrontMatterEditor::Edit edit = FrontMatterEditor::replaceBody(text, merged.text());
        if (!edit.text)
            return notWritten(url, edit);
        text = *edit.text;
    }
    return text;
}

// Whether `text` holds the caller's change already: applied again, it changes nothing.
bool holdsChange(const Rewrite& request, const QString& text)
{
    const std::variant<QString, Rewritten> again = editedText(request, Fresh{text, {}, nullptr});
    const QString* edited = std::get_if<QString>(&again);
    return edited && *edited == text;
}

// Why an open note's holders left the file without their text, as they tell it.
QString whyUnsaved(const SharedDocument& document)
{
    if (document.isConflictPending())
        return QStringLiteral("a merge conflict waits for an answer in the shade");
    if (document.readFailure())
        return *document.readFailure();
    if (document.saveFailure())
        return *document.saveFailure();
    return QStringLiteral("another program keeps changing it");
}

Rewritten fromOutcome(const Prepared& prepared, const NoteSaveOutcome& outcome)
{
    const QString name = noteName(prepared.url);
    switch (outcome.status) {
    case NoteSaveOutcome::Status::written:
        return {MarkdownWriteResult::done(prepared.url), recordOf(prepared.url, false, prepared.newText)};
    case NoteSaveOutcome::Status::changedOnDisk:
        return refused(QStringLiteral("%1 was changed by another program while it was being written; "
                                      "its version is kept")
                           .arg(name));
    case NoteSaveOutcome::Status::refused:
        return refused(QStringLiteral("%1 cannot be read as a note: %2").arg(name, outcome.reason));
    case NoteSaveOutcome::Status::failed:
        break;
    }
    return {MarkdownWriteResult::failed(QStringLiteral("%1 cannot be written: %2").arg(name, outcome.reason)),
            std::nullopt};
}

// The write of text over the note read as fresh: none when it holds that text
// already; for a file, checked that it still holds what was read.
std::variant<Prepared, Rewritten> prepareWrite(const QUrl& url, const Fresh& fresh, QString text)
{
    if (text == fresh.text)
        return Rewritten{MarkdownWriteResult::done(url), recordOf(url, fresh.document != nullptr, text)};
    // A note the index would leave out is one no page may make: it would
    // vanish from every query while it goes on growing.
    if (NoteFileCodec::encode(text, fresh.format).size() > MarkdownFileIndexer::maxFileSize)
        return refused(QStringLiteral("%1 was not written: it would be larger than the %2 bytes a note may hold")
                           .arg(noteName(url))
                           .arg(MarkdownFileIndexer::maxFileSize));
    Prepared prepared{url, std::move(text), fresh.document, {}, {}};
    if (fresh.document)
        return prepared;
    // The text read is the only one the file may hold: any other is another
    // program's, written since the read.
    prepared.save.path = url.toLocalFile();
    prepared.save.text = prepared.newText;
    prepared.save.format = fresh.format;
    prepared.save.knownTexts = {fresh.text};
    prepared.save.kind = NoteSaveRequest::Kind::rewrite;
    std::variant<NoteSaveJob::Checked, NoteSaveOutcome> checked = NoteSaveJob::check(prepared.save);
    if (const NoteSaveOutcome* outcome = std::get_if<NoteSaveOutcome>(&checked))
        return fromOutcome(prepared, *outcome);
    prepared.checked = std::get<NoteSaveJob::Checked>(std::move(checked));
    if (!prepared.checked.note || prepared.checked.note->format != fresh.format)
        return fromOutcome(prepared, {NoteSaveOutcome::Status::changedOnDisk, {}, std::nullopt});
    return prepared;
}

std::variant<Prepared, Rewritten> prepareFrom(DocumentRegistry* openDocuments, const Rewrite& request,
                                              const Confinement& roots = std::nullopt)
{
    const QUrl& url = request.indexed.id;
    std::variant<Fresh, MarkdownWriteResult> read = readFresh(openDocuments, url, roots);
    if (MarkdownWriteResult* failure = std::get_if<MarkdownWriteResult>(&read))
        return Rewritten{*failure, std::nullopt};
    const Fresh& fresh = std::get<Fresh>(read);
    std::variant<QString, Rewritten> edited = editedText(request, fresh);
    if (Rewritten* ended = std::get_if<Rewritten>(&edited))
        return std::move(*ended);
    return prepareWrite(url, fresh, std::move(std::get<QString>(edited)));
}

Rewritten rewriteFrom(DocumentRegistry* openDocuments, const Rewrite& request,
                      const Confinement& roots = std::nullopt)
{
    std::variant<Prepared, Rewritten> prepared = prepareFrom(openDocuments, request, roots);
    if (Rewritten* ended = std::get_if<Rewritten>(&prepared))
        return std::move(*ended);
    return commit(std::get<Prepared>(prepared));
}

} // namespace

std::variant<Prepared, Rewritten> prepare(DocumentRegistry& openDocuments, const Rewrite& request)
{
    return prepareFrom(&openDocuments, request);
}

Replaced replaceText(DocumentRegistry& openDocuments, const QUrl& url, const QString& baseText,
                     const QString& newText)
{
    std::variant<Fresh, MarkdownWriteResult> read = readFresh(&openDocuments, url);
    if (MarkdownWriteResult* failure = std::get_if<MarkdownWriteResult>(&read))
        return {{*failure, std::nullopt}, false, std::nullopt};
    const Fresh& fresh = std::get<Fresh>(read);
    const bool merging = fresh.text != baseText;
    QString text = newText;
    if (merging) {
        // The whole text merged as the body is: the caller's edits over what
        // others wrote since the caller's base.
        const MergeResult merged = ThreeWayMerge::merge(baseText, newText, fresh.text);
        if (!merged.isClean())
            return {refused(QStringLiteral("the same lines of %1 were changed elsewhere").arg(noteName(url)),
                            recordOf(url, fresh.document != nullptr, fresh.text)),
                    false, fresh.text};
        text = merged.text();
    }
    std::variant<Prepared, Rewritten> prepared = prepareWrite(url, fresh, text);
    Rewritten written = std::holds_alternative<Rewritten>(prepared) ? std::get<Rewritten>(std::move(prepared))
                                                                    : commit(std::get<Prepared>(prepared));
    const bool done = written.result.isDone();
    return {std::move(written), done && merging, done ? std::optional<QString>(text) : std::nullopt};
}

Rewritten commit(const Prepared& prepared, NoteSaveJob::Placement placement)
{
    if (prepared.document) {
        prepared.document->setText(prepared.newText);
        return {MarkdownWriteResult::done(prepared.url), recordOf(prepared.url, true, prepared.newText)};
    }
    return fromOutcome(prepared, NoteSaveJob::commit(prepared.save, prepared.checked, placement));
}

Rewritten rewrite(DocumentRegistry& openDocuments, const Rewrite& request)
{
    return rewriteFrom(&openDocuments, request);
}

std::optional<MarkdownWriteResult> heldByFile(const SharedDocument& document, const Rewrite& request,
                                              const NoteFileReadResult& onDisk)
{
    const QUrl& url = request.indexed.id;
    if (!onDisk.note && onDisk.failure != NoteFileFailure::missing)
        return MarkdownWriteResult::refused(QStringLiteral("%1 cannot be read as a note: %2")
                                                .arg(noteName(url), NoteFileCodec::failureDescription(onDisk)));
    if (onDisk.note && holdsChange(request, onDisk.note->text))
        return MarkdownWriteResult::done(url);
    // Another program's text took the change's place in the document (a
    // conflict kept the local text in a copy): no save brings it back.
    if (!holdsChange(request, document.text()))
        return MarkdownWriteResult::refused(
            QStringLiteral("%1 was changed by another program while it was being written; its version is kept")
                .arg(noteName(url)));
    if (document.isConflictPending() || document.readFailure() || document.saveFailure())
        return notHeldByFile(document, request);
    return std::nullopt;
}

MarkdownWriteResult notHeldByFile(const SharedDocument& document, const Rewrite& request)
{
    return MarkdownWriteResult::failed(
        QStringLiteral("%1 was not saved: %2").arg(noteName(request.indexed.id), whyUnsaved(document)));
}

Rewritten rewriteFile(const Rewrite& request, const QStringList& roots)
{
    return rewriteFrom(nullptr, request, roots);
}

} // namespace MarkdownNoteWriter
