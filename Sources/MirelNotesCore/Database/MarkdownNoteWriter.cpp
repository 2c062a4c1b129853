#include "MarkdownNoteWriter.h"

#include "MirelNotesCore/History/ThreeWayMerge.h"
#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Platform/AtomicFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include <memory>
#include <variant>

namespace MarkdownNoteWriter {
namespace {

// The note as it stands now, whoever holds its newest text.
struct Fresh {
    QString text;
    NoteFileFormat format;                    // the file's, for writing it back
    std::shared_ptr<SharedDocument> document; // set while the note is open
};

std::variant<Fresh, MarkdownWriteResult> readFresh(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const NoteFileReadResult read = NoteFileCodec::read(path);
    if (!read.note) {
        const QString why = read.failure == NoteFileFailure::missing ? QStringLiteral("it no longer exists")
                                                                     : NoteFileCodec::failureDescription(read);
        return MarkdownWriteResult::refused(QStringLiteral("%1 cannot be read as a note: %2").arg(path, why));
    }
    Fresh fresh{read.note->text, read.note->format, DocumentRegistry::shared().document(url)};
    if (fresh.document)
        fresh.text = fresh.document->text(); // unsaved words count too
    return fresh;
}

bool sameValue(const std::optional<FrontMatterValue>& a, const std::optional<FrontMatterValue>& b)
{
    return a.has_value() == b.has_value() && (!a || a->isSame(*b));
}

// The fresh front matter with the caller's changes (against the indexed one)
// applied; none, with the key in `conflict`, when the note changed a key the
// caller changed too, to another value.
std::optional<FrontMatter> applyChangedKeys(const FrontMatter& indexed, const FrontMatter& wanted,
                                            const FrontMatter& fresh, QString* conflict)
{
    QSet<QString> keys;
    for (const QString& key : indexed.keys() + wanted.keys())
        keys.insert(FrontMatter::composedKey(key));
    FrontMatter result = fresh;
    for (const QString& key : std::as_const(keys)) {
        const std::optional<FrontMatterValue> before = indexed.value(key);
        const std::optional<FrontMatterValue> after = wanted.value(key);
        if (sameValue(before, after))
            continue; // not the caller's change: the note's value stands
        const std::optional<FrontMatterValue> now = fresh.value(key);
        if (!sameValue(now, before) && !sameValue(now, after)) {
            *conflict = key;
            return std::nullopt;
        }
        if (after)
            result.insert(key, *after);
        else
            result.remove(key);
    }
    return result;
}

Rewritten refused(const QString& reason, std::optional<MarkdownDocument> record = std::nullopt)
{
    return {MarkdownWriteResult::refused(reason), std::move(record)};
}

// The file must still hold what was read: another program may have written
// it in place since, and its words must not be lost.
std::optional<MarkdownWriteResult> writeFile(const QString& path, const Fresh& fresh, const QString& text)
{
    const NoteFileReadResult now = NoteFileCodec::read(path);
    if (!now.note || now.note->text != fresh.text || now.note->format != fresh.format)
        return MarkdownWriteResult::refused(QStringLiteral("%1 was changed while it was being written").arg(path));
    if (const std::optional<AtomicFile::Failure> failure =
            AtomicFile::write(path, NoteFileCodec::encode(text, fresh.format)))
        return MarkdownWriteResult::failed(QStringLiteral("%1 cannot be written: %2").arg(path, failure->reason));
    return std::nullopt;
}

// The record of the note's text now: an open note's unsaved text is newer
// than its file's date.
MarkdownDocument recordOf(const QUrl& url, const Fresh& fresh, const QString& text)
{
    const QDateTime fileDate = QFileInfo(url.toLocalFile()).lastModified();
    const QDateTime date = fresh.document || !fileDate.isValid() ? QDateTime::currentDateTime() : fileDate;
    return MarkdownDocument::fromText(url, text, date);
}

Rewritten store(const QUrl& url, const Fresh& fresh, const QString& text)
{
    const QString path = url.toLocalFile();
    if (text != fresh.text) {
        if (fresh.document) {
            fresh.document->setText(text);
        } else if (const std::optional<MarkdownWriteResult> failure = writeFile(path, fresh, text)) {
            return {*failure, std::nullopt};
        }
    }
    return {MarkdownWriteResult::done(url), recordOf(url, fresh, text)};
}

} // namespace

Rewritten rewrite(const Rewrite& request)
{
    const QUrl& url = request.indexed.id;
    std::variant<Fresh, MarkdownWriteResult> read = readFresh(url);
    if (MarkdownWriteResult* failure = std::get_if<MarkdownWriteResult>(&read))
        return {*failure, std::nullopt};
    const Fresh& fresh = std::get<Fresh>(read);
    const auto [freshFrontMatter, freshBody] = MarkdownDocument::splitFrontMatter(fresh.text);

    FrontMatter frontMatter = freshFrontMatter;
    if (request.frontMatter) {
        QString key;
        const std::optional<FrontMatter> applied =
            applyChangedKeys(request.indexed.frontMatter, *request.frontMatter, freshFrontMatter, &key);
        if (!applied)
            return refused(QStringLiteral("the key \"%1\" of %2 was changed elsewhere to another value")
                               .arg(key, url.toLocalFile()));
        frontMatter = *applied;
    }
    QString body = freshBody;
    if (request.body) {
        const MergeResult merged = ThreeWayMerge::merge(request.indexed.body, *request.body, freshBody);
        if (!merged.isClean())
            return refused(QStringLiteral("the same lines of %1 were changed elsewhere").arg(url.toLocalFile()),
                           recordOf(url, fresh, fresh.text));
        body = merged.text();
    }
    const MarkdownDocument::Composed composed = MarkdownDocument::composeText(frontMatter, body);
    if (!composed.text)
        return {MarkdownWriteResult::failed(QStringLiteral("%1 was not written: %2").arg(url.toLocalFile(), composed.refusal)),
                std::nullopt};
    return store(url, fresh, *composed.text);
}

} // namespace MarkdownNoteWriter
