/*
 * Holds the state that the windows show and passes the work on it to the helpers the store owns. A
 * setter usually goes through publish(), which assigns the field and then emits its signal, while
 * everything about the open note's text is handed to m_editing, whose signals are re-emitted as
 * the store's own. The constructor wires this up and chooses the vault; start() then makes the
 * folder and hands over to m_startUp. Selection and text are separate steps: publishSelection()
 * only changes the URL, and syncFromDisk() loads the file. leaveSelectedNote() tells whether the
 * open note may be left.
 */
#include "NoteStore.h"

#include "DocumentRegistry.h"
#include "NoteFileCodec.h"
#include "TabAddress.h"

#include "MirelNotesCore/History/GitNoteHistoryBackend.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Platform/UserDefaults.h"

#include <QDir>
#include <QStandardPaths>

namespace {

const QString showPreviewsKey = QStringLiteral("showPreviews");
const QString showDatesKey = QStringLiteral("showDates");
// Unlike the two keys above, which go through m_defaults, this one is looked up in
// m_preferencesSuite.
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

// A refused suite becomes a null pointer, which isRevisionHistoryEnabled() has to check for and
// takes as history on.
std::shared_ptr<UserDefaults> preferencesSuite(UserDefaultsRegistry& settings)
{
    UserDefaults::SuiteResult suite = UserDefaults::suite(settings, AppPreferences::defaultSuiteName());
    return suite.refused ? nullptr : std::move(suite.defaults);
}

} // namespace

// Members are initialised in the order the class declares them, not in the order of this list. The
// history store needs m_standardDefaults, and the session needs the environment and the documents,
// so moving a declaration in the header can hand a constructor something not yet made.
// editingEnvironment() may run this early because it only stores lambdas over `this`; they read
// the members when called.
NoteStore::NoteStore(UserDefaultsRegistry& settings, UserDefaults& defaults, int activeGroup, AppPreferences* prefs,
                     DocumentRegistry& documents, QObject* parent)
    : QObject(parent)
    , m_activeGroup(clampedGroup(activeGroup))
    , m_prefs(prefs)
    , m_standardDefaults(UserDefaults::standard(settings))
    , m_preferencesSuite(preferencesSuite(settings))
    , m_historyStore(m_standardDefaults)
    , m_defaults(defaults)
    , m_documents(documents)
    , m_revisionStore(RevisionStore::defaultFolder(AppPreferences::isDev()))
    , m_editing(editingEnvironment(), documents)
{
    forwardEditingSignals();
    readSidebarFlags();
    m_vaultURL = chooseVault(prefs);
    // The exact opposite of the test in chooseVault(); both must change together, or
    // noticeUnreadableSettings() would tell the user of a default folder that was not taken, or
    // keep quiet about one that was.
    m_vaultIsFallback = !prefs || prefs->fileTrees().isEmpty() || prefs->fileTrees().first().rootPath.isEmpty();
}

NoteStore::~NoteStore()
{
    m_walks.stop(); // first: the rest of the end may wait for git while they list on
    // The store holds the back end only weakly, so one that is already gone needs no waiting; the
    // locked pointer keeps a living one alive until its start has ended.
    if (const std::shared_ptr<GitNoteHistoryBackend> backend = m_gitBackend.lock())
        backend->waitForStart();
}

void NoteStore::start()
{
    // The flag is set before any work is done, so a call that comes back in from a slot during the
    // start-up returns at once as well.
    if (std::exchange(m_started, true))
        return;
    AppLogger::startup(QStringLiteral("NoteStore init"));
    noticeUnreadableSettings();
    const QString vault = m_vaultURL.toLocalFile();
    // mkpath() also succeeds for a folder that already exists, so the notice means a real failure;
    // the start-up goes on either way.
    if (!QDir().mkpath(vault)) // the vault then shows empty
        postStartUpNotice(QStringLiteral("The notes folder %1 could not be created.").arg(vault));
    m_startUp.continueStartUp();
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
    // The notice is put at the end of a copy, because publish() replaces the whole field; this
    // keeps the oldest first.
    publish(m_startUpNotices, m_startUpNotices + QStringList{notice}, &NoteStore::startUpNoticesChanged);
}

