#include "NoteStore.h"

#include "NoteFileCodec.h"

#include "DirectoryScanner.h"
#include "DocumentRegistry.h"
#include "NoteNaming.h"
#include "NoteOperations.h"
#include "RecentNotes.h"
#include "SaveLeftovers.h"
#include "StarredNotes.h"

#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include "TabAddress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QStandardPaths>

namespace {

const QString showPreviewsKey = QStringLiteral("showPreviews");
const QString showDatesKey = QStringLiteral("showDates");
const QString revisionHistoryEnabledKey = QStringLiteral("revisionHistoryEnabled");

// Where the platform keeps the user's documents; a system that names no such
// folder gets "Documents" in the home folder, made when the vault is.
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : documents;
}

// Group indices come from stored settings; one outside the per-group lists
// would address a slot that does not exist.
int clampedGroup(int group)
{
    return group >= 0 && group < NoteStore::groupCount ? group : 0;
}

} // namespace

NoteStore::NoteStore(UserDefaults& defaults, int activeGroup, AppPreferences* prefs, QObject* parent)
    : QObject(parent)
    , m_activeGroup(clampedGroup(activeGroup))
    , m_prefs(prefs)
    , m_historyStore(UserDefaults::standard())
    , m_defaults(defaults)
    , m_revisionStore(RevisionStore::defaultFolder(AppPreferences::isDev()))
    , m_editing(editingEnvironment())
{
    forwardEditingSignals();
    readSidebarFlags();
    m_vaultURL = chooseVault(prefs);
    m_vaultIsFallback = !prefs || prefs->fileTrees().isEmpty() || prefs->fileTrees().first().rootPath.isEmpty();
}

void NoteStore::start()
{
    if (std::exchange(m_started, true))
        return;
    AppLogger::startup(QStringLiteral("NoteStore init"));
    noticeUnreadableSettings();
    const QString vault = m_vaultURL.toLocalFile();
    if (!QDir().mkpath(vault)) // the vault then shows empty
        postStartUpNotice(QStringLiteral("The notes folder %1 could not be created.").arg(vault));
    continueStartUp();
}

const QStringList& NoteStore::startUpNotices() const
{
    return m_startUpNotices;
}

void NoteStore::clearStartUpNotices()
{
    publish(m_startUpNotices, QStringList(), &NoteStore::startUpNoticesChanged);
}

void NoteStore::postStartUpNotice(const QString& notice)
{
    AppLogger::log(notice, QStringLiteral("startup"), LogEntry::Level::warning);
    publish(m_startUpNotices, m_startUpNotices + QStringList{notice}, &NoteStore::startUpNoticesChanged);
}

void NoteStore::noticeUnreadableSettings()
{
    QStringList problems{m_defaults.loadProblem()};
    if (m_prefs)
        problems.append(m_prefs->defaults().loadProblem());
    problems.removeAll(QString());
    problems.removeDuplicates();
    for (const QString& problem : problems)
        postStartUpNotice(problem);
    if (!problems.isEmpty() && m_vaultIsFallback) {
        postStartUpNotice(QStringLiteral("Your notes folder setting could not be read, so the notes in %1 are shown.")
                              .arg(m_vaultURL.toLocalFile()));
    }
}

void NoteStore::readSidebarFlags()
{
    if (m_defaults.object(showPreviewsKey).isValid())
        m_showPreviews = m_defaults.boolean(showPreviewsKey);
    if (m_defaults.object(showDatesKey).isValid())
        m_showDates = m_defaults.boolean(showDatesKey);
}

// Only the first file tree can name the vault, whether it is active or not.
QUrl NoteStore::chooseVault(const AppPreferences* prefs)
{
    const QList<FileTreeConfig> fileTrees = prefs ? prefs->fileTrees() : QList<FileTreeConfig>();
    if (!fileTrees.isEmpty() && !fileTrees.first().rootPath.isEmpty())
        return fileUrl(fileTrees.first().rootPath);
    return fileUrl(documentsFolder() + u'/' + AppPreferences::defaultVaultFolderName());
}

QUrl NoteStore::vaultURL() const
{
    return m_vaultURL;
}

int NoteStore::activeGroup() const
{
    return m_activeGroup;
}

NoteHistoryStore& NoteStore::historyStore()
{
    return m_historyStore;
}

RevisionStore& NoteStore::revisionStore()
{
    return m_revisionStore;
}

const QHash<QString, QUrl>& NoteStore::imageIndex() const
{
    return m_imageIndex;
}

const QList<FileNode>& NoteStore::tree() const
{
    return m_tree;
}

