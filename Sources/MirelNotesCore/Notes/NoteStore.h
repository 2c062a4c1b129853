#pragma once

#include "FileNode.h"
#include "LegacySnapshotImport.h"
#include "NavigatorTracking.h"
#include "NoteEditingSession.h"
#include "NoteOperations.h"
#include "NotePreviews.h"
#include "NoteSearch.h"
#include "NoteStoreChangeScans.h"
#include "NoteStoreStars.h"
#include "NoteStoreStartUp.h"
#include "NoteStoreTabs.h"
#include "NoteStoreWalks.h"
#include "RecentItemsSource.h"
#include "RecentNotes.h"
#include "TreeChangeIntake.h"
#include "TreeSections.h"
#include "UndoHandle.h"
#include "VaultOperations.h"
#include "WorkspaceRepoUpdater.h"

#include "MirelNotesCore/History/NoteHistoryStore.h"
#include "MirelNotesCore/History/RevisionStore.h"
#include "MirelNotesCore/History/ThreeWayMerge.h"
#include "MirelNotesCore/Platform/Trash.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class DocumentRegistry;
class UserDefaults;
class UserDefaultsRegistry;
class GitNoteHistoryBackend;

// The one model of the vault that every window reads and edits: the scanned
// trees, the tab groups, the open note, stars, search and the navigator's
// tracking. Lives on the GUI thread for the whole run. Each published property
// has a getter and a `…Changed` signal emitted on every assignment, also of an
// equal value; a subscriber reads the property, then connects.
//
// The store owns its state and the classes that each keep one concern of it
// (docs/ARCHITECTURE.md lists them): the open note (NoteEditingSession), the
// tabs (NoteStoreTabs), the stars (NoteStoreStars), the whole walks
// (NoteStoreWalks), the watched changes (TreeChangeIntake), the operations
// (VaultOperations), the start-up (NoteStoreStartUp), the tracked notes' scans
// (NoteStoreChangeScans) and the recent notes (RecentItemsSource).
//
// Made in three steps: construct it (only the vault is chosen; nothing is read
// or written), connect to its signals, then call start(), which scans, restores
// and opens the first note. Whatever goes wrong while starting is logged and
// also held in `startUpNotices` for the first view to show, so a listener
// connected before start() misses nothing.
class NoteStore : public QObject {
    Q_OBJECT

public:
    static constexpr int groupCount = NoteStoreTabs::groupCount;

    // One row of the recent-notes list.
    using RecentItem = ::RecentItem;

    // `settings` is the application's registry, where the store opens the
    // standard defaults (the history's records) and the application's
    // preferences suite. `defaults` holds the store's own keys (the
    // preferences suite) and must outlive the store; `prefs` may be null or go
    // away at any time. An `activeGroup` outside 0 to 19 becomes 0.
    // `documents` holds the live documents of the vault's files, which the
    // store's editing shares with every other editor of the vault; it outlives
    // the store.
    NoteStore(UserDefaultsRegistry& settings, UserDefaults& defaults, int activeGroup, AppPreferences* prefs,
              DocumentRegistry& documents, QObject* parent = nullptr);
    // Waits for the git back end's start still under way, which reports to the store.
    ~NoteStore() override;

    // The application's first start: settings that have never held file trees
    // get the default vault folder as their first (and only) tree, and the
    // first workspace, when it has no root, is rooted there. So the sidebar,
    // the preferences, the workspaces and the database all name the folder the
    // store then chooses as its vault. Settings that hold trees, an empty list
    // included, are left as they are. Whether the tree was stored now.
    static bool storeDefaultVaultAsFirstTree(AppPreferences& prefs);
    static QUrl defaultVaultURL();

