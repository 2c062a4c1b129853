/*
 * Answers the calls a plug-in page's script makes: a handler name and a JSON payload come in, and
 * a line of JavaScript that settles the call with that "_callId" goes out. prepare answers queries
 * and body reads from a Snapshot and hands writes back as a PendingWrite. runWrite carries these
 * out directly, runWriteInBackground through the database's background calls; both use the same
 * parse functions, which check paths before the database is asked to change anything. Values cross
 * over through toFMValue and fmValueToAny.
 */
#include "PluginBridgeCore.h"

#include "MirelNotesCore/Database/MarkdownDB.h"
#include "MirelNotesCore/Database/QueryExecution.h"
#include "MirelNotesCore/Platform/PathGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

// Script numbers arrive as doubles: whole numbers a double holds exactly are
// taken as integers.
constexpr double bridgeLargestExactInteger = 9007199254740992.0; // 2^53

// Takes 3.0 as 3 and gives none for 3.5, for an infinity and for anything beyond 2^53 either way.
// The range test comes before the cast, which would be undefined for a double too large for
// qint64.
std::optional<qint64> bridgeIntegral(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > bridgeLargestExactInteger)
        return std::nullopt;
    return qint64(number);
}

// Keeps a missing or non-text member apart from an empty text, which is returned as such. Callers
// choose for themselves whether none is an error or a default.
std::optional<QString> bridgeText(const QJsonObject& body, const QString& key)
{
    const QJsonValue value = body.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QString bridgeEscapedMessage(const QString& message)
{
    QString escaped;
    escaped.reserve(message.size());
    for (const QChar c : message) {
        if (c == u'\'')
            escaped += QStringLiteral("\\'");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else
            escaped += c;
    }
    return escaped;
}

QJsonObject bridgeOk()
{
    return QJsonObject{{QStringLiteral("ok"), true}};
}

// The folders along `folder` that do not exist yet, counted from its deepest
// up to the first that exists, and no further than `most`: a chain of any
// depth costs at most that many looks at the disk.
int missingFolders(const QString& folder, int most)
{
    int missing = 0;
    // If only "/v" exists, "/v/a/b/c" counts 3. The count is tested before the disk, so reaching
    // the limit ends the walk without another look.
    for (QString path = folder; missing < most && !QFileInfo::exists(path); path = QFileInfo(path).path())
        ++missing;
    return missing;
}

} // namespace

PluginBridgeCore::PluginBridgeCore(MarkdownDB& db, const QString& pluginsFolder)
    : m_db(db)
    , m_pluginsFolder(pluginsFolder)
{
}

// The direct path: the write, if there is one, is finished when this returns. None means the
// payload could not be matched to a call.
std::optional<QString> PluginBridgeCore::dispatch(const QString& handler, const QString& payloadJson)
{
    const Prepared prepared = prepare(handler, payloadJson, snapshot());
    return prepared.write ? runWrite(*prepared.write) : prepared.reply;
}

// Gathers what the reading handlers need. prepare, query and readBody work from this and touch
// neither the database nor a member, so a snapshot must be taken anew to see later changes.
PluginBridgeCore::Snapshot PluginBridgeCore::snapshot() const
{
    QStringList roots;
    for (const QUrl& root : m_db.roots())
        roots.append(root.toLocalFile());
    return {m_db.documents(), m_db.primaryRoot().toLocalFile(), roots};
}

PluginBridgeCore::Prepared PluginBridgeCore::prepare(const QString& handler, const QString& payloadJson,
                                                     const Snapshot& snapshot)
{
    const QJsonDocument document = QJsonDocument::fromJson(payloadJson.toUtf8());
    // Without an object holding a whole-number "_callId" there is no call to settle, so the result
    // is empty: neither a reply nor a write.
    if (!document.isObject())
        return {};
    const QJsonObject body = document.object();
    const std::optional<qint64> callId = bridgeIntegral(body.value(QStringLiteral("_callId")));
    if (!callId)
        return {};
    if (handler == u"mirelQuery")
        return {replyScript(*callId, query(snapshot, body)), std::nullopt};
    if (handler == u"mirelReadBody")
        return {replyScript(*callId, readBody(snapshot, body)), std::nullopt};
    // Writes are only passed on here. Exactly one of reply and write is set once the call id is
    // known.
    if (handler == u"mirelUpdate" || handler == u"mirelCreate" || handler == u"mirelDelete")
        return {std::nullopt, PendingWrite{handler, *callId, body}};
    return {rejectScript(*callId, QStringLiteral("Unknown handler")), std::nullopt};
}

