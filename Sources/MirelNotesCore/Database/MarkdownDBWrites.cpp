// The write operations of MarkdownDB: rewriting, creating and deleting notes
// on behalf of plug-in pages, each checked, done whole or not at all, and
// announced once.
#include "MarkdownDB.h"

#include "MarkdownFileIndexer.h"
#include "MarkdownNoteWriter.h"
#include "OpenNoteSaveWait.h"

#include "MirelNotesCore/Notes/DocumentRegistry.h"
#include "MirelNotesCore/Notes/FileNode.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Platform/AtomicFile.h"
#include "MirelNotesCore/Platform/HeapTrim.h"
#include "MirelNotesCore/Platform/PathGuard.h"
#include "MirelNotesCore/Platform/SerialExecutor.h"
#include "MirelNotesCore/Platform/Trash.h"
#include "MirelNotesCore/Platform/AppLogger.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <utility>

namespace {

// Tables of one span of buckets are left as they are. A table keeps the
// room of every record it held in each span (a few hundred bytes a record)
// until it is sized down, so larger ones are fitted, however few they hold.
constexpr qsizetype smallestTableToFit = 128;

// True for a table that is both beyond the smallest size and less than a quarter full. With a
// capacity of 256, 63 records count as oversized (252 is below 256) and 64 do not; a capacity of
// 128 or less never does.
template <typename Table>
bool isOversized(const Table& table)
{
    return table.capacity() > smallestTableToFit && table.size() * 4 < table.capacity();
}

// The form a URL takes in log lines and refusal reasons: a plain path for a local file, the full
// URL otherwise.
QString shown(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace

// Holds the checks shared by update and updateInBackground. An empty result means the write may go
// ahead; a value is a refusal that refuse has already logged, so callers hand it on without
// logging it again.
std::optional<MarkdownWriteResult> MarkdownDB::refusedUpdate(const QUrl& url) const
{
    const QString operation = QStringLiteral("update");
    if (!m_documents.contains(url))
        return refuse(operation, MarkdownWriteResult::refused(QStringLiteral("%1 is not indexed").arg(shown(url))));
    // Checked again at each write: the file could have been replaced by a link leading out.
    if (!isIndexable(url))
        return refuse(operation, MarkdownWriteResult::refused(
                                     QStringLiteral("%1 is no Markdown file inside a root").arg(shown(url))));
    return std::nullopt;
}

// Rewrites the note before returning, on the database's own thread, because both the index and the
// open documents are used directly. The indexed record goes to the writer beside the new parts,
// and tookRewrite then brings the index in line with the outcome.
MarkdownWriteResult MarkdownDB::update(const QUrl& url, const std::optional<FrontMatter>& frontMatter,
                                       const std::optional<QString>& body)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (std::optional<MarkdownWriteResult> refused = refusedUpdate(url))
        return *refused;
    return tookRewrite(url, MarkdownNoteWriter::rewrite(m_openDocuments, {m_documents.value(url), frontMatter, body}));
}

// The common end of update and updateInBackground; it changes the index and emits signals, so it
// runs on the database's thread. A finished rewrite is published as it comes, and since
// publishChange drops the entry when given no record, a done result is expected to carry one.
MarkdownWriteResult MarkdownDB::tookRewrite(const QUrl& url, MarkdownNoteWriter::Rewritten rewritten)
{
    if (rewritten.result.isDone()) {
        publishChange(url, std::move(rewritten.record));
        return rewritten.result;
    }
    // After a conflict the index catches up with the note as it is now.
    if (rewritten.record && *rewritten.record != m_documents.value(url))
        publishChange(url, std::move(rewritten.record));
    return refuse(QStringLiteral("update"), rewritten.result);
}

// Works on whole text rather than on front matter and body, and asks only that the URL is
// indexable, not that it is indexed. With Reindex::yes a note the index lacks is therefore added
// by its first successful write. Without it neither the index nor the signals are touched, and
// keeping the index current is left to others.
MarkdownTextWriteResult MarkdownDB::replaceText(const QUrl& url, const QString& baseText, const QString& newText,
                                                Reindex reindex)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const QString operation = QStringLiteral("replaceText");
    // Checked at each write: the file could have been replaced by a link leading out.
    if (!isIndexable(url))
        return {refuse(operation, MarkdownWriteResult::refused(
                                      QStringLiteral("%1 is no Markdown file inside a root").arg(shown(url)))),
                false, std::nullopt};
    MarkdownNoteWriter::Replaced replaced = MarkdownNoteWriter::replaceText(m_openDocuments, url, baseText, newText);
    MarkdownNoteWriter::Rewritten& rewritten = replaced.rewritten;
    // Taken before the record is moved out below. Only the record is moved from, so the result,
    // the merged flag and the text are still whole when the answer is put together.
    const bool done = rewritten.result.isDone();
    // As update: a write publishes the new record; after a conflict the index
    // catches up with the note as it is now.
    if (reindex == Reindex::yes && rewritten.record && (done || *rewritten.record != m_documents.value(url)))
        publishChange(url, std::move(rewritten.record));
    return {done ? rewritten.result : refuse(operation, rewritten.result), replaced.merged, std::move(replaced.text)};
}

