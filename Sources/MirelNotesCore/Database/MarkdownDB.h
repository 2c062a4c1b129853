#pragma once

#include "MarkdownDocument.h"
#include "MarkdownFileIndexer.h"
#include "MarkdownQuery.h"
#include "MarkdownWriteResult.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class DirectoryWatcher;
class DocumentRegistry;
class FolderWatchHub;
class SerialExecutor;
namespace MarkdownNoteWriter {
struct Rewritten;
}
namespace Trash {
struct Result;
}

// The in-memory index of every Markdown file under a set of root folders, for
// plug-in pages and queries. Lives on the GUI thread: `documents` changes only
// there. The constructor and `addRoot` index at once (blocking the caller),
// unless the first index is asked to run in the background: then the index is
// empty and `isIndexing` true until it is published (pages say "indexing…"),
// and roots added meanwhile are taken in by a rescan after it. Changes
// anywhere below a root (by other programs too) are seen through the
// application's one watch of each folder, shared with the note store, and lead, after a quiet spell, to one rescan off the GUI thread of only the
// changed files (and of the folders made or moved in, whole), whose result is
// published back here only when it differs and nothing changed the index
// meanwhile (else the same paths are read again). Lost events, a root that
// changed itself and a change of roots rescan every root whole.
class MarkdownDB : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultRescanDelay{300};
    // The quiet spell after a burst of writes before its freed pages go back.
    static constexpr std::chrono::milliseconds writesQuietDelay{2000};
    // The writes that make a burst worth a visit of every heap.
    static constexpr int writesWorthAGiveBack = 100;

    enum class FirstIndex {
        now,          // the constructor returns with the index built
        inBackground, // the application's start-up: a large vault must not hold it
    };

    // `openDocuments` holds the texts of the notes open in editors, which the
    // writes change in place of their files; `watches` follows the roots.
    // Both outlive the database.
    MarkdownDB(const QList<QUrl>& roots, DocumentRegistry& openDocuments, FolderWatchHub& watches,
               FirstIndex firstIndex = FirstIndex::now, QObject* parent = nullptr);
    // Follows the roots through watches of its own: for a database no other
    // part shares its folders with.
    MarkdownDB(const QList<QUrl>& roots, DocumentRegistry& openDocuments, FirstIndex firstIndex = FirstIndex::now,
               QObject* parent = nullptr);
    ~MarkdownDB() override;
    MarkdownDB(const MarkdownDB&) = delete;
    MarkdownDB& operator=(const MarkdownDB&) = delete;

    const QHash<QUrl, MarkdownDocument>& documents() const { return m_documents; }
    // Cleaned absolute folder URLs, in the order given, then the order added.
    const QList<QUrl>& roots() const { return m_roots; }
    // The first root, else the home folder: where new files go by default.
    QUrl primaryRoot() const;
    // The notes open in editors, whose texts the writes read and change.
    DocumentRegistry& openDocuments() const { return m_openDocuments; }

    // Why a write that needs a folder cannot run while there is no root, in
    // words for the user.
    static QString noRootReason();

    // True until the first index built in the background is published.
    bool isIndexing() const { return m_indexing; }

    // Adds, indexes and watches a root; a root already held does nothing.
    void addRoot(const QUrl& root);
    // Makes the roots exactly these (cleaned, each once, in order): the index
    // is rebuilt off the GUI thread, dropping what lay only under a removed
    // root and taking in an added one; `documentsChanged` announces the result.
    // The same roots again do nothing.
    void setRoots(const QList<QUrl>& roots);
    // Rebuilds the whole index from disk now.
    void indexAll();

    // Re-reads the given files into the index, dropping those that are gone,
    // and sends the URLs that were re-read or dropped as one documentChanged.
    // Only ".md" files inside a root are taken (the URLs may come from plug-in
    // pages); a file that exists but cannot be read keeps its old record.
    // GUI thread only. Returns the URLs refused.
    QList<QUrl> reindex(const QList<QUrl>& urls);
    // True when url names a ".md" file whose real path lies inside a root.
    bool isIndexable(const QUrl& url) const;

    // The writes. Each runs on the GUI thread, takes the index key as given,
    // and either does all it was asked (the index then holds the new record
    // and one documentChanged names the file) or nothing, with the reason
    // returned and logged. Names, folders, keys and URLs may come from plug-in
    // files and page scripts: only ".md" files inside a root are acted on.
    //
    // Rewrites an indexed note with new front matter and/or a new body, keeping
    // what changed in it since it was indexed (see MarkdownNoteWriter).
    MarkdownWriteResult update(const QUrl& url, const std::optional<FrontMatter>& frontMatter,
                               const std::optional<QString>& body);
    enum class Reindex {
        yes, // the index takes the new record at once, as update does
        no,  // the index is left to the watcher (a page that follows the file itself)
    };
    // Writes a note's whole text, which the caller read as baseText: see
    // MarkdownNoteWriter::replaceText. The note need not be indexed yet.
    MarkdownTextWriteResult replaceText(const QUrl& url, const QString& baseText, const QString& newText,
                                        Reindex reindex);
    // Sets one front-matter key of an indexed note.
    MarkdownWriteResult updateField(const QUrl& url, const QString& key, const FrontMatterValue& value);
    // The writes pages ask for, without holding the window: a note no editor
    // holds is read, rewritten and written on a thread of their own, one
    // write after another in the order asked; `done` gets the result here
    // after the index took the new record. An open note is written at once,
    // as update() writes it (its text lives on this thread), and its holders
    // are asked to save it without waiting for them: `done` is told later,
    // once the file holds the change, or why it does not (OpenNoteSaveWait).
    using WriteDone = std::function<void(const MarkdownWriteResult&)>;
    void updateInBackground(const QUrl& url, const std::optional<FrontMatter>& frontMatter,
                            const std::optional<QString>& body, WriteDone done);
    void updateFieldInBackground(const QUrl& url, const QString& key, const FrontMatterValue& value, WriteDone done);
    // Writes a new note named `filename` (a plain name ending in ".md") in the
    // folder (a root or a folder inside one, made if missing; the primary root
    // when none is given). An existing file is never replaced.
    MarkdownWriteResult create(const std::optional<QUrl>& folder, const QString& filename,
                               const FrontMatter& frontMatter, const QString& body);
    // Moves an indexed note to the trash (never removing it for good) and
    // drops it from the index; an entry whose file is already gone is dropped.
    MarkdownWriteResult deleteNote(const QUrl& url);
    // create() and deleteNote() as pages ask for them, without holding the
    // window: what they refuse is told to `done` at once; the file's write
    // or move to the trash runs on the thread of page writes, after the
    // writes asked for before, and `done` gets the result here after the
    // index took it. A note an editor holds is moved to the trash at once, as
    // deleteNote() moves it (its pending saves live on this thread).
    void createInBackground(const std::optional<QUrl>& folder, const QString& filename, const FrontMatter& frontMatter,
                            const QString& body, WriteDone done);
    void deleteNoteInBackground(const QUrl& url, WriteDone done);

    // Queries over one snapshot of the index (see QueryExecution).
    QueryResult execute(const MarkdownQuery& query) const;
    bool evaluate(const QueryPredicate& predicate, const MarkdownDocument& document) const;
    std::optional<FrontMatterValue> resolveField(const QString& field, const MarkdownDocument& document) const;
    std::weak_ordering compareDocuments(const MarkdownDocument& a, const MarkdownDocument& b,
                                        const QString& field) const;
    std::weak_ordering compareFMValues(const FrontMatterValue& a, const FrontMatterValue& b) const;
    bool containsCheck(const FrontMatterValue& fieldValue, const FrontMatterValue& needle) const;

    // The quiet spell after the last change in a root before the rescan.
    void setRescanDelay(std::chrono::milliseconds delay) { m_rescanTimer.setInterval(delay); }
    // Waits until no rescan runs off the GUI thread (its result may still be queued).
    void waitForRescanForTesting();
    // The folders under watch in every root, and whether some are still being
    // walked to be watched (off the GUI thread, after a start or a new root).
    qsizetype watchedFolderCount() const;
    bool isWalking() const;
    // The watch serving each root, in order: lets tests hand it records the
    // kernel cannot be made to send (a lost-events overflow).
    DirectoryWatcher& watcherForTesting(qsizetype index) const;