QString PluginBridgeCore::runWrite(const PendingWrite& write)
{
    if (write.handler == u"mirelUpdate")
        return replyScript(write.callId, handleUpdate(write.body));
    if (write.handler == u"mirelCreate")
        return replyScript(write.callId, handleCreate(write.body));
    // Any other handler name counts as a deletion, so a new write handler added to prepare needs
    // its own branch here and in runWriteInBackground.
    return replyScript(write.callId, handleDelete(write.body));
}

// Each member of "where" becomes one equality test. A "where" that is missing or no object adds no
// test.
PluginBridgeCore::Outcome PluginBridgeCore::query(const Snapshot& snapshot, const QJsonObject& body)
{
    MarkdownQuery request;
    const QJsonValue where = body.value(QStringLiteral("where"));
    if (where.isObject()) {
        const QJsonObject fields = where.toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it.key() != u"_callId")
                request.predicates.append(QueryPredicate::equals(it.key(), toFMValue(it.value())));
        }
    }
    const QJsonValue sort = body.value(QStringLiteral("sort"));
    if (sort.isObject()) {
        const QJsonObject keys = sort.toObject();
        QList<QuerySort> sorts;
        // The sort is taken whole or not at all: {"due": "desc", "rank": 1} leaves the request's
        // sort at its default, because 1 is no text. Any text other than exactly "desc" means
        // ascending.
        bool allText = true;
        for (auto it = keys.begin(); it != keys.end() && allText; ++it) {
            allText = it.value().isString();
            sorts.append({it.key(), it.value().toString() != u"desc"});
        }
        if (allText)
            request.sort = sorts;
    }
    QJsonArray rows;
    // The loop binds to a data member of the returned result, which keeps that temporary alive
    // until the loop ends. An accessor returning a reference would not.
    for (const MarkdownDocument& document :
         QueryExecution::execute(snapshot.documents.values(), snapshot.primaryRoot, request).documents)
        rows.append(queryRow(document));
    return Outcome::resolved(rows);
}

// A set first member ends the call with that outcome, which may be a success: an unindexed path is
// answered with ok and nothing is written. Only when it is empty do the url, field and value
// count.
PluginBridgeCore::UpdateCall PluginBridgeCore::parseUpdate(const QJsonObject& body) const
{
    const std::optional<QString> path = bridgeText(body, QStringLiteral("url"));
    const std::optional<QString> field = bridgeText(body, QStringLiteral("field"));
    if (!path || !field)
        return {Outcome::rejected(QStringLiteral("Missing url or field")), {}, {}, {}};
    // Before the index is asked: a path through a link into the plug-ins
    // folder is no indexed note, yet the write is refused, not ignored.
    if (writesPlugin(QDir::cleanPath(*path)))
        return {Outcome::rejected(QStringLiteral("Update failed")), {}, {}, {}};
    const Snapshot held = snapshot();
    const std::optional<QUrl> url = indexedUrl(held, *path);
    if (!url) {
        // A link out of the roots is the exception among unindexed paths: the page is told, where
        // other unknown paths are passed over quietly.
        if (const std::optional<QString> refusal = linkOutRefusal(held, *path))
            return {Outcome::rejected(*refusal), {}, {}, {}};
        return {Outcome::resolved(bridgeOk()), {}, {}, {}};
    }
    // A missing value arrives as undefined, which JSON text leaves out.
    return {std::nullopt, *url, *field, toFMValue(body.value(QStringLiteral("value")))};
}