// Copies the indexed front matter, sets one key in the copy and hands the whole of it to update,
// with no body given. The other keys are thus written as the index holds them.
MarkdownWriteResult MarkdownDB::updateField(const QUrl& url, const QString& key, const FrontMatterValue& value)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Must come before the lookup: value() on a missing URL gives an empty record, whose front
    // matter would then hold nothing but the new key.
    if (!m_documents.contains(url))
        return refuse(QStringLiteral("updateField"),
                      MarkdownWriteResult::refused(QStringLiteral("%1 is not indexed").arg(shown(url))));
    FrontMatter frontMatter = m_documents.value(url).frontMatter;
    frontMatter.insert(key, value);
    return update(url, frontMatter, std::nullopt);
}

// Takes one of three ways: a refusal is answered at once, an open note is changed here and
// answered after its save, and a closed note is rewritten in a posted task. So done may run before
// this call returns, and callers must be ready for that. It runs at most once, and not at all if
// the database is gone by then.
void MarkdownDB::updateInBackground(const QUrl& url, const std::optional<FrontMatter>& frontMatter,
                                    const std::optional<QString>& body, WriteDone done)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (std::optional<MarkdownWriteResult> refused = refusedUpdate(url)) {
        done(*refused);
        return;
    }
    // An open note's change is in its document at once, merged there with
    // the words its holders have not saved yet; the page is answered once
    // the file holds it. The holders' saves wait for a file another program
    // keeps writing, so they are asked for and nothing here waits for them.
    if (std::shared_ptr<SharedDocument> open = m_openDocuments.document(url)) {
        // Built before update runs, because update publishes the new record. Taken afterwards, the
        // request would carry the changed note instead of the one this change started from.
        MarkdownNoteWriter::Rewrite request{m_documents.value(url), frontMatter, body};
        const MarkdownWriteResult put = update(url, frontMatter, body);
        // update has logged this outcome already, so it is passed on as it is, and no save is
        // waited for.
        if (!put.isDone()) {
            done(put);
            return;
        }
        const QPointer<MarkdownDB> guard(this);
        OpenNoteSaveWait::start(std::move(open), std::move(request),
                                [guard, done = std::move(done)](const MarkdownWriteResult& saved) {
                                    // A failed save is logged here, since the earlier update had
                                    // succeeded and logged nothing. The guard is tested first
                                    // because the save may end after the database is gone.
                                    if (guard)
                                        done(saved.isDone() ? saved : guard->refuse(QStringLiteral("update"), saved));
                                },
                                this);
        return;
    }
    const QPointer<MarkdownDB> guard(this);
    // The record and the root paths are copied on this thread, so the task works from its own
    // values and never reads the index while it may be changing.
    m_pageWrites->post([guard, request = MarkdownNoteWriter::Rewrite{m_documents.value(url), frontMatter, body},
                        roots = rootPaths(), done = std::move(done)] {
        MarkdownNoteWriter::Rewritten rewritten = MarkdownNoteWriter::rewriteFile(request, roots);
        // Dropped with the database, should it go before the call runs.
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, url = request.indexed.id, rewritten = std::move(rewritten), done]() mutable {
                // Back on the database's thread, where tookRewrite compares with the index as it
                // is now, not as it was when the task was posted.
                if (guard)
                    done(guard->tookRewrite(url, std::move(rewritten)));
            },
            Qt::QueuedConnection);
    });
}