const QSet<QUrl>& NoteStore::expandedFolders() const
{
    return m_expandedFolders;
}

void NoteStore::setExpandedFolders(QSet<QUrl> folders)
{
    publish(m_expandedFolders, std::move(folders), &NoteStore::expandedFoldersChanged);
}

const QList<QUrl>& NoteStore::openTabs() const
{
    return m_openTabs;
}

const std::optional<QUrl>& NoteStore::selectedURL() const
{
    return m_selectedURL;
}

const QString& NoteStore::editingContent() const
{
    return m_editing.editingContent();
}

void NoteStore::setEditingContent(QString content)
{
    m_editing.setEditingContent(std::move(content));
}

bool NoteStore::showPreviews() const
{
    return m_showPreviews;
}

void NoteStore::setShowPreviews(bool show)
{
    publish(m_showPreviews, show, &NoteStore::showPreviewsChanged);
    m_defaults.set(showPreviewsKey, show);
}

bool NoteStore::showDates() const
{
    return m_showDates;
}

void NoteStore::setShowDates(bool show)
{
    publish(m_showDates, show, &NoteStore::showDatesChanged);
    m_defaults.set(showDatesKey, show);
}

const QList<FileNode>& NoteStore::searchResults() const
{
    return m_searchResults;
}

bool NoteStore::isSearching() const
{
    return m_isSearching;
}

const QList<TreeSection>& NoteStore::treeSections() const
{
    return m_treeSections;
}

const QSet<QUrl>& NoteStore::starredURLs() const
{
    return m_starredURLs;
}

const QSet<QUrl>& NoteStore::previewedURLs() const
{
    return m_previewedURLs;
}

const QSet<QUrl>& NoteStore::changedPreviewURLs() const
{
    return m_changedPreviewURLs;
}

const QSet<QUrl>& NoteStore::autoTrackedURLs() const
{
    return m_autoTrackedURLs;
}

const QHash<QUrl, int>& NoteStore::previewDiffCounts() const
{
    return m_previewDiffCounts;
}

void NoteStore::setPreviewDiffCounts(QHash<QUrl, int> counts)
{
    publish(m_previewDiffCounts, std::move(counts), &NoteStore::previewDiffCountsChanged);
}

void NoteStore::setPreviewDiffCount(const QUrl& url, int count)
{
    QHash<QUrl, int> counts = m_previewDiffCounts;
    counts.insert(url, count);
    setPreviewDiffCounts(std::move(counts));
}

bool NoteStore::isDiffScanActive() const
{
    return m_isDiffScanActive;
}

const std::optional<QString>& NoteStore::externalReloadNotice() const
{
    return m_editing.externalReloadNotice();
}

void NoteStore::setExternalReloadNotice(std::optional<QString> notice)
{
    m_editing.setExternalReloadNotice(std::move(notice));
}

const std::optional<MergeConflict>& NoteStore::mergeConflict() const
{
    return m_editing.mergeConflict();
}

const std::optional<QString>& NoteStore::fileErrorNotice() const
{
    return m_editing.fileErrorNotice();
}

void NoteStore::setFileErrorNotice(std::optional<QString> notice)
{
    m_editing.setFileErrorNotice(std::move(notice));
}

bool NoteStore::isReadOnly() const
{
    return m_editing.isReadOnly();
}

// ---- Tabs and tab groups

QString NoteStore::pluginScheme()
{
    return TabAddress::pluginScheme();
}

bool NoteStore::isPluginTab(const QUrl& url)
{
    return TabAddress::isPluginTab(url);
}

QUrl NoteStore::pluginURL(const QString& identifier, const QString& name)
{
    return TabAddress::pluginURL(identifier, name);
}

std::optional<QString> NoteStore::pluginID(const QUrl& url)
{
    return TabAddress::pluginID(url);
}

std::optional<QUrl> NoteStore::restoreTabURL(const QString& text) const
{
    return TabAddress::restoreTabURL(text, tabRoots());
}

QStringList NoteStore::tabRoots() const
{
    QStringList roots{m_vaultURL.toLocalFile()};
    for (const FileTreeConfig& tree : currentFileTrees()) {
        if (!tree.rootPath.isEmpty())
            roots.append(tree.rootPath);
    }
    return roots;
}

QString NoteStore::tabName(const QUrl& url)
{
    return TabAddress::tabName(url);
}