Q_SIGNALS:
    void documentsChanged();
    // The files one write operation changed, added or removed; never sent by rescans.
    void documentChanged(const QSet<QUrl>& urls);
    // A rescan began off the GUI thread; rescanFinished follows.
    void rescanStarted();
    // A rescan's result arrived (published or not).
    void rescanFinished();
    // The first index built in the background is published.
    void indexingFinished();

private:
    MarkdownDB(const QList<QUrl>& roots, DocumentRegistry& openDocuments, std::unique_ptr<FolderWatchHub> ownWatches,
               FolderWatchHub* sharedWatches, FirstIndex firstIndex, QObject* parent);
    static QUrl standardized(const QUrl& url);
    // The distinct watches serving the roots.
    QList<const DirectoryWatcher*> rootWatchers() const;
    // The roots as local paths, in order.
    QStringList rootPaths() const;
    // Standardized, each once, in order.
    static QList<QUrl> cleanedRoots(const QList<QUrl>& roots);
    struct WalkedRoot;
    void watchRoots();
    MarkdownFileIndexer::RootIndex buildIndex(const QList<QUrl>& roots, const MarkdownFileIndexer::RootIndex& previous,
                                              const std::atomic_bool* stop);
    // The records held and the stamps of those read from disk, for a walk to reuse.
    MarkdownFileIndexer::RootIndex indexed() const;
    void publish(QHash<QUrl, MarkdownDocument> documents);
    // Holds the record for url; false when the index held the same one already.
    bool replaceRecord(const QUrl& url, MarkdownDocument record);
    // Drops the record for url; false when the index held none.
    bool dropRecord(const QUrl& url);
    void publishChange(const QUrl& url, std::optional<MarkdownDocument> record);
    // Sizes the index's tables down to what they hold once they hold a
    // quarter of what they are sized for: a hash table never shrinks by
    // itself, and a page that made thousands of notes and deleted them left
    // them sized (and a copy of them, for every write while a rescan held
    // them) for all of those. True when it did, so that the caller hands
    // the freed pages back.
    bool fitIndex();
    MarkdownWriteResult refuse(const QString& operation, MarkdownWriteResult result) const;
    // Counts a write done and restarts the quiet spell after which a burst
    // of them gives back its free pages.
    void countWrite();
    void giveBackAfterWrites();
    // Publishes what a rewrite of the note at url did, and its result.
    MarkdownWriteResult tookRewrite(const QUrl& url, MarkdownNoteWriter::Rewritten rewritten);
    // The checks update() makes before it reads the note; none when it may go on.
    std::optional<MarkdownWriteResult> refusedUpdate(const QUrl& url) const;
    std::optional<QString> rootHolding(const QString& folder) const;
    // A new note create() checked, still to be written.
    struct NewNote {
        QString root;
        QString folderPath;
        QString path;
        QString text;
    };
    // What writing a new note did: the result, and the record read back.
    struct NewNoteWritten {
        MarkdownWriteResult result;
        std::optional<MarkdownDocument> record;
    };
    // The checks create() makes before it touches the disk: the note to
    // write, or the refusal (logged).
    std::variant<NewNote, MarkdownWriteResult> plannedCreate(const std::optional<QUrl>& folder, const QString& filename,
                                                             const FrontMatter& frontMatter, const QString& body) const;
    // Thread-safe: makes the folder and writes the file, never replacing one.
    static NewNoteWritten writeNew(const NewNote& note);
    // Publishes a new note written, or logs why it was not.
    MarkdownWriteResult tookNewNote(NewNoteWritten written);
    // The checks deleteNote() makes before it moves the note: the path to
    // move, or the result (a refusal, or done for an entry already gone).
    std::variant<QString, MarkdownWriteResult> plannedDelete(const QUrl& url);
    // Drops a note moved to the trash from the index, or logs why it was not moved.
    MarkdownWriteResult tookTrashed(const QUrl& url, const QString& path, const Trash::Result& trashed);
    void startWatching(const QUrl& root);
    // What the watchers reported since the last rescan began.
    struct PendingChanges {
        QSet<QString> paths;
        bool everything = false;
    };
    void noteChanges(const QStringList& paths, bool everything);
    void scheduleRescan();
    void startRescan();
    struct Patched {
        MarkdownFileIndexer::RootIndex index;
        bool changed = false; // some record differs from the index it began from
    };
    // What a rescan found: the whole index, after a walk of every root; or,
    // after a rescan of changed paths, the records now at and below them
    // (`index`) and those the index held there when it began (`region`).
    struct Rescanned {
        MarkdownFileIndexer::RootIndex index;
        std::optional<MarkdownFileIndexer::RootIndex> region;
        bool changed = false;
    };
    // The records (and their stamps) at and below the paths: all that a
    // rescan of those paths reads, reuses or drops.
    MarkdownFileIndexer::RootIndex regionOf(const QSet<QString>& paths) const;
    // True when one of the paths is a root's own folder: only a walk of every
    // root takes in a root that changed itself.
    bool namesARoot(const QSet<QString>& paths) const;
    Rescanned rescan(const QList<QUrl>& roots, const PendingChanges& changes,
                     const MarkdownFileIndexer::RootIndex& previous, const std::atomic_bool* stop);
    // Makes the index hold at the region's place what a rescan found there.
    void takeRegion(const MarkdownFileIndexer::RootIndex& region, const MarkdownFileIndexer::RootIndex& found);
    // The index with the changed paths read again; none when every root must
    // be walked whole (a root itself changed).
    std::optional<Patched> patchIndex(const QList<QUrl>& roots, const QSet<QString>& paths,
                                                             const MarkdownFileIndexer::RootIndex& previous,
                                                             const std::atomic_bool* stop);
    static bool take(MarkdownFileIndexer::RootIndex& index, const QUrl& path,
                     const MarkdownFileIndexer::RootIndex& found);
    static bool dropBelow(MarkdownFileIndexer::RootIndex& index, const QStringList& folders);
    void finishRescan(quint64 generation, Rescanned rescanned, const PendingChanges& changes);
    void startFirstIndex();
    void finishFirstIndex(const QList<QUrl>& roots, MarkdownFileIndexer::RootIndex index);

    QHash<QUrl, MarkdownDocument> m_documents;
    DocumentRegistry& m_openDocuments;
    // The stamps of the files whose records in m_documents the last walks
    // read from disk (a write or a re-read drops its file's), so that a
    // rescan reads again only the files that changed.
    MarkdownFileIndexer::ReadFiles m_readFiles;
    QList<QUrl> m_roots;
    QSet<QUrl> m_rootSet;
    std::unique_ptr<FolderWatchHub> m_ownWatches; // none when the watches are shared
    FolderWatchHub& m_watches;
    std::vector<int> m_follows;
    QTimer m_rescanTimer;
    // A page's burst of writes leaves the blocks its threads freed (each
    // file's text, the records read back, the rescans they start) with the
    // allocator, which keeps them (see HeapTrim): a few kilobytes a note.
    int m_writesSinceGiveBack = 0;
    QTimer m_writesQuiet;
    PendingChanges m_pending;
    // Counts every change of the index made here; a rescan begun before one is stale.
    quint64 m_generation = 0;
    bool m_indexing = false;
    QThreadPool m_parsePool;
    std::shared_ptr<std::atomic_bool> m_stopping = std::make_shared<std::atomic_bool>(false);
    std::unique_ptr<SerialExecutor> m_pageWrites;
    std::unique_ptr<SerialExecutor> m_rescans; // after the pool it uses; ended first
};
