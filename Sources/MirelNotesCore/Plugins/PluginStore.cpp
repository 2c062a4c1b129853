/*
 * Keeps one list of plug-in definitions in memory, built from the built-ins and the files of one
 * folder, together with the set of ids the user switched off. Scans, uninstalls and reloads each
 * prepare a new vector and hand it to setPlugins, the one place that assigns the list and
 * announces it. Installing writes the file first and then lets a scan pick it up, so the
 * definition it returns comes from the rescanned list. The id ties the parts together: it decides
 * which file replaces which, what counts as disabled and what an update overwrites.
 */
#include "PluginStore.h"

#include "BuiltinPlugins.h"
#include "PluginParser.h"

#include "MirelNotesCore/Database/MarkdownFileIndexer.h"
#include "MirelNotesCore/Markdown/FrontMatterParser.h"
#include "MirelNotesCore/Notes/NoteFileCodec.h"
#include "MirelNotesCore/Notes/NoteNaming.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/AtomicFile.h"
#include "MirelNotesCore/Platform/PathGuard.h"
#include "MirelNotesCore/Platform/Trash.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString pluginsLogCategory = QStringLiteral("plugins");
// Names tried when other files keep taking the free one between look and write.
constexpr int installNameAttempts = 8;

// A file the index would leave out is not read as a plug-in either: a scan
// must not load a huge file into memory.
bool isTooLargeForPlugin(const QString& path)
{
    // A file of exactly the limit still passes. A missing file has size 0 and passes too, so it is
    // left to the read that follows to fail on it.
    return QFileInfo(path).size() > MarkdownFileIndexer::maxFileSize;
}

std::optional<PluginDefinition> parsePluginText(const QString& text, const QUrl& sourceURL)
{
    const std::optional<FrontMatter> frontMatter = FrontMatterParser::extract(text);
    if (!frontMatter)
        return std::nullopt;
    return PluginParser::parse(*frontMatter, sourceURL);
}

// The names' code points in canonically composed form: QString's own order
// compares UTF-16 units and puts characters beyond U+FFFF before U+E000.
QList<uint> pluginSortKey(const PluginDefinition& plugin)
{
    // For example, U+FF5E sorts before U+1F600 by code point, while by UTF-16 units the second
    // would come first, since it starts with 0xD83D.
    return plugin.name.normalized(QString::NormalizationForm_C).toUcs4();
}

// Built-ins first, then by name; a stable sort keeps equal ones in scan order.
void sortPlugins(std::vector<PluginDefinition>& plugins)
{
    // Each key is built once and travels with its plug-in, because normalizing inside the
    // comparison would repeat that work many times per name.
    std::vector<std::pair<QList<uint>, PluginDefinition>> keyed;
    keyed.reserve(plugins.size());
    for (PluginDefinition& plugin : plugins)
        keyed.emplace_back(pluginSortKey(plugin), std::move(plugin));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second.isBuiltin != b.second.isBuiltin)
            return a.second.isBuiltin;
        return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end());
    });
    plugins.clear();
    for (auto& [key, plugin] : keyed)
        plugins.push_back(std::move(plugin));
}

} // namespace

PluginStore::PluginStore(const QUrl& pluginsRoot, std::shared_ptr<UserDefaults> defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(std::move(defaults))
{
    // Anything but a local folder leaves the store with the built-ins alone:
    // an empty path would stand for the working directory.
    if (pluginsRoot.isLocalFile() && !pluginsRoot.toLocalFile().isEmpty())
        m_pluginsURL = QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(pluginsRoot.toLocalFile()).absoluteFilePath()));
    // The first scan emits pluginsChanged while the constructor still runs, when nobody can be
    // connected yet: an owner has to read plugins() once after construction.
    loadDisabledState();
    ensurePluginsFolder();
    scan();
}