    // Creates the vault folder, imports a former version's notes, scans,
    // writes the welcome note into an empty vault, restores stars and tabs,
    // opens the first note and starts following the settings and the history.
    // Only the first call does anything.
    void start();
    // The start-up's failures and fallbacks, each a sentence for the user
    // (a settings file set aside, the default vault used instead, a vault
    // folder or welcome note not written, the history off, and those the
    // application posts), oldest first.
    // Held until a view has shown them and clears them.
    const QStringList& startUpNotices() const;
    void clearStartUpNotices();
    // Logs a start-up's failure or fallback and holds it for the first view,
    // also for the application's parts around the store (copies a killed run
    // left, sticky notes not restored), so that the user reads every one of
    // them once the shade is open.
    void postStartUpNotice(const QString& notice);

    QUrl vaultURL() const;
    // The vault folder (the same URL as `vaultURL()`).
    QUrl vaultDirectoryURL() const;
    int activeGroup() const;
    NoteHistoryStore& historyStore();
    RevisionStore& revisionStore();
    const QHash<QString, QUrl>& imageIndex() const;

    // Published state.
    const QList<FileNode>& tree() const;
    const QSet<QUrl>& expandedFolders() const;
    void setExpandedFolders(QSet<QUrl> folders);
    const QList<QUrl>& openTabs() const;
    const std::optional<QUrl>& selectedURL() const;
    const QString& editingContent() const;
    void setEditingContent(QString content);
    // Each set is also written under "showPreviews" / "showDates" in the defaults.
    bool showPreviews() const;
    void setShowPreviews(bool show);
    bool showDates() const;
    void setShowDates(bool show);
    const QList<FileNode>& searchResults() const;
    bool isSearching() const;
    const QList<TreeSection>& treeSections() const;
    const QSet<QUrl>& starredURLs() const;
    const QSet<QUrl>& previewedURLs() const;
    const QSet<QUrl>& changedPreviewURLs() const;
    const QSet<QUrl>& autoTrackedURLs() const;
    const QHash<QUrl, int>& previewDiffCounts() const;
    void setPreviewDiffCounts(QHash<QUrl, int> counts);
    // One note's entry, as a preview pane counts its changed lines.
    void setPreviewDiffCount(const QUrl& url, int count);
    bool isDiffScanActive() const;
    const std::optional<QString>& externalReloadNotice() const;
    void setExternalReloadNotice(std::optional<QString> notice);
    const std::optional<MergeConflict>& mergeConflict() const;
    // A failed save or an unreadable open note, naming the file and the reason;
    // shown by the editor pane beside the external-change notice.
    const std::optional<QString>& fileErrorNotice() const;
    void setFileErrorNotice(std::optional<QString> notice);
    // The open note's file exists but cannot be read as UTF-8 text: it is shown
    // empty, edits are ignored and it is never saved.
    bool isReadOnly() const;

    // The editor's entry for every change of the open note's text: shared with
    // the note's other editors and saved 0.5 s after the last change, or at the
    // latest 0.5 s after the first unsaved one while typing goes on. Ignored
    // while a conflict is pending or the note is read-only.
    void updateContent(const QString& text);
    // Writes the pending save now, after any save in flight. Every operation
    // that switches away from, closes, renames, moves or deletes the open note
    // calls it first and stops unless the result is `clean`.
    FlushResult flushSave();
    // Drops the pending save and waits for writes in flight, for a caller that
    // is about to write the open note's file itself (a restore).
    void cancelPendingSave();
    // Reads the open note's file again as a fresh load (after such a write).
    void reloadActiveDocument();
    // Ends a pending conflict with the local text (saved 0.5 s later) or the
    // other program's.
    void resolveConflict(bool keepOurs);

    // Hand-offs to the editor pane, which reads and then clears both.
    bool selectHeadingOnNextLoad() const;
    void setSelectHeadingOnNextLoad(bool select);
    std::optional<int> restoreCursorOnNextLoad() const;
    void setRestoreCursorOnNextLoad(std::optional<int> offset);

    // The undo history the editor of the file uses: the live shared document's,
    // else one kept here per file for as long as the store lives.
    std::shared_ptr<UndoHandle> undoManager(const QUrl& file);

