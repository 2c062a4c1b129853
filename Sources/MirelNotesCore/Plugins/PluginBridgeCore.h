#pragma once

#include "MirelNotesCore/Markdown/FrontMatterValue.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <utility>

class MarkdownDB;
struct MarkdownDocument;

// The calls a web-view plug-in page makes through `window.mirel`, run against
// the Markdown database without any web engine: a call's payload arrives as
// JSON text and leaves as the script that settles the page's promise. Pages
// are hostile: every path is confined to the indexed notes or the primary
// root, nothing is replaced, deletes go to the trash, and a write that did
// not happen is rejected, never answered with success.
class PluginBridgeCore {
public:
    // One call's outcome: a result to resolve with, else the rejection text.
    struct Outcome {
        std::optional<QJsonValue> result;
        QString error;

        static Outcome resolved(QJsonValue value) { return {std::move(value), QString()}; }
        static Outcome rejected(const QString& message) { return {std::nullopt, message}; }
    };

    explicit PluginBridgeCore(MarkdownDB& db);

    // The reply script for a message the page posted to `handler`; none when
    // the message is dropped (no object, or no integral "_callId").
    std::optional<QString> dispatch(const QString& handler, const QString& payloadJson);

    Outcome handleQuery(const QJsonObject& body) const;
    Outcome handleUpdate(const QJsonObject& body);
    Outcome handleCreate(const QJsonObject& body);
    Outcome handleDelete(const QJsonObject& body);
    Outcome handleReadBody(const QJsonObject& body) const;

    static FrontMatterValue toFMValue(const QJsonValue& value);
    static QJsonValue fmValueToAny(const FrontMatterValue& value);

    // "window.mirel._resolve(id, <compact JSON>);", or the rejection
    // "Serialization failed" when the result cannot be written as JSON text.
    static QString resolveScript(qint64 callId, const QJsonValue& result);
    static QString rejectScript(qint64 callId, const QString& message);
    static QString replyScript(qint64 callId, const Outcome& outcome);

private:
    QJsonObject queryRow(const MarkdownDocument& document) const;
    // The index key of a path a page sent, when the database holds that note.
    std::optional<QUrl> indexedUrl(const QString& path) const;

    MarkdownDB& m_db;
};