// The counterpart of updateField: the front matter is copied from the index at the time of the
// call, not when the write runs. updateInBackground then chooses the way and answers through done.
void MarkdownDB::updateFieldInBackground(const QUrl& url, const QString& key, const FrontMatterValue& value,
                                         WriteDone done)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!m_documents.contains(url)) {
        done(refuse(QStringLiteral("updateField"),
                    MarkdownWriteResult::refused(QStringLiteral("%1 is not indexed").arg(shown(url)))));
        return;
    }
    FrontMatter frontMatter = m_documents.value(url).frontMatter;
    frontMatter.insert(key, value);
    updateInBackground(url, frontMatter, std::nullopt, std::move(done));
}

// Runs the three steps of a creation in one go: plannedCreate checks and composes, writeNew
// touches the disk, tookNewNote updates the index. The background form takes the same steps but
// runs the middle one elsewhere.
MarkdownWriteResult MarkdownDB::create(const std::optional<QUrl>& folder, const QString& filename,
                                       const FrontMatter& frontMatter, const QString& body)
{
    Q_ASSERT(QThread::currentThread() == thread());
    std::variant<NewNote, MarkdownWriteResult> planned = plannedCreate(folder, filename, frontMatter, body);
    if (const MarkdownWriteResult* refused = std::get_if<MarkdownWriteResult>(&planned))
        return *refused;
    return tookNewNote(writeNew(std::get<NewNote>(planned)));
}

void MarkdownDB::createInBackground(const std::optional<QUrl>& folder, const QString& filename,
                                    const FrontMatter& frontMatter, const QString& body, WriteDone done)
{
    Q_ASSERT(QThread::currentThread() == thread());
    std::variant<NewNote, MarkdownWriteResult> planned = plannedCreate(folder, filename, frontMatter, body);
    // A refused plan is answered inside this call, before anything is posted.
    if (const MarkdownWriteResult* refused = std::get_if<MarkdownWriteResult>(&planned)) {
        done(*refused);
        return;
    }
    const QPointer<MarkdownDB> guard(this);
    // writeNew needs nothing but the planned note, so no member of the database is used off its
    // thread.
    m_pageWrites->post([guard, note = std::get<NewNote>(std::move(planned)), done = std::move(done)] {
        NewNoteWritten written = writeNew(note);
        // Dropped with the database, should it go before the call runs.
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, written = std::move(written), done]() mutable {
                if (guard)
                    done(guard->tookNewNote(std::move(written)));
            },
            Qt::QueuedConnection);
    });
}

// Settles all that depends on the database's state and makes no folder or file. The result is
// either a note ready to write or a refusal already logged. Text that cannot be composed counts as
// failed, while a bad name or place counts as refused.
std::variant<MarkdownDB::NewNote, MarkdownWriteResult> MarkdownDB::plannedCreate(const std::optional<QUrl>& folder,
                                                                                 const QString& filename,
                                                                                 const FrontMatter& frontMatter,
                                                                                 const QString& body) const
{
    const QString operation = QStringLiteral("create");
    if (!PathGuard::isNoteFileName(filename))
        return refuse(operation, MarkdownWriteResult::refused(
                                     QStringLiteral("\"%1\" is no plain, visible file name ending in .md").arg(filename)));
    // Comes before primaryRoot() is used as the default folder, which needs a root to exist.
    if (m_roots.isEmpty())
        return refuse(operation, MarkdownWriteResult::refused(noRootReason()));
    const QUrl folderUrl = folder.value_or(primaryRoot());
    // A folder that is not local becomes an empty path, which rootHolding turns down, so it ends
    // in the same refusal as a folder outside the roots. Cleaning also settles ".." before the
    // root check: "/notes/a/../b/" becomes "/notes/b".
    const QString folderPath = folderUrl.isLocalFile() ? QDir::cleanPath(folderUrl.toLocalFile()) : QString();
    const std::optional<QString> root = rootHolding(folderPath);
    if (!root)
        return refuse(operation, MarkdownWriteResult::refused(
                                     QStringLiteral("%1 is no folder inside a root").arg(shown(folderUrl))));
    const MarkdownDocument::Composed composed = MarkdownDocument::composeText(frontMatter, body);
    if (!composed.text)
        return refuse(operation, MarkdownWriteResult::failed(
                                     QStringLiteral("%1 was not written: %2").arg(filename, composed.refusal)));
    // The cleaned folder has no closing slash, so "/notes/b" and "x.md" join as "/notes/b/x.md".
    // The root goes along because writeNew checks the finished path against it again.
    return NewNote{*root, folderPath, folderPath + QLatin1Char('/') + filename, *composed.text};
}