    // New notes and folders, renames, moves, copies and deletions.
    VaultOperations& operations();

    // The tabs and tab groups: opening, closing, switching, home pages.
    NoteStoreTabs& tabs();
    const NoteStoreTabs& tabs() const;
    // Opens the note's tab (NoteStoreTabs::openTab).
    void select(const QUrl& url);

    // ---- Walks of the vault and the file trees: kept by NoteStoreWalks, which says what each does ----
    void rescanFileTree(const QStringList& changedPaths);
    void rescan();
    void refresh();
    void requestRescan();
    bool isWalkingTrees() const;
    // What a watcher reports, read folder by folder into the trees (TreeChangeIntake).
    void rescanChanged(const QStringList& changedPaths);

    // The nodes the hook tab shows for a tab group; none when the group has no
    // root folder or it does not exist.
    std::optional<QList<FileNode>> hookNodes(int group) const;
    // Moves `item` before `target` (or to the end) in the manual order of
    // `folder`, stores that order and rescans.
    void reorderItem(const QUrl& item, const std::optional<QUrl>& target, const QUrl& folder);

    // ---- Search, previews, recent notes and the navigator's tracking (NoteStoreSearch.cpp) ----
    // Each forwards to the helper that owns the concern.

    // Debounced search of `rootPath`, else of every section's root, else of the
    // vault; publishes `searchResults` and `isSearching`. Until the next search
    // the results follow renames and moves, and every rescan drops the notes
    // that are gone.
    void search(const QString& query, const std::optional<QString>& rootPath);
    QString preview(const QUrl& note);
    // The recent-notes list, at once or handed to `ready` (RecentItemsSource).
    QList<RecentItem> recentItems(std::optional<int> scope);
    void requestRecentItems(std::optional<int> scope, QObject* context,
                            std::function<void(const QList<RecentItem>&)> ready);
    QString relativePath(const QUrl& url) const;

    // The notes the navigator tracks, their seen texts and changes.
    NavigatorTracking& navigatorTracking();
    // Writes the pending tracking files now (at quit).
    void flushNavigatorTracking();

    // ---- Quit: the application's shutdown calls these in this order ----
    // Writes the open note's pending save, after any save in flight, and the
    // navigator's pending tracking files, whatever the history settings: an
    // edit made just before quitting reaches its file. One line per text that
    // could not be written (path and reason). The local side of an unresolved
    // conflict is written beside the note as a conflict copy, named in its line.
    QStringList flushPendingWrites();
    // With revision history on and a note selected: writes the pending save,
    // then hands the revision queue a snapshot of the note as its file holds
    // it (the editing text when the file cannot be read), trigger "quit".
    // The queue is serial, so a pruneAll() called next runs after the capture.
    void flushRevisionSnapshot();
    // Waits for the saves in flight, then the queued history records,
    // repository updates and snapshot captures (theirs included); false when
    // the deadline passed first.
    bool waitForBackgroundWork(QDeadlineTimer deadline);

    // The tracked notes' scans for changes and changed lines.
    NoteStoreChangeScans& changeScans();

