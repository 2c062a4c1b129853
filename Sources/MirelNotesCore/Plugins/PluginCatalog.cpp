/*
 * Loads a registry of plug-ins from the network or a local file, keeps its entries, and downloads
 * and installs single entries through the store. Both ways of loading end in takeRegistry(), which
 * decodes the whole document before the list is replaced, so a failed load leaves the previous
 * entries in place. The setters signal only a real change. install() stands apart from that state:
 * it touches neither the loading flag nor the error message and reports through its completion
 * alone.
 */
#include "PluginCatalog.h"

#include "BuiltinPlugins.h"
#include "PluginParser.h"
#include "PluginStore.h"

#include "MirelNotesCore/Markdown/DecimalInteger.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Platform/AtomicFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Reading and writing share these keys, so a record goes back under the names it came from. The
// version key serves both an entry and the registry itself.
const QString idKey = QStringLiteral("id");
const QString nameKey = QStringLiteral("name");
const QString descriptionKey = QStringLiteral("description");
const QString authorKey = QStringLiteral("author");
const QString versionKey = QStringLiteral("version");
const QString downloadURLKey = QStringLiteral("downloadURL");
const QString iconNameKey = QStringLiteral("iconName");
const QString tagsKey = QStringLiteral("tags");
const QString pluginsKey = QStringLiteral("plugins");

// A JSON null counts as absent, like a missing key: "tags": null leaves the tags unset instead of
// going to the list reader.
bool isPresent(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return !value.isUndefined() && !value.isNull();
}

bool isBuiltinID(const QString& id)
{
    const std::vector<PluginDefinition> builtins = BuiltinPlugins::all();
    return std::any_of(builtins.begin(), builtins.end(), [&id](const PluginDefinition& plugin) { return plugin.id == id; });
}

// The downloaded file must be the entry's own plug-in before the store sees it:
// a registry may not slip in a file that declares another plug-in's id.
bool isEntrysPlugin(const QByteArray& bytes, const CatalogEntry& entry)
{
    const NoteFileReadResult decoded = NoteFileCodec::decode(bytes);
    if (!decoded.note)
        return false;
    // The id compared is the one the file's own text declares, and the match is exact, including
    // case.
    const std::optional<PluginDefinition> parsed = PluginParser::parse(decoded.note->text, QUrl(entry.downloadURL));
    return parsed && parsed->id == entry.id;
}

// Stages the download in a private folder under the entry's name, so the
// store installs it under that name; the folder goes with the function.
bool installDownload(const CatalogResponse& response, const CatalogEntry& entry, PluginStore* store)
{
    // The store is null when it was destroyed while the download ran. All these checks come before
    // anything touches the disk.
    if (!store || response.error || response.status != 200 || response.body.isEmpty()
        || !isEntrysPlugin(response.body, entry))
        return false;
    // The folder is deleted when this object goes out of scope, so it has to outlive the store's
    // install() call below.
    const QTemporaryDir staging;
    if (!staging.isValid())
        return false;
    // The id becomes part of a path here, which relies on PluginCatalog::install() having passed
    // it through isAcceptableID() first. Another caller would have to do the same.
    const QString path = staging.filePath(entry.id + QStringLiteral(".md"));
    if (AtomicFile::createNew(path, response.body))
        return false;
    return store->install(QUrl::fromLocalFile(path)).has_value();
}

// A dropped piece closes the gap it leaves: "1.x.3" gives 1 and 3, so the 3 is then compared as
// the second number.
std::vector<qint64> versionNumbers(const QString& version)
{
    std::vector<qint64> numbers;
    for (const QStringView piece : QStringView(version).split(u'.', Qt::SkipEmptyParts)) {
        if (const std::optional<qint64> number = parseDecimalInteger(piece))
            numbers.push_back(*number);
    }
    return numbers;
}

} // namespace

RecordJsonResult<CatalogEntry> CatalogEntry::fromJson(const QJsonObject& object)
{
    RecordJsonReader reader(object);
    CatalogEntry entry;
    entry.id = reader.requiredString(idKey);
    entry.name = reader.requiredString(nameKey);
    entry.description = reader.requiredString(descriptionKey);
    entry.author = reader.requiredString(authorKey);
    entry.version = reader.requiredString(versionKey);
    entry.downloadURL = reader.requiredString(downloadURLKey);
    entry.iconName = reader.optionalString(iconNameKey);
    if (isPresent(object, tagsKey))
        entry.tags = reader.stringList(tagsKey);
    // The reads above are not checked one by one; the reader's result decides here whether the
    // entry or an error comes back.
    return reader.result(entry);
}