void PluginStore::loadDisabledState()
{
    const QVariant stored = m_defaults->object(disabledPluginIDsKey);
    if (stored.typeId() != QMetaType::QVariantList)
        return;
    // Collected apart from the member so that the stored list counts as a whole or not at all: a
    // single element that is no text leaves the disabled set empty, and every plug-in enabled.
    QSet<QString> ids;
    for (const QVariant& element : stored.toList()) {
        if (element.typeId() != QMetaType::QString)
            return;
        ids.insert(element.toString());
    }
    m_disabledPluginIDs = std::move(ids);
}

void PluginStore::ensurePluginsFolder() const
{
    if (!m_pluginsURL.isEmpty())
        QDir().mkpath(m_pluginsURL.toLocalFile()); // a failure leaves the built-ins alone
}

void PluginStore::setPlugins(std::vector<PluginDefinition> plugins)
{
    // The signal goes out on every call, even when the new list equals the old one. References and
    // iterators into the former list are invalid from here on.
    m_plugins = std::move(plugins);
    emit pluginsChanged();
}

void PluginStore::scan()
{
    std::vector<PluginDefinition> plugins = BuiltinPlugins::all();
    // With no plug-ins folder this QDir stands for the working directory, which is why the listing
    // below is skipped for an empty URL.
    const QDir folder(m_pluginsURL.toLocalFile());
    // Folders, links that lead nowhere and pipes are listed too: reading refuses them.
    const QStringList names = m_pluginsURL.isEmpty()
        ? QStringList()
        : folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Every scan meets a damaged file or a taken id again: each is logged once.
    for (const QString& name : names) {
        if (!PathGuard::isNoteFileName(name))
            continue;
        QString why;
        std::optional<PluginDefinition> plugin = readPluginFile(folder.filePath(name), &why);
        if (!plugin) {
            AppLogger::logOnce(QStringLiteral("Plug-in file left out, %1: %2").arg(why, folder.filePath(name)),
                               pluginsLogCategory, LogEntry::Level::warning);
            continue;
        }
        // Has to run before the erase below, while the earlier definition still exists to be
        // named. Only a clash between two user files is logged; taking the place of a built-in is
        // silent.
        for (const PluginDefinition& earlier : plugins) {
            if (earlier.id == plugin->id && !earlier.isBuiltin)
                AppLogger::logOnce(QStringLiteral("Plug-in file %1 left out: %2 has the same id \"%3\"")
                                       .arg(earlier.sourceURL.toLocalFile(), folder.filePath(name), plugin->id),
                                   pluginsLogCategory, LogEntry::Level::warning);
        }
        // The file read last wins its id. A user file with a built-in's id therefore hides that
        // built-in for as long as the file is there, and ids stay unique in the list.
        std::erase_if(plugins, [&plugin](const PluginDefinition& earlier) { return earlier.id == plugin->id; });
        plugins.push_back(std::move(*plugin));
    }
    sortPlugins(plugins);
    setPlugins(std::move(plugins));
}

std::optional<PluginDefinition> PluginStore::readPluginFile(const QString& path, QString* why) const
{
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // Checked before the read, so that a file over the limit is never loaded just to be refused.
    if (isTooLargeForPlugin(path))
        return refuse(QStringLiteral("it is too large"));
    const NoteFileReadResult read = NoteFileCodec::read(path);
    if (!read.note)
        return refuse(NoteFileCodec::failureDescription(read));
    std::optional<PluginDefinition> plugin = parsePluginText(read.note->text, QUrl::fromLocalFile(path));
    if (!plugin)
        return refuse(QStringLiteral("its front matter is missing or no plug-in definition"));
    return plugin;
}

bool PluginStore::isEnabled(const PluginDefinition& plugin) const
{
    return !m_disabledPluginIDs.contains(plugin.id);
}