    // The global stars and each workspace's.
    NoteStoreStars& stars();
    const NoteStoreStars& stars() const;

signals:
    void treeChanged(const QList<FileNode>& tree);
    void expandedFoldersChanged(const QSet<QUrl>& folders);
    void openTabsChanged(const QList<QUrl>& tabs);
    void selectedURLChanged(const std::optional<QUrl>& url);
    void editingContentChanged(const QString& content);
    // Every new text of the open note but the editor's own edits.
    void editingContentReplaced(const QString& content);
    void showPreviewsChanged(bool show);
    void showDatesChanged(bool show);
    void searchResultsChanged(const QList<FileNode>& results);
    void isSearchingChanged(bool searching);
    void treeSectionsChanged(const QList<TreeSection>& sections);
    void starredURLsChanged(const QSet<QUrl>& urls);
    // A workspace's stars may have changed (toggleStar for a group).
    void workspaceStarsChanged(int group);
    void previewedURLsChanged(const QSet<QUrl>& urls);
    void changedPreviewURLsChanged(const QSet<QUrl>& urls);
    void autoTrackedURLsChanged(const QSet<QUrl>& urls);
    void previewDiffCountsChanged(const QHash<QUrl, int>& counts);
    void isDiffScanActiveChanged(bool active);
    void externalReloadNoticeChanged(const std::optional<QString>& notice);
    void mergeConflictChanged(const std::optional<MergeConflict>& conflict);
    void fileErrorNoticeChanged(const std::optional<QString>& notice);
    void isReadOnlyChanged(bool readOnly);
    // The open note was saved after one or more saves had failed (and were
    // retried): a message to show once.
    void saveRecovered(const QString& message);
    void activeGroupChanged(int group);
    void startUpNoticesChanged(const QStringList& notices);
    // A file or a folder was renamed or moved in the app, from `from` to
    // `to`: a view showing a note at or beneath `from` follows it.
    void itemMoved(const QUrl& from, const QUrl& to);

private:
    friend class NoteStoreChangeScans;
    friend class NoteStoreStars;
    friend class NoteStoreStartUp;
    friend class NoteStoreTabs;
    friend class NoteStoreWalks;
    friend class NoteStoreTestAccess;
    friend class RecentItemsSource;
    friend class TreeChangeIntake;
    friend class VaultOperations;

    template <typename T, typename Signal>
    void publish(T& field, T value, Signal signal)
    {
        field = std::move(value);
        emit(this->*signal)(field);
    }

    void readSidebarFlags();
    static QUrl chooseVault(const AppPreferences* prefs);
    // Settings files that were set aside or refused while loading, and the
    // default vault taken because of them.
    void noticeUnreadableSettings();
    // Builds the git back end from the settings and follows later changes.
    void configureHistoryStore();
    void followHistorySettings(const std::shared_ptr<GitNoteHistoryBackend>& backend,
                               const QList<FileTreeConfig>& fileTrees);

    // Off the GUI thread the scans get these copies instead of the preferences.
    std::optional<FolderScanSettings> scanSettings() const;
    QList<FileNode> scanDirectory(const QUrl& folder) const;
    // `vaultTree`: a scan of the vault just made, which a new section rooted
    // at the vault takes instead of walking it again.
    void rebuildTreeSections(const std::optional<QList<FreshTreeScan>>& extra,
                             const std::optional<QList<FileNode>>& vaultTree = std::nullopt);
    void rebuildGroupPrefixCache();
    bool isRevisionHistoryEnabled() const;

    // ---- Note and folder operations
    // The selected note's file, when the selection is one.
    std::optional<QString> selectedNotePath() const;
    // The file of the document the store edits and saves, whatever is selected.
    std::optional<QString> editedNotePath() const;
    // ---- Tabs and tab groups
    void followGroupReorder(const QList<qint64>& sources);
    void publishTabs(QList<QUrl> tabs);
    void publishSelection(std::optional<QUrl> url);
    // Whether the open note's text is safe to leave: a snapshot first when
    // `trigger` is given and revision history is on, then the pending save.
    bool leaveSelectedNote(const std::optional<QString>& trigger);

    // The open note: makes the URL the open note (the selected tab's), and the
    // check of its file for changes by other programs.
    void syncFromDisk(const QUrl& url);
    void reloadCurrentFileIfChanged();
    // The failure line of a quit that meets an unresolved conflict.
    QString conflictAtQuit(const QString& path);
    // The failure line of a quit whose save failed.
    QString failureAtQuit(const QString& path) const;
    NoteEditingSession::Environment editingEnvironment();
    void forwardEditingSignals();

    // ---- Search, previews, recent notes and the navigator's tracking
    void publishSearch(const std::optional<QList<FileNode>>& results, bool searching);
    // Publishes the results when they differ from the shown ones.
    void replaceSearchResults(QList<FileNode> results);
    void announceTracking(TrackedSet set);
    QList<FileTreeConfig> currentFileTrees() const;