QJsonObject CatalogEntry::toJson() const
{
    QJsonObject object{
        {idKey, id},
        {nameKey, name},
        {descriptionKey, description},
        {authorKey, author},
        {versionKey, version},
        {downloadURLKey, downloadURL},
    };
    // Unset optionals are left out rather than written as null, while an empty tag list is still
    // written as an empty array.
    if (iconName)
        object.insert(iconNameKey, *iconName);
    if (tags)
        object.insert(tagsKey, QJsonArray::fromStringList(*tags));
    return object;
}

RecordJsonResult<CatalogRegistry> CatalogRegistry::fromJson(const QJsonObject& object)
{
    const QJsonValue plugins = object.value(pluginsKey);
    if (plugins.isUndefined() || plugins.isNull())
        return {std::nullopt, QStringLiteral("\"plugins\" is missing")};
    if (!plugins.isArray())
        return {std::nullopt, QStringLiteral("\"plugins\" is not an array")};
    CatalogRegistry registry;
    const QJsonArray entries = plugins.toArray();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        if (!entries.at(index).isObject())
            return {std::nullopt, QStringLiteral("\"plugins\" entry %1 is not an object").arg(index)};
        // The first bad entry ends the reading, and its error is prefixed with its position
        // counted from 0, so a problem in the second entry is reported as entry 1.
        RecordJsonResult<CatalogEntry> entry = CatalogEntry::fromJson(entries.at(index).toObject());
        if (!entry.value)
            return {std::nullopt, QStringLiteral("\"plugins\" entry %1: %2").arg(index).arg(entry.error)};
        registry.plugins.push_back(std::move(*entry.value));
    }
    RecordJsonReader reader(object);
    registry.version = reader.optionalString(versionKey);
    return reader.result(std::move(registry));
}

RecordJsonResult<CatalogRegistry> CatalogRegistry::decode(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset)};
    // A top-level array is well-formed JSON and passes the check above, but fromJson() needs an
    // object.
    if (!document.isObject())
        return {std::nullopt, QStringLiteral("the document is not a JSON object")};
    return fromJson(document.object());
}

QJsonObject CatalogRegistry::toJson() const
{
    QJsonArray entries;
    for (const CatalogEntry& entry : plugins)
        entries.append(entry.toJson());
    QJsonObject object{{pluginsKey, entries}};
    if (version)
        object.insert(versionKey, *version);
    return object;
}

PluginCatalog::PluginCatalog(const QUrl& registryURL, std::shared_ptr<CatalogTransport> transport, QObject* parent)
    : QObject(parent)
    , m_registryURL(registryURL)
    , m_transport(std::move(transport))
{
}

// Strict parsing turns a malformed text into an invalid URL instead of repairing it, which leaves
// the refusal to fetch().
PluginCatalog::PluginCatalog(const QString& registryURLString, std::shared_ptr<CatalogTransport> transport,
                             QObject* parent)
    : PluginCatalog(QUrl(registryURLString, QUrl::StrictMode), std::move(transport), parent)
{
}

void PluginCatalog::fetch()
{
    // The old message is cleared before the address is checked, so a repeated refusal is signalled
    // again even though its text is the same.
    setLoading(true);
    setErrorMessage(std::nullopt);
    if (const std::optional<QString> refused = CatalogTransport::refusal(m_registryURL)) {
        setLoading(false);
        setErrorMessage(*refused);
        return;
    }
    // The answer can arrive after this object is destroyed. The guarded pointer is null by then,
    // where a captured raw pointer would dangle.
    const QPointer<PluginCatalog> catalog(this);
    m_transport->get(m_registryURL, maxRegistryBytes, [catalog](const CatalogResponse& response) {
        if (catalog)
            catalog->finishFetch(response);
    });
}

void PluginCatalog::finishFetch(const CatalogResponse& response)
{
    // Loading ends before the message or the entries change, so a slot on those signals already
    // sees isLoading() as false.
    setLoading(false);
    if (response.error)
        setErrorMessage(*response.error);
    else if (response.status != 200)
        setErrorMessage(QStringLiteral("The registry answered with HTTP status %1").arg(response.status));
    else if (response.body.isEmpty())
        setErrorMessage(QStringLiteral("No data received"));
    else
        takeRegistry(response.body);
}