void NoteStore::noticeUnreadableSettings()
{
    QStringList problems{m_defaults.loadProblem()};
    if (m_prefs)
        problems += QStringList{m_prefs->defaults().loadProblem()} + m_prefs->loadNotices();
    // A part that loaded well adds an empty string, which is dropped here. Two sources may report
    // the same sentence, for instance when both defaults stand on one settings file, and the user
    // then sees it once.
    problems.removeAll(QString());
    problems.removeDuplicates();
    for (const QString& problem : problems)
        postStartUpNotice(problem);
    // Both conditions are needed: without a problem, a fallback vault just means that no file tree
    // is set, and with a tree that names the vault, a problem elsewhere did not change the folder.
    if (!problems.isEmpty() && m_vaultIsFallback) {
        postStartUpNotice(QStringLiteral("Your notes folder setting could not be read, so the notes in %1 are shown.")
                              .arg(m_vaultURL.toLocalFile()));
    }
}

void NoteStore::readSidebarFlags()
{
    // A key that was never stored leaves the field at its initial false. The fields are set
    // directly, without a signal, as this runs in the constructor before anyone can have
    // connected.
    if (m_defaults.object(showPreviewsKey).isValid())
        m_showPreviews = m_defaults.boolean(showPreviewsKey);
    if (m_defaults.object(showDatesKey).isValid())
        m_showDates = m_defaults.boolean(showDatesKey);
}

// Only the first file tree can name the vault, whether it is active or not.
QUrl NoteStore::chooseVault(const AppPreferences* prefs)
{
    // Without preferences the list is empty, so the default vault is taken. A first tree with an
    // empty path leads there too, even if a second tree has a root.
    const QList<FileTreeConfig> fileTrees = prefs ? prefs->fileTrees() : QList<FileTreeConfig>();
    if (!fileTrees.isEmpty() && !fileTrees.first().rootPath.isEmpty())
        return fileUrl(fileTrees.first().rootPath);
    return defaultVaultURL();
}

QUrl NoteStore::defaultVaultURL()
{
    return fileUrl(documentsFolder() + u'/' + AppPreferences::defaultVaultFolderName());
}

// Meant to run before the store is constructed: chooseVault() runs only in the constructor, so a
// store made earlier would show the same folder but still count it as a fallback.
bool NoteStore::storeDefaultVaultAsFirstTree(AppPreferences& prefs)
{
    if (prefs.hasStoredFileTrees())
        return false;
    const QString vault = defaultVaultURL().toLocalFile();
    prefs.setFileTrees({FileTreeConfig::make(QUuid::createUuid(), vault, std::nullopt, false, true)});
    // A root the first workspace already has is kept; the result is true all the same, since it
    // tells only of the tree.
    if (!prefs.rootPath(0))
        prefs.setRootPath(vault, 0);
    return true;
}

QUrl NoteStore::vaultURL() const
{
    return m_vaultURL;
}

QUrl NoteStore::vaultDirectoryURL() const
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
    // The signal goes out before the value is stored, so a slot that runs directly sees the new
    // value in the getter but still the old one in m_defaults.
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
    // The signal carries the whole map, so one entry is changed in a copy that is then published.
    // A count of 0 is kept as an entry: {a: 2} with b set to 0 becomes {a: 2, b: 0}. For many
    // notes, one setPreviewDiffCounts() call saves a signal for each.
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

// ---- The open note

NoteEditingSession::Environment NoteStore::editingEnvironment()
{
    // Each lambda looks up the store's state when the session calls it, so a new selection or
    // setting counts from the next call without rebuilding the environment.
    NoteEditingSession::Environment environment;
    environment.selectedURL = [this] { return m_selectedURL; };
    environment.conflictMode = [this] {
        // The preferences may go away while the store lives; m_prefs then turns null and conflicts
        // are put to the user.
        return m_prefs ? m_prefs->conflictResolutionMode() : ConflictResolutionMode::alwaysAsk;
    };
    environment.saveRecipients = [this] {
        // A null first recipient stands for revision history switched off. The switch is asked at
        // every call, so turning it off holds for the next save.
        return SaveRecipients{isRevisionHistoryEnabled() ? &m_revisionStore : nullptr, &m_historyStore,
                              m_vaultURL.toLocalFile(),
                              m_prefs ? m_prefs->fileTrees() : QList<FileTreeConfig>()};
    };
    environment.undoHandle = [this](const QUrl& url) { return undoManager(url); };
    return environment;
}