void PluginStore::setEnabled(const PluginDefinition& plugin, bool enabled)
{
    // Must be worked out before the insert below, which would make every id look already disabled.
    // Enabling removes the id right here, and remove() tells whether it was present.
    const bool changed = enabled ? m_disabledPluginIDs.remove(plugin.id) : !m_disabledPluginIDs.contains(plugin.id);
    if (!enabled)
        m_disabledPluginIDs.insert(plugin.id);
    QStringList ids(m_disabledPluginIDs.begin(), m_disabledPluginIDs.end());
    // A QSet has no fixed order; sorting makes the same set of ids always give the same stored
    // list.
    ids.sort();
    // Written even when nothing changed: a stored value of the wrong kind goes.
    m_defaults->set(disabledPluginIDsKey, ids);
    if (changed)
        emit disabledPluginIDsChanged();
}

std::vector<PluginDefinition> PluginStore::enabledPlugins() const
{
    std::vector<PluginDefinition> enabled;
    std::copy_if(m_plugins.begin(), m_plugins.end(), std::back_inserter(enabled),
                 [this](const PluginDefinition& plugin) { return isEnabled(plugin); });
    return enabled;
}

bool PluginStore::liesInPluginsFolder(const QUrl& url) const
{
    if (m_pluginsURL.isEmpty() || !url.isLocalFile())
        return false;
    // Cleaning first resolves ".." in the text: "/p/plugins/../a.md" becomes "/p/a.md", whose
    // parent is "/p". The parent is what gets compared, not the entry, so a link is judged by
    // where it lies.
    const QFileInfo entry(QDir::cleanPath(url.toLocalFile()));
    return entry.isAbsolute() && PathGuard::isPlainName(entry.fileName())
        && PathGuard::isInside(m_pluginsURL.toLocalFile(), entry.path(), true);
}

std::optional<PluginDefinition> PluginStore::install(const QUrl& from)
{
    if (!from.isLocalFile() || isTooLargeForPlugin(from.toLocalFile()))
        return std::nullopt;
    const QString fileName = QFileInfo(from.toLocalFile()).fileName();
    // The bytes are read once, then decoded, parsed and written from the same buffer. What lands
    // in the folder is exactly what was checked, in its original encoding, even if the source
    // changes meanwhile.
    const NoteFileBytes source = NoteFileCodec::readBytes(from.toLocalFile());
    if (!source.bytes)
        return std::nullopt;
    const NoteFileReadResult decoded = NoteFileCodec::decode(*source.bytes);
    if (!decoded.note)
        return std::nullopt;
    // Only a provisional address: an update keeps the older file's name and a taken name is
    // changed, so the final URL comes from the scan.
    const QUrl destination = QUrl::fromLocalFile(m_pluginsURL.toLocalFile() + u'/' + fileName);
    const std::optional<PluginDefinition> parsed = parsePluginText(decoded.note->text, destination);
    if (!parsed || !writeInstalled(*parsed, *source.bytes, fileName))
        return std::nullopt;
    scan();
    // Looked up by id because the name on disk may differ from the source's. Nothing is returned
    // when the rescan finds no plug-in with that id, although the write succeeded.
    const auto installed = std::find_if(m_plugins.begin(), m_plugins.end(),
                                        [&parsed](const PluginDefinition& plugin) { return plugin.id == parsed->id; });
    return installed == m_plugins.end() ? std::nullopt : std::optional<PluginDefinition>(*installed);
}

bool PluginStore::writeInstalled(const PluginDefinition& installed, const QByteArray& bytes,
                                 const QString& fileName) const
{
    // Built-ins are passed over since they have no file to update: installing a plug-in with a
    // built-in's id creates a new file, which then hides the built-in at the next scan.
    const auto same = std::find_if(m_plugins.begin(), m_plugins.end(), [&installed](const PluginDefinition& plugin) {
        return plugin.id == installed.id && !plugin.isBuiltin;
    });
    // An update replaces the plug-in's own file. The write follows a link to its
    // target, so the file must be inside the folder with links followed.
    if (same != m_plugins.end() && same->sourceURL.isLocalFile()
        && PathGuard::isInside(m_pluginsURL.toLocalFile(), same->sourceURL.toLocalFile()))
        return !AtomicFile::write(same->sourceURL.toLocalFile(), bytes);
    if (m_pluginsURL.isEmpty() || !PathGuard::isPlainName(fileName) || fileName.startsWith(u'.'))
        return false;
    // A new plug-in never replaces a file: another plug-in's or one being written.
    const QString folder = m_pluginsURL.toLocalFile();
    // The free name is only a look at the folder, and createNew reports when someone took it in
    // between. That case alone is worth another round with a fresh name; any other failure ends
    // the attempt at once.
    for (int attempt = 0; attempt < installNameAttempts; ++attempt) {
        const QString path = folder + u'/' + NoteNaming::freeItemName(folder, fileName);
        const std::optional<AtomicFile::Failure> failure = AtomicFile::createNew(path, bytes);
        if (!failure)
            return true;
        if (!failure->targetExists)
            return false;
    }
    return false;
}