void NoteStore::restoreTabs()
{
    const QStringList roots = tabRoots();
    for (int group = 0; group < groupCount; ++group) {
        TabGroup restored = TabGroups::read(m_defaults, TabGroups::groupKey(group), roots);
        if (group == 0 && restored.tabs.isEmpty())
            restored = TabGroups::read(m_defaults, TabGroups::legacyKey(), roots);
        m_groupTabs[group] = std::move(restored.tabs);
        m_groupSelectedURLs[group] = std::move(restored.selected);
    }
    publishSelection(m_groupSelectedURLs[m_activeGroup]);
    if (m_prefs) {
        for (int group = 0; group < groupCount; ++group) {
            if (const std::optional<QUrl> page = m_prefs->homePage(group))
                m_groupTabs[group] = TabGroups::withPage(m_groupTabs[group], *page);
        }
    }
    publishTabs(m_groupTabs[m_activeGroup]);
    if (!m_selectedURL && !m_openTabs.isEmpty())
        publishSelection(m_openTabs.first());
}

TabGroup NoteStore::groupState(int group) const
{
    if (group == m_activeGroup)
        return {m_openTabs, m_selectedURL};
    return {m_groupTabs[group], m_groupSelectedURLs[group]};
}

void NoteStore::saveGroupTabs(int group)
{
    if (group < 0 || group >= groupCount)
        return;
    TabGroups::write(m_defaults, TabGroups::groupKey(group), groupState(group));
}

void NoteStore::publishTabs(QList<QUrl> tabs)
{
    publish(m_openTabs, std::move(tabs), &NoteStore::openTabsChanged);
}

void NoteStore::publishSelection(std::optional<QUrl> url)
{
    publish(m_selectedURL, std::move(url), &NoteStore::selectedURLChanged);
}

bool NoteStore::leaveSelectedNote(const std::optional<QString>& trigger)
{
    if (!m_selectedURL || isPluginTab(*m_selectedURL))
        return true;
    if (trigger && isRevisionHistoryEnabled()) {
        // The snapshot holds the text as its file holds it (CRLF, BOM), like a save's.
        m_revisionStore.captureSnapshot(m_selectedURL->toLocalFile(),
                                        NoteFileCodec::fileText(editingContent(), m_editing.diskFormat()),
                                        m_vaultURL.toLocalFile(), *trigger);
    }
    return flushSave() == FlushResult::clean;
}

void NoteStore::openTab(const QUrl& url)
{
    if (!m_openTabs.contains(url))
        publishTabs(m_openTabs + QList<QUrl>{url});
    switchToTab(url);
    saveGroupTabs(m_activeGroup);
}

void NoteStore::select(const QUrl& url)
{
    openTab(url);
}

void NoteStore::switchToTab(const QUrl& url)
{
    if (m_selectedURL == url || !leaveSelectedNote(QStringLiteral("tabSwitch")))
        return;
    publishSelection(url);
    if (!isPluginTab(url))
        syncFromDisk(url);
    saveGroupTabs(m_activeGroup);
}

bool NoteStore::closeTab(const QUrl& url)
{
    if (isHomePage(url))
        return !m_openTabs.isEmpty();
    // The pending save is the selected note's, whichever note tab closes.
    if (!isPluginTab(url) && !leaveSelectedNote(std::nullopt))
        return !m_openTabs.isEmpty();
    QList<QUrl> tabs = m_openTabs;
    tabs.removeAll(url);
    publishTabs(std::move(tabs));
    if (m_selectedURL == url) {
        if (m_openTabs.isEmpty()) {
            publishSelection(std::nullopt);
            m_editing.close();
        } else {
            // The leftmost tab, not a neighbour of the closed one.
            publishSelection(m_openTabs.first());
            if (!isPluginTab(*m_selectedURL))
                syncFromDisk(*m_selectedURL);
        }
    }
    saveGroupTabs(m_activeGroup);
    return !m_openTabs.isEmpty();
}

void NoteStore::closeAllTabs()
{
    if (!leaveSelectedNote(std::nullopt))
        return;
    publishTabs({});
    publishSelection(std::nullopt);
    m_editing.close();
    saveGroupTabs(m_activeGroup);
}

void NoteStore::closeOtherTabs(const QUrl& keep)
{
    if (!leaveSelectedNote(std::nullopt))
        return;
    QList<QUrl> kept;
    for (const QUrl& tab : std::as_const(m_openTabs)) {
        if (tab == keep)
            kept.append(tab);
    }
    publishTabs(std::move(kept));
    if (m_selectedURL != keep) {
        publishSelection(keep);
        syncFromDisk(keep); // a plug-in page loads as an empty text
    }
    saveGroupTabs(m_activeGroup);
}