void PluginCatalog::loadLocal(const QUrl& from)
{
    const QString path = from.toLocalFile();
    const QFileInfo file(path);
    // The size is checked before reading, to keep a huge file out of memory, and again on the
    // bytes read, since the file may grow in between. A remote URL or a folder gives empty bytes
    // and ends in the same message.
    const NoteFileBytes read = from.isLocalFile() && file.isFile() && file.size() <= maxRegistryBytes
        ? NoteFileCodec::readBytes(path)
        : NoteFileBytes{};
    if (!read.bytes || read.bytes->size() > maxRegistryBytes) {
        setErrorMessage(QStringLiteral("Failed to read catalog file"));
        return;
    }
    takeRegistry(*read.bytes);
}

void PluginCatalog::takeRegistry(const QByteArray& json)
{
    RecordJsonResult<CatalogRegistry> registry = CatalogRegistry::decode(json);
    if (!registry.value) {
        setErrorMessage(QStringLiteral("Failed to parse catalog: ") + registry.error);
        return;
    }
    setEntries(std::move(registry.value->plugins));
}

void PluginCatalog::install(const CatalogEntry& entry, PluginStore& store, std::function<void(bool)> completion)
{
    // Refusals come before any download: the address, an id unfit for a file name, or an id that
    // belongs to a built-in. The completion then runs before this call returns, so callers must be
    // ready for that.
    const QUrl url(entry.downloadURL, QUrl::StrictMode);
    if (CatalogTransport::refusal(url) || !isAcceptableID(entry.id) || isBuiltinID(entry.id)) {
        completion(false);
        return;
    }
    // The transport is held until it answers, so a catalogue destroyed
    // meanwhile still gets its caller an answer.
    m_transport->get(url, maxPluginBytes,
                     [transport = m_transport, target = QPointer<PluginStore>(&store), entry,
                      completion = std::move(completion)](const CatalogResponse& response) {
                         // The entry was captured by copy, so the caller's reference need not last
                         // until the answer. A store destroyed meanwhile arrives as null and gives
                         // false.
                         completion(installDownload(response, entry, target.data()));
                     });
}

std::vector<CatalogUpdate> PluginCatalog::checkUpdates(const std::vector<PluginDefinition>& installed) const
{
    std::vector<CatalogUpdate> updates;
    for (const PluginDefinition& plugin : installed) {
        // When a registry lists an id twice, only its first entry is considered.
        const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&plugin](const CatalogEntry& candidate) { return candidate.id == plugin.id; });
        if (entry != m_entries.end() && isNewer(entry->version, plugin.version))
            updates.push_back({plugin, *entry});
    }
    return updates;
}

bool PluginCatalog::isNewer(const QString& candidate, const QString& current)
{
    const std::vector<qint64> mine = versionNumbers(candidate);
    const std::vector<qint64> theirs = versionNumbers(current);
    // Numbers are compared, not text: "1.10" against "1.9" differs at the second position, and 10
    // > 9 makes it newer. "1.2" against "1.2.0" compares 0 with 0 at the third, so neither is
    // newer.
    for (size_t position = 0; position < std::max(mine.size(), theirs.size()); ++position) {
        const qint64 left = position < mine.size() ? mine[position] : 0;
        const qint64 right = position < theirs.size() ? theirs[position] : 0;
        if (left != right)
            return left > right;
    }
    return false;
}

bool PluginCatalog::isAcceptableID(const QString& id)
{
    // One leading letter or digit plus up to 63 more characters caps the id at 64 and rules out a
    // leading dot and path separators. Without the anchoring, "a/b" would match on its "a" alone.
    // The pattern does let "a..b" through, hence the separate check for two dots.
    static const QRegularExpression plainID(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9._-]{0,63}")));
    return plainID.match(id).hasMatch() && !id.contains(QStringLiteral(".."));
}

void PluginCatalog::setEntries(std::vector<CatalogEntry> entries)
{
    if (entries == m_entries)
        return;
    // The member is assigned before the signal goes out, so a slot that calls entries() reads the
    // new list. The other setters keep the same order.
    m_entries = std::move(entries);
    emit entriesChanged();
}

void PluginCatalog::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void PluginCatalog::setErrorMessage(std::optional<QString> message)
{
    if (message == m_errorMessage)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}