PluginBridgeCore::Outcome PluginBridgeCore::handleUpdate(const QJsonObject& body)
{
    const UpdateCall call = parseUpdate(body);
    // The outcome is passed on as it stands, since it can be an ok as well as a rejection.
    if (call.refused)
        return *call.refused;
    if (!m_db.updateField(call.url, call.field, call.value).isDone())
        return Outcome::rejected(QStringLiteral("Update failed"));
    return Outcome::resolved(bridgeOk());
}

// Reports through done, once on each path. A call that parsing already settles reports before this
// function returns. The callbacks capture the call id and done by copy, not the bridge or the
// write, so neither has to live until the database answers. The second argument is the size of an
// updated note's file, and 0 in all other cases.
void PluginBridgeCore::runWriteInBackground(const PendingWrite& write, WriteDone done)
{
    const qint64 callId = write.callId;
    if (write.handler == u"mirelCreate") {
        CreateCall call = parseCreate(write.body);
        if (call.refused) {
            done(replyScript(callId, *call.refused), 0);
            return;
        }
        // A new note is a call's length at most, which the budget counts already.
        m_db.createInBackground(call.folder, call.filename, call.frontMatter, call.text,
                                [callId, done](const MarkdownWriteResult& result) {
                                    done(createdScript(callId, result), 0);
                                });
        return;
    }
    if (write.handler != u"mirelUpdate") {
        const DeleteCall call = parseDelete(write.body);
        // A path that is no indexed note has nothing to delete and is answered with ok, as in
        // handleDelete.
        if (call.refused || !call.url) {
            done(replyScript(callId, call.refused.value_or(Outcome::resolved(bridgeOk()))), 0);
            return;
        }
        m_db.deleteNoteInBackground(*call.url, [callId, done](const MarkdownWriteResult& result) {
            done(deletedScript(callId, result), 0);
        });
        return;
    }
    const UpdateCall call = parseUpdate(write.body);
    if (call.refused) {
        done(replyScript(callId, *call.refused), 0);
        return;
    }
    m_db.updateFieldInBackground(call.url, call.field, call.value,
                                 [callId, done = std::move(done)](const MarkdownWriteResult& result) {
                                     if (!result.isDone()) {
                                         done(rejectScript(callId, QStringLiteral("Update failed: ") + result.reason), 0);
                                         return;
                                     }
                                     // The size is read after the write, from the url the result
                                     // names, so it is that of the new contents.
                                     done(resolveScript(callId, bridgeOk()), QFileInfo(result.url.toLocalFile()).size());
                                 });
}

// Tells how many folders a create would have to make, without making them. It gives 0 for other
// handlers, for a call naming no folder and for a folder that does not resolve under the primary
// root. The count stops at maxNewFolders; refusing longer chains is left to parseCreate.
int PluginBridgeCore::newFolders(const PendingWrite& write) const
{
    if (write.handler != u"mirelCreate")
        return 0;
    const std::optional<QString> relative = bridgeText(write.body, QStringLiteral("folder"));
    const std::optional<QString> folder =
        relative ? PathGuard::resolveFolder(m_db.primaryRoot().toLocalFile(), *relative) : std::nullopt;
    return folder ? missingFolders(*folder, maxNewFolders) : 0;
}

// The note's present size on disk, before the update runs. It is 0 for other handlers and for a
// path that is no indexed note, for which parseUpdate writes nothing.
qint64 PluginBridgeCore::bytesToRewrite(const PendingWrite& write) const
{
    if (write.handler != u"mirelUpdate")
        return 0;
    const std::optional<QString> path = bridgeText(write.body, QStringLiteral("url"));
    const std::optional<QUrl> url = path ? indexedUrl(snapshot(), *path) : std::nullopt;
    return url ? QFileInfo(url->toLocalFile()).size() : 0;
}