void NoteStore::closeTabsToRight(const QUrl& url)
{
    const qsizetype position = m_openTabs.indexOf(url);
    if (position < 0)
        return;
    // Switched first, so that a flush that fails leaves every tab in place.
    if (m_selectedURL && m_openTabs.indexOf(*m_selectedURL) > position) {
        switchToTab(url);
        if (m_selectedURL != url)
            return;
    }
    publishTabs(m_openTabs.first(position + 1));
    saveGroupTabs(m_activeGroup);
}

void NoteStore::moveTab(const QUrl& source, const QUrl& target)
{
    std::optional<QList<QUrl>> tabs = TabGroups::moved(m_openTabs, source, target);
    if (!tabs)
        return;
    publishTabs(std::move(*tabs));
    saveGroupTabs(m_activeGroup);
}

void NoteStore::switchToNextTab()
{
    if (const std::optional<qsizetype> next = TabGroups::wrappedIndex(m_openTabs, m_selectedURL, 1))
        switchToTab(m_openTabs.at(*next));
}

void NoteStore::switchToPreviousTab()
{
    if (const std::optional<qsizetype> previous = TabGroups::wrappedIndex(m_openTabs, m_selectedURL, -1))
        switchToTab(m_openTabs.at(*previous));
}

void NoteStore::switchToTabByIndex(qsizetype index)
{
    if (index >= 0 && index < m_openTabs.size())
        switchToTab(m_openTabs.at(index));
}

void NoteStore::switchToGroup(int group)
{
    if (group < 0 || group >= groupCount || group == m_activeGroup)
        return;
    if (!leaveSelectedNote(QStringLiteral("groupSwitch")))
        return;
    const int previous = m_activeGroup;
    m_groupTabs[previous] = m_openTabs;
    m_groupSelectedURLs[previous] = m_selectedURL;
    saveGroupTabs(previous);
    m_activeGroup = group;
    emit activeGroupChanged(group);
    publishTabs(m_groupTabs[group]);
    publishSelection(m_groupSelectedURLs[group]);
    if (m_selectedURL)
        syncFromDisk(*m_selectedURL); // a plug-in page loads as an empty text
    else
        m_editing.close();
    saveGroupTabs(group);
    ensureHomePage(group);
}

void NoteStore::ensureHomePage(int group)
{
    const std::optional<QUrl> page = m_prefs ? m_prefs->homePage(group) : std::nullopt;
    if (!page)
        return;
    publishTabs(TabGroups::withPage(m_openTabs, *page));
    saveGroupTabs(m_activeGroup);
}

bool NoteStore::isHomePage(const QUrl& url) const
{
    const std::optional<QUrl> page = m_prefs ? m_prefs->homePage(m_activeGroup) : std::nullopt;
    return page == url;
}

// ---- Background rescans of the file trees

void NoteStore::rescanFileTree(const QStringList& changedPaths)
{
    const QList<FileTreeConfig> fileTrees = m_prefs ? m_prefs->fileTrees() : QList<FileTreeConfig>();
    m_fileTreeRescanner.rescan(FileTreeRescanner::affectedTrees(fileTrees, changedPaths), m_vaultURL.toLocalFile(),
                               scanSettings());
}

void NoteStore::applyFileTreeRescan(const FileTreeRescanner::Result& result)
{
    if (result.vaultTree) {
        publish(m_tree, *result.vaultTree, &NoteStore::treeChanged);
        scanImages();
    }
    rebuildTreeSections(result.scans);
}

// ---- The open note

NoteEditingSession::Environment NoteStore::editingEnvironment()
{
    NoteEditingSession::Environment environment;
    environment.selectedURL = [this] { return m_selectedURL; };
    environment.conflictMode = [this] {
        return m_prefs ? m_prefs->conflictResolutionMode() : ConflictResolutionMode::alwaysAsk;
    };
    environment.saveRecipients = [this] {
        return SaveRecipients{isRevisionHistoryEnabled() ? &m_revisionStore : nullptr, &m_historyStore,
                              m_vaultURL.toLocalFile(),
                              m_prefs ? m_prefs->fileTrees() : QList<FileTreeConfig>()};
    };
    return environment;
}

void NoteStore::forwardEditingSignals()
{
    connect(&m_editing, &NoteEditingSession::editingContentChanged, this, &NoteStore::editingContentChanged);
    connect(&m_editing, &NoteEditingSession::mergeConflictChanged, this, &NoteStore::mergeConflictChanged);
    connect(&m_editing, &NoteEditingSession::externalReloadNoticeChanged, this,
            &NoteStore::externalReloadNoticeChanged);
    connect(&m_editing, &NoteEditingSession::fileErrorNoticeChanged, this, &NoteStore::fileErrorNoticeChanged);
    connect(&m_editing, &NoteEditingSession::isReadOnlyChanged, this, &NoteStore::isReadOnlyChanged);
    connect(&m_editing, &NoteEditingSession::saveRecovered, this, &NoteStore::saveRecovered);
}

