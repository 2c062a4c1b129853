#pragma once

#include "MirelNotesCore/Database/MarkdownDocument.h"
#include "MirelNotesCore/Database/MarkdownWriteResult.h"
#include "MirelNotesCore/Markdown/FrontMatterValue.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

class MarkdownDB;

// The calls a web-view plug-in page makes through `window.mirel`, run against
// the Markdown database without any web engine: a call's payload arrives as
// JSON text and leaves as the script that settles the page's promise. Pages
// are hostile: every path is confined to the indexed notes that lie inside a
// root or to the primary root, nothing is replaced, deletes go to the trash,
// nothing in the plug-ins folder is written (a page must not plant a
// plug-in), and a write that did not happen is rejected, never answered with
// success.
//
// Reads need not run where the database lives: `prepare` parses a call and
// answers a query or a read from a snapshot on any thread, and leaves a write
// to `runWrite` on the database's thread.
class PluginBridgeCore {
public:
    // A longer reply is rejected with "Result too large": the page gets an
    // error it can handle instead of a script that stalls the window.
    static constexpr qsizetype maxReplyBytes = qsizetype(64) * 1024 * 1024;
    // The folders one create may make before its note: a create deeper than
    // that is refused, so that a page cannot make chains of folders (each a
    // block of the disk and a watch of the vault's) with one call.
    static constexpr int maxNewFolders = 8;

    // What the reads need of the database; the index is shared, not copied.
    struct Snapshot {
        QHash<QUrl, MarkdownDocument> documents;
        QString primaryRoot;
        QStringList roots;
    };
    // A write a page asked for, parsed, still to run.
    struct PendingWrite {
        QString handler;
        qint64 callId = 0;
        QJsonObject body;
    };
    // A parsed call: the reply script of a read or a rejection, or a write
    // still to run; neither when the message is dropped.
    struct Prepared {
        std::optional<QString> reply;
        std::optional<PendingWrite> write;
    };

    // One call's outcome: a result to resolve with, else the rejection text.
    struct Outcome {
        std::optional<QJsonValue> result;
        QString error;

        static Outcome resolved(QJsonValue value) { return {std::move(value), QString()}; }
        static Outcome rejected(const QString& message) { return {std::nullopt, message}; }
    };

    // `pluginsFolder`: the folder of plug-in files, empty when there is none.
    explicit PluginBridgeCore(MarkdownDB& db, const QString& pluginsFolder = QString());

    // The reply script for a message the page posted to `handler`; none when
    // the message is dropped (no object, or no integral "_callId").
    std::optional<QString> dispatch(const QString& handler, const QString& payloadJson);

    // Taken on the database's thread.
    Snapshot snapshot() const;
    // Thread-safe: touches nothing but its arguments.
    static Prepared prepare(const QString& handler, const QString& payloadJson, const Snapshot& snapshot);
    // The reply script of a prepared write, run on the database's thread.
    QString runWrite(const PendingWrite& write);
    // runWrite() that leaves the heavy part of a write (reading, rewriting
    // and writing a note, writing a new one, moving one to the trash) to the
    // database's own thread for page writes, after the checks that refuse it:
    // `done` gets the reply script on the database's thread once the write is
    // made or refused, with the bytes the note's file holds after it (0 when
    // nothing was written).
    using WriteDone = std::function<void(const QString& script, qint64 bytesWritten)>;
    void runWriteInBackground(const PendingWrite& write, WriteDone done);
    // The folders a create would make before its note, as the disk is now,
    // at most maxNewFolders (a deeper create is refused, and charged as one
    // that makes them); 0 for other writes.
    int newFolders(const PendingWrite& write) const;
    // The bytes of the file a write rewrites whole, as it is now: an
    // update's note; 0 for a new note or a move to the trash.
    qint64 bytesToRewrite(const PendingWrite& write) const;

    static Outcome query(const Snapshot& snapshot, const QJsonObject& body);
    // The body of an indexed note; "Note not found" for any other path.
    static Outcome readBody(const Snapshot& snapshot, const QJsonObject& body);

    Outcome handleQuery(const QJsonObject& body) const { return query(snapshot(), body); }
    Outcome handleUpdate(const QJsonObject& body);
    Outcome handleCreate(const QJsonObject& body);
    Outcome handleDelete(const QJsonObject& body);
    Outcome handleReadBody(const QJsonObject& body) const { return readBody(snapshot(), body); }

    static FrontMatterValue toFMValue(const QJsonValue& value);
    static QJsonValue fmValueToAny(const FrontMatterValue& value);

    // "window.mirel._resolve(id, <compact JSON>);", or the rejection
    // "Serialization failed" when the result cannot be written as JSON text.
    static QString resolveScript(qint64 callId, const QJsonValue& result);
    static QString rejectScript(qint64 callId, const QString& message);
    static QString replyScript(qint64 callId, const Outcome& outcome);

private:
    static QJsonObject queryRow(const MarkdownDocument& document);
    // The index key of a path a page sent, when the index holds that note and
    // the path, links followed, still leads inside a root.
    static std::optional<QUrl> indexedUrl(const Snapshot& snapshot, const QString& path);
    // Why an update of a path the index does not hold is refused: the path
    // names a link inside a root that leads out of it, which would otherwise
    // be answered as if it were written. None for any other path.
    static std::optional<QString> linkOutRefusal(const Snapshot& snapshot, const QString& path);
    // The update's call refused or parsed, ahead of the write.
    struct UpdateCall {
        std::optional<Outcome> refused;
        QUrl url;
        QString field;
        FrontMatterValue value;
    };
    UpdateCall parseUpdate(const QJsonObject& body) const;
    // The create's call refused or parsed, ahead of the write.
    struct CreateCall {
        std::optional<Outcome> refused;
        std::optional<QUrl> folder;
        QString filename;
        FrontMatter frontMatter;
        QString text;
    };
    CreateCall parseCreate(const QJsonObject& body) const;
    // The delete's call refused, or the indexed note to move to the trash
    // (none: nothing indexed there, which is answered as done).
    struct DeleteCall {
        std::optional<Outcome> refused;
        std::optional<QUrl> url;
    };
    DeleteCall parseDelete(const QJsonObject& body) const;
    static QString createdScript(qint64 callId, const MarkdownWriteResult& result);
    static QString deletedScript(qint64 callId, const MarkdownWriteResult& result);
    // Whether a write to the path would land in the plug-ins folder.
    bool writesPlugin(const QString& path) const;

    MarkdownDB& m_db;
    QString m_pluginsFolder;
};