// Checks the name, the folder, the number of new folders and the plug-ins folder in turn, and
// makes nothing on disk itself. Only a call that passes them all has its front matter converted.
PluginBridgeCore::CreateCall PluginBridgeCore::parseCreate(const QJsonObject& body) const
{
    const CreateCall refused{Outcome::rejected(QStringLiteral("Failed to create file")), {}, {}, {}, {}};
    // The default also covers a "filename" that is no text; an empty text is kept and goes on to
    // the name check.
    const QString filename = bridgeText(body, QStringLiteral("filename")).value_or(QStringLiteral("untitled.md"));
    if (!PathGuard::isNoteFileName(filename))
        return refused;
    // Stays empty when the page names no folder, and create is then given no folder either. The
    // target below uses the primary root in that case.
    std::optional<QUrl> folder;
    if (const std::optional<QString> relative = bridgeText(body, QStringLiteral("folder"))) {
        const std::optional<QString> resolved = PathGuard::resolveFolder(m_db.primaryRoot().toLocalFile(), *relative);
        if (!resolved)
            return refused;
        // Counting to one above the limit is enough to tell "at the limit" from "over it", however
        // deep the chain is.
        if (missingFolders(*resolved, maxNewFolders + 1) > maxNewFolders)
            return {Outcome::rejected(
                        QStringLiteral("Failed to create file: a page may make at most %1 new folders in one create")
                            .arg(maxNewFolders)),
                    {}, {}, {}, {}};
        folder = QUrl::fromLocalFile(*resolved);
    }
    const QString target = folder.value_or(m_db.primaryRoot()).toLocalFile() + u'/' + filename;
    // Tested on the folder and name together, since the file itself is what would land among the
    // plug-ins.
    if (writesPlugin(target))
        return refused;
    FrontMatter frontMatter;
    // A missing or non-object "frontMatter" turns into an empty object, so the note is created
    // without entries.
    const QJsonObject entries = body.value(QStringLiteral("frontMatter")).toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        frontMatter.insert(it.key(), toFMValue(it.value()));
    return {std::nullopt, folder, filename, frontMatter, bridgeText(body, QStringLiteral("body")).value_or(QString())};
}

// Words the background result as handleCreate words the direct one; a change to either reply
// belongs in both.
QString PluginBridgeCore::createdScript(qint64 callId, const MarkdownWriteResult& result)
{
    if (!result.isDone())
        return rejectScript(callId, QStringLiteral("Failed to create file"));
    return resolveScript(callId, QJsonObject{{QStringLiteral("url"), result.url.toLocalFile()}});
}

PluginBridgeCore::Outcome PluginBridgeCore::handleCreate(const QJsonObject& body)
{
    const CreateCall call = parseCreate(body);
    if (call.refused)
        return *call.refused;
    const MarkdownWriteResult result = m_db.create(call.folder, call.filename, call.frontMatter, call.text);
    if (!result.isDone())
        return Outcome::rejected(QStringLiteral("Failed to create file"));
    return Outcome::resolved(QJsonObject{{QStringLiteral("url"), result.url.toLocalFile()}});
}

// Has three results: a rejection, a url to delete, or neither. The last means the path is no
// indexed note, and both callers answer it with ok.
PluginBridgeCore::DeleteCall PluginBridgeCore::parseDelete(const QJsonObject& body) const
{
    const std::optional<QString> path = bridgeText(body, QStringLiteral("url"));
    if (!path)
        return {Outcome::rejected(QStringLiteral("Missing url")), std::nullopt};
    // Comes before the index lookup, so a path into the plug-ins folder is rejected even when no
    // note is indexed there.
    if (writesPlugin(QDir::cleanPath(*path)))
        return {Outcome::rejected(QStringLiteral("Delete failed")), std::nullopt};
    return {std::nullopt, indexedUrl(snapshot(), *path)};
}

QString PluginBridgeCore::deletedScript(qint64 callId, const MarkdownWriteResult& result)
{
    if (!result.isDone())
        return rejectScript(callId, QStringLiteral("Delete failed"));
    return resolveScript(callId, bridgeOk());
}

