#pragma once

#include "FileNode.h"
#include "TreeSections.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The sidebar's search over note names and texts. A query waits out a short
// debounce (so typing starts one search, for the final text) and then runs on
// the thread pool with copies of what it needs; the results come back to the
// GUI thread. Like the work item it stands for, the current search is live
// until a newer query cancels it: results are published only while the current
// search is live, so clearing the field drops a search that is still running.
class NoteSearch : public QObject {
public:
    static constexpr std::chrono::milliseconds defaultDebounce{150};

    // Called with the results to show (none: keep the current ones) and
    // whether a search is pending or running.
    using Publish = std::function<void(const std::optional<QList<FileNode>>& results, bool searching)>;

    explicit NoteSearch(Publish publish, std::chrono::milliseconds debounce = defaultDebounce);

    // Searches `rootPath` when given, else the root of every section, else the
    // vault. A query of only spaces and tabs publishes no results at once;
    // any other publishes "searching" now and its results later.
    void search(const QString& query, const std::optional<QString>& rootPath, const QString& vaultPath,
                const QList<TreeSection>& sections);

    // The query without spaces and tabs at either end; line breaks stay.
    static QString trimmedQuery(const QString& query);
    // The notes (".md" in any case) below the folder, hidden entries left out,
    // whose name or strictly decoded UTF-8 text contains the query, ignoring
    // case and treating canonically equivalent text as equal. Newest first;
    // equal dates keep the walk's order. Any thread.
    // The folders are walked and the files read and tested on several threads
    // (ParallelFolderWalk). Once `cancelled` is set every thread stops after the
    // file in hand and the result is empty.
    static QList<FileNode> performSearch(const QString& query, const QString& folderPath,
                                         const std::atomic<bool>* cancelled = nullptr);
    // The folders' results joined in order, each note once (where first found).
    static QList<FileNode> searchFolders(const QString& query, const QStringList& folderPaths,
                                         const std::atomic<bool>* cancelled = nullptr);

    // Shown results stay true to the disk between searches. After `from` became
    // `to` (a rename or move), each result at or beneath it takes its new
    // address and name, in place.
    static QList<FileNode> followMove(QList<FileNode> results, const QUrl& from, const QUrl& to);
    // The results whose files still exist: a deleted note leaves the list.
    static QList<FileNode> existingOnly(QList<FileNode> results);

private:
    void runPending();
    // Stops the search on the pool, if any, and keeps its results from showing.
    void cancelRunning();
    void deliver(const QList<FileNode>& results);

    const Publish m_publish;
    QTimer m_debounce;
    QString m_query;
    QStringList m_folders;
    bool m_currentLive = false; // a current search exists and is not cancelled
    std::shared_ptr<std::atomic<bool>> m_cancel; // the running search's stop flag
};