// Does the disk work of a creation from the plan alone, on whichever thread calls it. It logs
// nothing itself: failures go back in the result and tookNewNote logs them. A folder made here
// stays even if a later step fails.
MarkdownDB::NewNoteWritten MarkdownDB::writeNew(const NewNote& note)
{
    // mkpath also succeeds when the folder is already there, so only a real failure ends here.
    if (!QDir().mkpath(note.folderPath))
        return {MarkdownWriteResult::failed(QStringLiteral("the folder %1 cannot be made").arg(note.folderPath)),
                std::nullopt};
    if (!PathGuard::isInside(note.root, note.path)) // the folder made may be reached through a link
        return {MarkdownWriteResult::refused(QStringLiteral("%1 is no file inside a root").arg(note.path)), std::nullopt};
    // A name already taken is reported as refused, with the reason as given; other write errors
    // are reported as failed, with the path added.
    if (const std::optional<AtomicFile::Failure> failure =
            AtomicFile::createNew(note.path, NoteFileCodec::encode(note.text, NoteFileFormat{})))
        return {failure->targetExists ? MarkdownWriteResult::refused(failure->reason)
                                      : MarkdownWriteResult::failed(
                                            QStringLiteral("%1 cannot be written: %2").arg(note.path, failure->reason)),
                std::nullopt};
    const QUrl url = fileUrl(note.path);
    // The record is parsed from the file just written rather than built from the plan, so the
    // index gets what is really on disk.
    return {MarkdownWriteResult::done(url), MarkdownFileIndexer::parseFile(url, {note.root})};
}

// Runs on the database's thread for both forms of create. The URL in the result is the key under
// which the new record is stored.
MarkdownWriteResult MarkdownDB::tookNewNote(NewNoteWritten written)
{
    if (!written.result.isDone())
        return refuse(QStringLiteral("create"), written.result);
    // A file that cannot be read back (changed at once by another program) is
    // written, yet left for the next rescan to index.
    if (written.record)
        publishChange(written.result.url, std::move(written.record));
    return written.result;
}

// Plans, saves what is pending, moves the file to the trash and then drops the entry. The plan may
// already settle the matter, and not only by refusal: a file that is gone gives a done result.
MarkdownWriteResult MarkdownDB::deleteNote(const QUrl& url)
{
    Q_ASSERT(QThread::currentThread() == thread());
    std::variant<QString, MarkdownWriteResult> planned = plannedDelete(url);
    if (const MarkdownWriteResult* settled = std::get_if<MarkdownWriteResult>(&planned))
        return *settled;
    const QString& path = std::get<QString>(planned);
    m_openDocuments.flushBeneath(url); // no sticky note's waiting save recreates it
    return tookTrashed(url, path, Trash::moveToTrash(path));
}

void MarkdownDB::deleteNoteInBackground(const QUrl& url, WriteDone done)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // An open note is deleted within this call, because its waiting saves must be flushed through
    // the registry before the file moves. Only a note that is not open goes to the posted task.
    if (m_openDocuments.document(url)) {
        done(deleteNote(url));
        return;
    }
    std::variant<QString, MarkdownWriteResult> planned = plannedDelete(url);
    if (const MarkdownWriteResult* settled = std::get_if<MarkdownWriteResult>(&planned)) {
        done(*settled);
        return;
    }
    const QPointer<MarkdownDB> guard(this);
    // Only the move to the trash happens in the task. The URL and path are carried as copies, and
    // the index entry stays until tookTrashed has seen the outcome.
    m_pageWrites->post([guard, url, path = std::get<QString>(std::move(planned)), done = std::move(done)] {
        Trash::Result trashed = Trash::moveToTrash(path);
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, url, path, trashed = std::move(trashed), done] {
                if (guard)
                    done(guard->tookTrashed(url, path, trashed));
            },
            Qt::QueuedConnection);
    });
}