PluginBridgeCore::Outcome PluginBridgeCore::handleDelete(const QJsonObject& body)
{
    const DeleteCall call = parseDelete(body);
    if (call.refused)
        return *call.refused;
    // The database is asked only when there is a url, so deleting the same note again, once it has
    // left the index, still resolves.
    if (call.url && !m_db.deleteNote(*call.url).isDone())
        return Outcome::rejected(QStringLiteral("Delete failed"));
    return Outcome::resolved(bridgeOk());
}

PluginBridgeCore::Outcome PluginBridgeCore::readBody(const Snapshot& snapshot, const QJsonObject& body)
{
    const std::optional<QString> path = bridgeText(body, QStringLiteral("url"));
    if (!path)
        return Outcome::rejected(QStringLiteral("Missing url"));
    // A note left out of the index (too large, unreadable, a link leading
    // out) is no empty note: the page is told it was not read.
    const std::optional<QUrl> url = indexedUrl(snapshot, *path);
    if (!url)
        return Outcome::rejected(QStringLiteral("Note not found"));
    // The text comes from the snapshot, not from the disk. It is wrapped in an object because
    // resolveScript takes only objects and arrays.
    return Outcome::resolved(QJsonObject{{QStringLiteral("body"), snapshot.documents.value(*url).body.text()}});
}

FrontMatterValue PluginBridgeCore::toFMValue(const QJsonValue& value)
{
    if (value.isString())
        return FrontMatterValue::fromString(value.toString());
    // Tried before the general number case, so 3 becomes an integer and 2.5 a double.
    if (const std::optional<qint64> integer = bridgeIntegral(value))
        return FrontMatterValue::fromInt(*integer);
    if (value.isDouble())
        return FrontMatterValue::fromDouble(value.toDouble());
    if (value.isBool())
        return FrontMatterValue::fromBool(value.toBool());
    if (value.isArray()) {
        FrontMatterValue::Array elements;
        // Elements and members are converted by the same function, so nested lists and
        // dictionaries keep their shape.
        for (const QJsonValue& element : value.toArray())
            elements.append(toFMValue(element));
        return FrontMatterValue::fromArray(elements);
    }
    if (value.isObject()) {
        FrontMatter dictionary;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            dictionary.insert(it.key(), toFMValue(it.value()));
        return FrontMatterValue::fromDict(dictionary);
    }
    // Null, and undefined (a member JSON text leaves out).
    return FrontMatterValue();
}

// The way back from toFMValue, except for dates: they leave as text, and a page that sends one
// back has it stored as a string.
QJsonValue PluginBridgeCore::fmValueToAny(const FrontMatterValue& value)
{
    // The kind decides which accessor holds a value, which is why the optionals are dereferenced
    // without a test.
    switch (value.kind()) {
    case FrontMatterValue::Kind::string:
        return *value.stringValue();
    case FrontMatterValue::Kind::int_:
        return *value.intValue();
    case FrontMatterValue::Kind::double_:
        return *value.doubleValue();
    case FrontMatterValue::Kind::bool_:
        return *value.boolValue();
    case FrontMatterValue::Kind::date:
        return value.asString(); // UTC "yyyy-MM-ddTHH:mm:ssZ"
    case FrontMatterValue::Kind::array: {
        QJsonArray elements;
        // Held here: a range over a temporary optional's contents would dangle.
        const FrontMatterValue::Array array = *value.arrayValue();
        for (const FrontMatterValue& element : array)
            elements.append(fmValueToAny(element));
        return elements;
    }
    case FrontMatterValue::Kind::dict: {
        QJsonObject object;
        const FrontMatter dict = *value.dictValue();
        for (const FrontMatter::Entry& entry : dict)
            object.insert(entry.key, fmValueToAny(entry.value));
        return object;
    }
    case FrontMatterValue::Kind::null:
        break;
    }
    return QJsonValue::Null;
}