void NoteStore::syncFromDisk(const QUrl& url)
{
    m_editing.load(url);
}

void NoteStore::reloadCurrentFileIfChanged()
{
    m_editing.reloadCurrentFileIfChanged();
}

void NoteStore::updateContent(const QString& text)
{
    if (m_editing.updateContent(text) && m_selectedURL)
        m_notePreviews.forget(*m_selectedURL);
}

FlushResult NoteStore::flushSave()
{
    return m_editing.flushSave();
}

void NoteStore::cancelPendingSave()
{
    m_editing.cancelPendingSave();
}

void NoteStore::reloadActiveDocument()
{
    if (const std::shared_ptr<SharedDocument> document = m_editing.activeDocument())
        m_editing.load(document->url());
}

void NoteStore::resolveConflict(bool keepOurs)
{
    m_editing.resolveConflict(keepOurs);
}

bool NoteStore::selectHeadingOnNextLoad() const
{
    return m_selectHeadingOnNextLoad;
}

void NoteStore::setSelectHeadingOnNextLoad(bool select)
{
    m_selectHeadingOnNextLoad = select;
}

std::optional<int> NoteStore::restoreCursorOnNextLoad() const
{
    return m_restoreCursorOnNextLoad;
}

void NoteStore::setRestoreCursorOnNextLoad(std::optional<int> offset)
{
    m_restoreCursorOnNextLoad = offset;
}

std::shared_ptr<UndoHandle> NoteStore::undoManager(const QUrl& file)
{
    if (const std::shared_ptr<SharedDocument> document = DocumentRegistry::shared().document(file))
        return document->undoHandle();
    std::shared_ptr<UndoHandle>& kept = m_undoManagers[file];
    if (!kept)
        kept = UndoHandle::make();
    return kept;
}

// Read from the suite itself each time, not through the preferences object, so
// a change made by any instance counts at once. Anything but a stored flag is on.
bool NoteStore::isRevisionHistoryEnabled() const
{
    const UserDefaults::SuiteResult suite = UserDefaults::suite(AppPreferences::defaultSuiteName());
    if (suite.refused)
        return true;
    const QVariant stored = suite.defaults->object(revisionHistoryEnabledKey);
    return stored.typeId() == QMetaType::Bool ? stored.toBool() : true;
}

std::optional<FolderScanSettings> NoteStore::scanSettings() const
{
    if (!m_prefs)
        return std::nullopt;
    return m_prefs->folderScanSettings();
}

QList<FileNode> NoteStore::scanDirectory(const QUrl& folder) const
{
    return DirectoryScanner(scanSettings()).scan(folder);
}

void NoteStore::scanImages()
{
    if (std::optional<QHash<QString, QUrl>> index = DirectoryScanner::imageIndex(m_vaultURL))
        m_imageIndex = std::move(*index);
}

void NoteStore::rescan()
{
    QElapsedTimer timer;
    timer.start();
    reloadCurrentFileIfChanged();
    SaveLeftovers::removeStale(m_vaultURL.toLocalFile());
    publish(m_tree, scanDirectory(m_vaultURL), &NoteStore::treeChanged);
    m_recentItemsCache.reset();
    scanImages();
    rebuildTreeSections(std::nullopt);
    const qint64 nanoseconds = timer.nsecsElapsed();
    AppLogger::log(QStringLiteral("rescan: %1ms — %2").arg(nanoseconds / 1'000'000).arg(m_vaultURL.fileName()),
                   QStringLiteral("fileIO"), LogEntry::Level::info, std::nullopt, double(nanoseconds) / 1e9);
}

void NoteStore::rebuildTreeSections(const std::optional<QList<FreshTreeScan>>& extra)
{
    const QList<FileTreeConfig> fileTrees = m_prefs ? m_prefs->fileTrees() : QList<FileTreeConfig>();
    if (fileTrees.isEmpty()) {
        publish(m_treeSections, QList<TreeSection>(), &NoteStore::treeSectionsChanged);
        return;
    }
    const auto scan = [this](const QUrl& folder) { return scanDirectory(folder); };
    QList<TreeSection> sections =
        TreeSections::rebuild(fileTrees, m_treeSections, extra.value_or(QList<FreshTreeScan>()), scan);
    publish(m_treeSections, std::move(sections), &NoteStore::treeSectionsChanged);
    ++m_treeVersion;
    m_recentItemsCache.reset();
}