void PluginStore::uninstall(const PluginDefinition& plugin)
{
    if (plugin.isBuiltin)
        return;
    const QString path = plugin.sourceURL.toLocalFile();
    if (!liesInPluginsFolder(plugin.sourceURL)) {
        AppLogger::log(QStringLiteral("Plug-in file left in place, it is not in the plug-ins folder: %1")
                           .arg(plugin.sourceURL.toString()),
                       pluginsLogCategory, LogEntry::Level::warning);
    } else if (NoteNaming::isTaken(path)) {
        // The trash, not a deletion: a plug-in the user wrote may exist nowhere else.
        const Trash::Result trashed = Trash::moveToTrash(path);
        if (trashed.outcome != Trash::Result::Outcome::trashed)
            AppLogger::log(QStringLiteral("Plug-in file kept, the trash refused it: %1").arg(path), pluginsLogCategory,
                           LogEntry::Level::warning, trashed.reason);
    }
    // Works on a copy because `plugin` may refer into m_plugins itself; after setPlugins it must
    // not be read again.
    std::vector<PluginDefinition> remaining = m_plugins;
    std::erase_if(remaining, [&plugin](const PluginDefinition& other) { return other.id == plugin.id; });
    setPlugins(std::move(remaining));
    // The scan settles what the folder really holds: a file the trash refused comes back into the
    // list, and so does a built-in the removed plug-in was hiding. Listeners get pluginsChanged
    // twice.
    scan();
}

void PluginStore::reload(const PluginDefinition& plugin)
{
    if (plugin.isBuiltin || !liesInPluginsFolder(plugin.sourceURL))
        return;
    // When the file no longer gives a plug-in, the last good definition stays in the list.
    std::optional<PluginDefinition> reread = readPluginFile(plugin.sourceURL.toLocalFile());
    if (!reread)
        return;
    // Found by the id passed in, not the one just read, so an edit that changes the id still lands
    // on the same entry.
    const auto place = std::find_if(m_plugins.begin(), m_plugins.end(),
                                    [&plugin](const PluginDefinition& other) { return other.id == plugin.id; });
    if (place == m_plugins.end())
        return;
    std::vector<PluginDefinition> plugins = m_plugins;
    plugins[size_t(place - m_plugins.begin())] = std::move(*reread);
    setPlugins(std::move(plugins));
}

MarkdownQuery PluginStore::buildQuery(const PluginDefinition& plugin)
{
    const PluginSchema& schema = plugin.schema;
    MarkdownQuery query;
    query.source = schema.source;
    if (!schema.type.isEmpty())
        query.predicates.append(QueryPredicate::equals(QStringLiteral("type"), FrontMatterValue::fromString(schema.type)));
    // The clause names a field; it is not read as an expression.
    if (schema.whereClause)
        query.predicates.append(QueryPredicate::exists(*schema.whereClause));
    // The order of the sort keys is kept: (priority, descending) followed by (title, ascending)
    // reaches the query in that order.
    for (const PluginSchema::SortSpec& spec : schema.sort)
        query.sort.append(QuerySort{spec.field, spec.ascending});
    if (schema.groupBy)
        query.groupBy = QueryGrouping{*schema.groupBy};
    return query;
}