// Builds a line such as window.mirel._resolve(7, {"ok":true}); and falls back to a rejection when
// the result cannot be sent, so the call is still settled.
QString PluginBridgeCore::resolveScript(qint64 callId, const QJsonValue& result)
{
    QByteArray json;
    // Any other kind of value leaves the JSON empty, which ends in the "Serialization failed"
    // rejection below.
    if (result.isObject())
        json = QJsonDocument(result.toObject()).toJson(QJsonDocument::Compact);
    else if (result.isArray())
        json = QJsonDocument(result.toArray()).toJson(QJsonDocument::Compact);
    // Measured in UTF-8 bytes, before the text is decoded into a second copy.
    if (json.size() > maxReplyBytes)
        return rejectScript(callId, QStringLiteral("Result too large"));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(json);
    if (json.isEmpty() || decoder.hasError())
        return rejectScript(callId, QStringLiteral("Serialization failed"));
    // Both arguments go into one arg call, which fills the places in a single pass. With two
    // chained calls, a "%2" or "%1" inside a note's text could be taken for a place to fill.
    return QStringLiteral("window.mirel._resolve(%1, %2);").arg(QString::number(callId), text);
}

QString PluginBridgeCore::rejectScript(qint64 callId, const QString& message)
{
    return QStringLiteral("window.mirel._reject(%1, '%2');").arg(QString::number(callId), bridgeEscapedMessage(message));
}

// A present result decides for resolving; the error text is read only without one.
QString PluginBridgeCore::replyScript(qint64 callId, const Outcome& outcome)
{
    return outcome.result ? resolveScript(callId, *outcome.result) : rejectScript(callId, outcome.error);
}

QJsonObject PluginBridgeCore::queryRow(const MarkdownDocument& document)
{
    QJsonObject row{
        {QStringLiteral("url"), document.url().toLocalFile()},
        {QStringLiteral("title"), document.title},
        {QStringLiteral("modifiedAt"), fmValueToAny(FrontMatterValue::fromDate(document.modifiedAt))},
    };
    // Added after the fixed members, so a front-matter key of the same name takes their place in
    // the row.
    for (const FrontMatter::Entry& entry : document.frontMatter)
        row.insert(entry.key, fmValueToAny(entry.value));
    return row;
}

// Cleaning comes first so that "/v/a/../b.md" finds the note indexed as "/v/b.md". Being indexed
// is not enough: the file must also lie inside one of the roots at the time of the call.
std::optional<QUrl> PluginBridgeCore::indexedUrl(const Snapshot& snapshot, const QString& path)
{
    const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(path));
    if (!snapshot.documents.contains(url))
        return std::nullopt;
    const QString file = url.toLocalFile();
    const bool inside = std::any_of(snapshot.roots.begin(), snapshot.roots.end(),
                                    [&file](const QString& root) { return PathGuard::isInside(root, file); });
    return inside ? std::optional(url) : std::nullopt;
}

std::optional<QString> PluginBridgeCore::linkOutRefusal(const Snapshot& snapshot, const QString& path)
{
    const QString file = QDir::cleanPath(path);
    const bool inARoot = std::any_of(snapshot.roots.begin(), snapshot.roots.end(), [&file](const QString& root) {
        // The added slash keeps "/vault2/a.md" from counting as inside "/vault". This compares
        // path text only, so the link itself is placed, not what it points to.
        return file.startsWith(QDir::cleanPath(root) + u'/');
    });
    if (!inARoot || !QFileInfo(file).isSymLink())
        return std::nullopt;
    // A link from one root into another does not lead out; it has to be outside all of them.
    const bool leadsOut = std::none_of(snapshot.roots.begin(), snapshot.roots.end(),
                                       [&file](const QString& root) { return PathGuard::isInside(root, file); });
    if (!leadsOut)
        return std::nullopt;
    return QStringLiteral("Update failed: %1 is a link leading out of the vault").arg(QFileInfo(file).fileName());
}

// An empty plug-ins folder switches the check off, and no write is then held back on its account.
bool PluginBridgeCore::writesPlugin(const QString& path) const
{
    return !m_pluginsFolder.isEmpty() && PathGuard::leadsInto(m_pluginsFolder, path);
}