    // ---- Legacy data (NoteStoreMigration.cpp)
    // One-time imports of what former versions left behind; start-up calls them.
    // "notes.json" of `legacyDir` becomes notes of the vault.
    void migrateFromJSON(const QString& legacyDir);
    // Starts the import of the navigator's legacy note copies into the history.
    // `fileTrees` holds only slugs the back end takes: a copy keyed by another
    // would be dropped by the back end, then deleted.
    void migrateSnapshotSystemIfNeeded(const QList<FileTreeConfig>& fileTrees);

    // Published.
    QList<FileNode> m_tree;
    QSet<QUrl> m_expandedFolders;
    QList<QUrl> m_openTabs;
    std::optional<QUrl> m_selectedURL;
    bool m_showPreviews = false;
    bool m_showDates = false;
    QList<FileNode> m_searchResults;
    bool m_isSearching = false;
    QList<TreeSection> m_treeSections;
    QSet<QUrl> m_starredURLs;
    QSet<QUrl> m_previewedURLs;
    QSet<QUrl> m_changedPreviewURLs;
    QSet<QUrl> m_autoTrackedURLs;
    QHash<QUrl, int> m_previewDiffCounts;
    bool m_isDiffScanActive = false;

    NoteStoreTabs m_tabs{*this};
    NoteStoreStars m_stars{*this};
    int m_activeGroup = 0;
    bool m_started = false;
    NoteStoreStartUp m_startUp{*this};
    bool m_vaultIsFallback = false; // no file tree named the vault
    QStringList m_startUpNotices;

    bool m_selectHeadingOnNextLoad = false;
    std::optional<int> m_restoreCursorOnNextLoad;

    NoteStoreWalks m_walks{*this};
    // The folders a watcher reported changed, read in the background.
    TreeChangeIntake m_treeChangeIntake{*this};

    QPointer<AppPreferences> m_prefs;
    QList<GroupPrefix> m_groupPrefixCache;
    qint64 m_treeVersion = 0;
    const std::shared_ptr<UserDefaults> m_standardDefaults;
    // Where the revision history's switch is read; none when the name is refused.
    const std::shared_ptr<UserDefaults> m_preferencesSuite;
    NoteHistoryStore m_historyStore;
    // The git back end the start made; its own start runs in the background.
    std::weak_ptr<GitNoteHistoryBackend> m_gitBackend;
    // Made by the history set-up when there are preferences to follow.
    std::optional<WorkspaceRepoUpdater> m_repoUpdater;
    QHash<QUrl, std::shared_ptr<UndoHandle>> m_undoManagers;
    QHash<QString, QUrl> m_imageIndex;
    QUrl m_vaultURL;
    UserDefaults& m_defaults;
    DocumentRegistry& m_documents;
    RevisionStore m_revisionStore;
    // After both history stores: its queued saves, run as it goes, still hand
    // their texts to them.
    NoteEditingSession m_editing;

    // Search, previews, recent notes and the navigator's tracking. Declared
    // last: they refer to the fields above, and are destroyed first.
    NoteSearch m_noteSearch{
        [this](const std::optional<QList<FileNode>>& results, bool searching) { publishSearch(results, searching); }};
    NotePreviews m_notePreviews;
    RecentItemsSource m_recentItems{*this};
    NavigatorTracking m_navigatorTracking{
        TrackedSets{m_previewedURLs, m_changedPreviewURLs, m_autoTrackedURLs, m_previewDiffCounts}, m_defaults,
        [this](TrackedSet set) { announceTracking(set); }};
    NoteStoreChangeScans m_changeScans{*this};

    VaultOperations m_operations{*this};

    // Last, so that it is destroyed first: it stops and waits for its worker
    // while the history store still exists.
    LegacySnapshotImport m_legacySnapshotImport;
};
