#pragma once

#include "SharedDocument.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

#include <memory>
#include <mutex>

// The directory of live shared documents, one per file: one per vault
// session, shared by everything that edits the vault's files (the note store,
// the database's writes, the sticky notes), so that two editors of a file
// edit one document. It never keeps a document alive: entries are weak, and
// an entry whose document is gone stays until the next look-up of its URL or
// a registration replaces it.
// A document is entered under the URL its first holder opened it by, and a
// look-up finds it by any name of the same file: a link to it, or a path
// through a linked folder (see isSameFile). Otherwise two names of one file
// would be two editing sessions, each taking the other's saves for another
// program's change. A document keeps the URL it was entered under, so a
// holder that asked by another name finds it under that URL; both lead to
// the same file. Renames and deletions (rekeyBeneath, forgetBeneath) go by
// the names entered. Callable from any thread.
// A new document's undo history comes from the factory the registry is made
// with (a plain handle without one).
// A view that only shows a file (it neither saves nor watches it) learns of a
// holder that opens the file later from `documentRegistered`.
class DocumentRegistry : public QObject {
    Q_OBJECT

public:
    explicit DocumentRegistry(UndoHandle::Factory undoHandles = {});
    DocumentRegistry(const DocumentRegistry&) = delete;
    DocumentRegistry& operator=(const DocumentRegistry&) = delete;

    // The live document registered for the URL, else the live document of the
    // same file registered under another name, or null (dropping dead entries).
    std::shared_ptr<SharedDocument> document(const QUrl& url);
    // True when both URLs lead to one file, every link along them followed
    // now: equal URLs, or local files with the same real path (for a file not
    // yet made, its real folder and name).
    static bool isSameFile(const QUrl& first, const QUrl& second);
    // A new, empty undo history for a document about to be registered.
    std::shared_ptr<UndoHandle> makeUndoHandle() const;
    // Enters the document under its own URL, replacing any entry, also a live one.
    void registerDocument(const std::shared_ptr<SharedDocument>& document);
    // After a file or a folder was renamed or moved from `from` to `to`: every
    // live document at or beneath `from` takes its new URL, is registered under
    // it (replacing any entry there) and announces it, keeping its text and
    // undo history. Returns the documents moved. Call it on the documents'
    // (GUI) thread.
    QList<std::shared_ptr<SharedDocument>> rekeyBeneath(const QUrl& from, const QUrl& to);
    // After a file or a folder was deleted: the entries at or beneath `item`
    // go, so that a file made later at one of those addresses gets a fresh
    // document instead of the deleted one's text and undo history. Holders keep
    // the documents they have.
    void forgetBeneath(const QUrl& item);
    // Before a file or a folder is renamed, moved or deleted: every live
    // document at or beneath `item` is asked to flush (SharedDocument::
    // requestFlush), so that no waiting save of a holder lands at the old
    // address or is lost. A document entered under a link to the item, or to
    // a file beneath it, is asked too. Call it on the documents' (GUI) thread.
    void flushBeneath(const QUrl& item);

signals:
    // A document entered the registry (registerDocument) or was moved to a
    // new address (rekeyBeneath), from the thread that did it.
    void documentRegistered(const std::shared_ptr<SharedDocument>& document);

private:
    std::shared_ptr<SharedDocument> documentOfSameFile(const QUrl& url);

    const UndoHandle::Factory m_undoHandles;
    std::mutex m_lock;
    QHash<QUrl, std::weak_ptr<SharedDocument>> m_cache;
};