void NoteStore::rebuildGroupPrefixCache()
{
    if (!m_prefs) {
        m_groupPrefixCache.clear();
        return;
    }
    const AppPreferences& prefs = *m_prefs;
    m_groupPrefixCache = TreeSections::groupPrefixes([&prefs](int group) { return prefs.rootPath(group); }, groupCount);
}

std::optional<QList<FileNode>> NoteStore::hookNodes(int group) const
{
    const std::optional<QString> root = m_prefs ? m_prefs->rootPath(group) : std::nullopt;
    if (!root)
        return std::nullopt;
    return TreeSections::hookNodes(*root, m_treeSections,
                                   [this](const QUrl& folder) { return scanDirectory(folder); });
}

void NoteStore::reorderItem(const QUrl& item, const std::optional<QUrl>& target, const QUrl& folder)
{
    if (!m_prefs)
        return;
    QList<FileNode> candidates = m_tree;
    for (const TreeSection& section : std::as_const(m_treeSections))
        candidates.append(section.nodes);
    const QUrl folderUrl = fileUrl(folder.toLocalFile());
    const QString folderPath = folderUrl.toLocalFile();
    QStringList names = m_prefs->manualOrders().value(folderPath);
    if (names.isEmpty()) {
        for (const FileNode& entry : TreeSections::findChildren(folderUrl, candidates))
            names.append(entry.url.fileName());
    }
    const std::optional<QString> targetName = target ? std::optional(target->fileName()) : std::nullopt;
    m_prefs->setManualOrder(TreeSections::reorderedNames(names, item.fileName(), targetName), folderPath);
    rescan();
}

// ---- Stars

void NoteStore::restoreStarred()
{
    if (std::optional<QSet<QUrl>> starred = StarredNotes::restored(m_defaults.object(StarredNotes::defaultsKey())))
        publish(m_starredURLs, std::move(*starred), &NoteStore::starredURLsChanged);
}

void NoteStore::saveStarred()
{
    m_defaults.set(StarredNotes::defaultsKey(), StarredNotes::stored(m_starredURLs));
}

bool NoteStore::isStarred(const QUrl& url) const
{
    return m_starredURLs.contains(url);
}

void NoteStore::toggleStar(const QUrl& url)
{
    QSet<QUrl> starred = m_starredURLs;
    if (!starred.remove(url))
        starred.insert(url);
    replaceStarred(std::move(starred));
}

QList<FileNode> NoteStore::starredNodes() const
{
    return StarredNotes::starredNodes(DirectoryScanner::allFiles(m_tree),
                                      [this](const QUrl& url) { return m_starredURLs.contains(url); });
}

QList<QUrl> NoteStore::missingStarredURLs() const
{
    return StarredNotes::missingURLs(m_starredURLs, StarredNotes::allFiles(m_tree, m_treeSections));
}

QList<NoteStore::RecentItem> NoteStore::missingStarredItems() const
{
    return StarredNotes::missingItems(missingStarredURLs());
}

bool NoteStore::isStarred(const QUrl& url, int group) const
{
    return m_prefs && m_prefs->starredPaths(group).contains(url.toLocalFile());
}

void NoteStore::toggleStar(const QUrl& url, int group)
{
    if (m_prefs)
        m_prefs->toggleStar(url.toLocalFile(), group);
    emit workspaceStarsChanged(group);
}

QList<FileNode> NoteStore::starredNodes(int group) const
{
    const QSet<QString> paths = m_prefs ? m_prefs->starredPaths(group) : QSet<QString>();
    if (paths.isEmpty())
        return {};
    return StarredNotes::starredNodes(StarredNotes::allFiles(m_tree, m_treeSections),
                                      [&paths](const QUrl& url) { return paths.contains(url.toLocalFile()); });
}

// ---- Note and folder operations

QUrl NoteStore::vaultDirectoryURL() const
{
    return m_vaultURL;
}

QUrl NoteStore::groupRootFolder(int group) const
{
    const std::optional<QString> root = m_prefs ? m_prefs->rootPath(group) : std::nullopt;
    return root ? fileUrl(*root) : m_vaultURL;
}

// The caller reports a failed write, after any load that would clear the notice.
NoteOperations::Created NoteStore::makeNoteFile(const QUrl& folder)
{
    const QString baseName =
        NoteNaming::generateNewNoteName(m_defaults.object(QStringLiteral("newNoteNaming")), QDateTime::currentDateTime());
    NoteOperations::Created note =
        NoteOperations::writeNote(folder.toLocalFile(), baseName, NoteOperations::newNoteText(baseName));
    rescan();
    return note;
}