// Gives the path to trash, or a result that ends the deletion. It is not const because an entry
// whose file has vanished is dropped right here, with the usual signals.
std::variant<QString, MarkdownWriteResult> MarkdownDB::plannedDelete(const QUrl& url)
{
    const QString operation = QStringLiteral("delete");
    if (!m_documents.contains(url))
        return refuse(operation, MarkdownWriteResult::refused(QStringLiteral("%1 is not indexed").arg(shown(url))));
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    // exists() follows links, so it is false for a link whose target is missing. The second test
    // keeps such a link from passing as gone; it then fails isFile() below and is refused, its
    // entry kept.
    if (!info.exists() && !info.isSymLink()) {
        publishChange(url, std::nullopt); // gone already: only the entry is left to drop
        return MarkdownWriteResult::done(url);
    }
    if (!isIndexable(url) || !info.isFile())
        return refuse(operation, MarkdownWriteResult::refused(
                                     QStringLiteral("%1 is no Markdown file inside a root").arg(path)));
    return path;
}

// The entry goes only once the trash reports success. After any other outcome the index and the
// open documents stay as they were, and the reason is logged and returned.
MarkdownWriteResult MarkdownDB::tookTrashed(const QUrl& url, const QString& path, const Trash::Result& trashed)
{
    if (trashed.outcome != Trash::Result::Outcome::trashed)
        return refuse(QStringLiteral("delete"), MarkdownWriteResult::failed(
                                                    QStringLiteral("%1 was not moved to the trash: %2")
                                                        .arg(path, trashed.reason)));
    // Forgotten before the change is announced, so listeners do not hear of the deletion while the
    // registry still has the note.
    m_openDocuments.forgetBeneath(url);
    publishChange(url, std::nullopt);
    return MarkdownWriteResult::done(url);
}

// One entry of the index changes (none: it goes), and the change is announced.
void MarkdownDB::publishChange(const QUrl& url, std::optional<MarkdownDocument> record)
{
    ++m_generation; // a rescan begun before this write must not undo it
    m_readFiles.remove(url); // its record is no longer the one read from disk
    countWrite();
    if (record) {
        m_documents.insert(url, std::move(*record));
    } else {
        m_documents.remove(url);
        // Only a removal can leave a table too roomy, so inserts skip the check. Heap pages are
        // given back only if the tables were really sized down.
        if (fitIndex())
            HeapTrim::giveBackFreePagesInBackground();
    }
    // Both signals come after the index has changed, so a slot called directly already reads the
    // new state. They are emitted on every call, even if the URL had no entry to remove.
    Q_EMIT documentsChanged();
    Q_EMIT documentChanged(QSet<QUrl>{url});
}

// One oversized table is enough to have both squeezed. Returns whether that was done, which tells
// the caller if freed memory is worth giving back.
bool MarkdownDB::fitIndex()
{
    if (!isOversized(m_documents) && !isOversized(m_readFiles))
        return false;
    m_documents.squeeze();
    m_readFiles.squeeze();
    return true;
}

void MarkdownDB::countWrite()
{
    // Counts removals as well as inserts, since publishChange calls this for both, and starts
    // m_writesQuiet anew with each one.
    ++m_writesSinceGiveBack;
    m_writesQuiet.start();
}

void MarkdownDB::giveBackAfterWrites()
{
    // The count is set back to zero whether or not it reached the threshold, so a few writes now
    // are not added to a later batch.
    if (std::exchange(m_writesSinceGiveBack, 0) >= writesWorthAGiveBack)
        HeapTrim::giveBackFreePagesInBackground();
}

// Logs the reason as a warning and returns the result unchanged, so a caller can log and answer in
// one statement. It serves failed results as well as refused ones and must be called once for
// each, or the log repeats itself.
MarkdownWriteResult MarkdownDB::refuse(const QString& operation, MarkdownWriteResult result) const
{
    AppLogger::log(QStringLiteral("Markdown %1 not done: %2").arg(operation, result.reason),
                   QStringLiteral("markdowndb"), LogEntry::Level::warning);
    return result;
}

// Gives the local path of the first root, in the order of m_roots, that holds the folder. Where
// one root lies within another, the one listed first wins, and a new note is then checked and
// parsed against that one.
std::optional<QString> MarkdownDB::rootHolding(const QString& folder) const
{
    if (folder.isEmpty())
        return std::nullopt;
    for (const QUrl& root : m_roots) {
        if (PathGuard::isInside(root.toLocalFile(), folder, true))
            return root.toLocalFile();
    }
    return std::nullopt;
}