void NoteStore::forwardEditingSignals()
{
    connect(&m_editing, &NoteEditingSession::editingContentChanged, this, &NoteStore::editingContentChanged);
    connect(&m_editing, &NoteEditingSession::editingContentReplaced, this, &NoteStore::editingContentReplaced);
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
    // The selected note's cached preview is dropped only when the session returns true for the
    // text; otherwise it stays.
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
    // The document comes from the session, not from m_selectedURL. The local pointer keeps it
    // alive through load(), which may let go of the session's own hold on it.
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

// A live document's handle replaces the one kept for the file; without a document the kept one is
// returned, and a new one is made only when there is neither. `kept` refers into the hash, so
// nothing called before the return may insert into m_undoManagers: a rehash would leave the
// reference dangling.
std::shared_ptr<UndoHandle> NoteStore::undoManager(const QUrl& file)
{
    std::shared_ptr<UndoHandle>& kept = m_undoManagers[file];
    // The live document's history is kept as well, so that it outlives the
    // document (a tab switch drops it) and the next document continues it.
    if (const std::shared_ptr<SharedDocument> document = m_documents.document(file))
        kept = document->undoHandle();
    else if (!kept)
        kept = m_documents.makeUndoHandle();
    return kept;
}

VaultOperations& NoteStore::operations()
{
    return m_operations;
}

// Read from the suite itself each time, not through the preferences object, so
// a change made by any instance counts at once. Anything but a stored flag is on.
bool NoteStore::isRevisionHistoryEnabled() const
{
    if (!m_preferencesSuite)
        return true;
    const QVariant stored = m_preferencesSuite->object(revisionHistoryEnabledKey);
    // The type is checked before the value: a stored text "false" or a number 0 is no flag and
    // leaves the history on; only a stored boolean false turns it off.
    return stored.typeId() == QMetaType::Bool ? stored.toBool() : true;
}

void NoteStore::publishTabs(QList<QUrl> tabs)
{
    publish(m_openTabs, std::move(tabs), &NoteStore::openTabsChanged);
}

void NoteStore::publishSelection(std::optional<QUrl> url)
{
    // Changes the URL and tells the subscribers, but loads no text; that takes syncFromDisk().
    publish(m_selectedURL, std::move(url), &NoteStore::selectedURLChanged);
}

bool NoteStore::leaveSelectedNote(const std::optional<QString>& trigger)
{
    // With nothing selected, or a plugin's tab, there is no note text to save, so the caller may
    // go on.
    if (!m_selectedURL || TabAddress::isPluginTab(*m_selectedURL))
        return true;
    // The snapshot is handed over before the save and does not depend on it, so it is requested
    // even when the save then fails.
    if (trigger && isRevisionHistoryEnabled()) {
        // The snapshot holds the text as its file holds it (CRLF, BOM), like a save's.
        m_revisionStore.captureSnapshot(m_selectedURL->toLocalFile(),
                                        NoteFileCodec::fileText(editingContent(), m_editing.diskFormat()),
                                        m_vaultURL.toLocalFile(), *trigger);
    }
    // Any result but clean gives false, and the caller must then stay on the note, as its text may
    // not have reached the file.
    return flushSave() == FlushResult::clean;
}

void NoteStore::select(const QUrl& url)
{
    m_tabs.openTab(url);
}

NoteStoreTabs& NoteStore::tabs()
{
    return m_tabs;
}

const NoteStoreTabs& NoteStore::tabs() const
{
    return m_tabs;
}

void NoteStore::followGroupReorder(const QList<qint64>& sources)
{
    m_tabs.followGroupReorder(sources);
}

NoteStoreStars& NoteStore::stars()
{
    return m_stars;
}

const NoteStoreStars& NoteStore::stars() const
{
    return m_stars;
}