void NoteStore::reportFileError(const std::optional<QString>& message)
{
    if (!message)
        return;
    AppLogger::log(*message, QStringLiteral("fileIO"), LogEntry::Level::warning);
    setFileErrorNotice(message);
}

QUrl NoteStore::addNote(const std::optional<QUrl>& folder)
{
    const NoteOperations::Created note = makeNoteFile(folder.value_or(groupRootFolder(m_activeGroup)));
    const QUrl url = fileUrl(note.path);
    setSelectHeadingOnNextLoad(true);
    openTab(url);
    reportFileError(note.error);
    return url;
}

QUrl NoteStore::createNoteForTearOff(int group)
{
    const NoteOperations::Created note = makeNoteFile(groupRootFolder(group));
    reportFileError(note.error);
    return fileUrl(note.path);
}

QUrl NoteStore::addFolder(const std::optional<QUrl>& parent)
{
    const NoteOperations::Created folder = NoteOperations::makeFolder(parent.value_or(m_vaultURL).toLocalFile());
    reportFileError(folder.error);
    rescan();
    const QUrl url = fileUrl(folder.path);
    setExpandedFolders(m_expandedFolders + QSet<QUrl>{url});
    return url;
}

std::optional<QUrl> NoteStore::addFolder(const QUrl& parent, const QString& typedName)
{
    const std::optional<QString> name = NoteNaming::cleanedName(typedName);
    if (!name || !parent.isLocalFile()) {
        reportFileError(QStringLiteral("Could not create the folder \u201C%1\u201D: the name is not usable").arg(typedName));
        return std::nullopt;
    }
    const NoteOperations::Created folder = NoteOperations::makeNamedFolder(parent.toLocalFile(), *name);
    if (folder.error) {
        reportFileError(folder.error);
        return std::nullopt;
    }
    rescan();
    const QUrl url = fileUrl(folder.path);
    setExpandedFolders(m_expandedFolders + QSet<QUrl>{url});
    return url;
}

std::optional<QUrl> NoteStore::renameFile(const QUrl& note, const QString& typedName)
{
    const std::optional<QString> name = NoteNaming::cleanedName(typedName);
    if (!name || flushSave() != FlushResult::clean)
        return std::nullopt;
    const QString folder = QFileInfo(note.toLocalFile()).path();
    QUrl target = fileUrl(folder + u'/' + *name + NoteNaming::noteExtension);
    if (target == note)
        return std::nullopt;
    target = fileUrl(folder + u'/' + NoteNaming::freeNoteName(folder, *name));
    if (!QFile::rename(note.toLocalFile(), target.toLocalFile())) {
        reportFileError(QStringLiteral("Could not rename %1 to %2").arg(note.toLocalFile(), target.fileName()));
        return std::nullopt;
    }
    followRename(note, target, true);
    return target;
}

void NoteStore::followRename(const QUrl& from, const QUrl& to, bool reloadSelection)
{
    m_revisionStore.fileRenamed(from.toLocalFile(), to.toLocalFile(), m_vaultURL.toLocalFile());
    // Before the selection reloads, so that the load finds the live document.
    followMovedDocuments(from, to);
    const bool selected = m_selectedURL == from;
    followMovedItem(from, to, true);
    if (selected && reloadSelection)
        syncFromDisk(to);
    saveGroupTabs(m_activeGroup);
    rescan();
}

std::optional<QString> NoteStore::selectedNotePath() const
{
    if (!m_selectedURL || isPluginTab(*m_selectedURL))
        return std::nullopt;
    return m_selectedURL->toLocalFile();
}

std::optional<QString> NoteStore::renameFromHeading(const QString& text)
{
    const std::optional<QString> path = selectedNotePath();
    if (!path)
        return std::nullopt;
    const QFileInfo note(*path);
    const QString baseName = note.completeBaseName();
    const std::optional<QString> title = NoteNaming::headingTitle(text);
    if (!NoteNaming::isAutoNamed(baseName) || !title || *title == baseName || flushSave() != FlushResult::clean)
        return std::nullopt;
    const QString folder = note.path();
    QString target = folder + u'/' + *title + NoteNaming::noteExtension;
    if (target != *path)
        target = folder + u'/' + NoteNaming::freeNoteName(folder, *title);
    if (target == *path)
        return std::nullopt;
    if (!QFile::rename(*path, target)) {
        reportFileError(QStringLiteral("Could not rename %1 to %2").arg(*path, QFileInfo(target).fileName()));
        return std::nullopt;
    }
    followRename(fileUrl(*path), fileUrl(target), false);
    return QFileInfo(target).completeBaseName();
}

bool NoteStore::titleCollidesWithSibling(const QString& title) const
{
    const std::optional<QString> path = selectedNotePath();
    const std::optional<QString> name = NoteNaming::cleanedName(title);
    if (!path || !name)
        return false;
    const QFileInfo note(*path);
    return *name != note.completeBaseName()
           && NoteNaming::isTaken(note.path() + u'/' + *name + NoteNaming::noteExtension);
}

// --- Search, previews, recent notes and the navigator's tracking -----------

void NoteStore::search(const QString& query, const std::optional<QString>& rootPath)
{
    m_noteSearch.search(query, rootPath, m_vaultURL.toLocalFile(), m_treeSections);
}

void NoteStore::publishSearch(const std::optional<QList<FileNode>>& results, bool searching)
{
    if (results)
        publish(m_searchResults, *results, &NoteStore::searchResultsChanged);
    publish(m_isSearching, searching, &NoteStore::isSearchingChanged);
}

QString NoteStore::preview(const QUrl& note)
{
    return m_notePreviews.preview(note);
}

QList<NoteStore::RecentItem> NoteStore::recentItems(std::optional<int> scope)
{
    if (m_recentItemsCache && m_recentItemsCache->version == m_treeVersion && m_recentItemsCache->group == scope)
        return m_recentItemsCache->items;
    const qint64 cap = m_prefs ? m_prefs->navigatorFilesPerWorkspace() : 1000;
    const std::optional<QList<GroupPrefix>> prefixes =
        m_prefs ? std::optional(m_groupPrefixCache) : std::nullopt;
    QList<RecentItem> items = RecentNotes::build({m_tree, m_treeSections, prefixes}, scope, cap);
    m_recentItemsCache = RecentItemsCache{m_treeVersion, scope, items};
    return items;
}

QString NoteStore::relativePath(const QUrl& url) const
{
    return RecentNotes::relativePath(m_vaultURL, url);
}

const QHash<QUrl, QString>& NoteStore::previewedHashes() const
{
    return m_navigatorTracking.previewedHashes();
}

void NoteStore::notePreviewedURL(const QUrl& url)
{
    m_navigatorTracking.notePreviewedURL(url);
}

void NoteStore::trackURL(const QUrl& url)
{
    m_navigatorTracking.notePreviewedURL(url);
}

void NoteStore::recordPreviewedContent(const QUrl& url, const QString& content)
{
    m_navigatorTracking.recordPreviewedContent(url, content);
}

void NoteStore::untrackURL(const QUrl& url)
{
    m_navigatorTracking.untrackURL(url);
}

void NoteStore::batchAutoTrackURLs(const QList<QUrl>& urls)
{
    m_navigatorTracking.batchAutoTrackURLs(urls);
}

void NoteStore::autoTrackNewURL(const QUrl& url)
{
    m_navigatorTracking.autoTrackNewURL(url);
}

void NoteStore::markPreviewChanged(const QUrl& url)
{
    m_navigatorTracking.markPreviewChanged(url);
}

void NoteStore::flushNavigatorTracking()
{
    m_navigatorTracking.storage().flush();
}

void NoteStore::announceTracking(TrackedSet set)
{
    switch (set) {
    case TrackedSet::previewed:
        emit previewedURLsChanged(m_previewedURLs);
        break;
    case TrackedSet::changed:
        emit changedPreviewURLsChanged(m_changedPreviewURLs);
        break;
    case TrackedSet::autoTracked:
        emit autoTrackedURLsChanged(m_autoTrackedURLs);
        break;
    case TrackedSet::diffCounts:
        emit previewDiffCountsChanged(m_previewDiffCounts);
        break;
    }
}

QList<FileTreeConfig> NoteStore::currentFileTrees() const
{
    return m_prefs ? m_prefs->fileTrees() : QList<FileTreeConfig>();
}

void NoteStore::scanPreviewChanges(const QStringList& changedPaths, std::function<void()> completion)
{
    m_previewChangeScanner.scan(changedPaths, m_previewedURLs, m_navigatorTracking.previewedHashes(),
                                std::move(completion));
}

void NoteStore::scanDiffCounts()
{
    m_diffCountScanner.scan(m_previewedURLs.values(), m_historyStore.backend(), currentFileTrees());
}

void NoteStore::cancelDiffScan()
{
    m_diffCountScanner.cancel();
}
