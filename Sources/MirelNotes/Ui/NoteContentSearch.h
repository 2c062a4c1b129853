#pragma once

#include "MirelNotesCore/Notes/RecentNotes.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class NoteTextMatcher;

// The search of note contents behind a list's query and its "in content"
// switch: a request waits a moment for the next one (a burst of keystrokes
// runs one search), then tests the notes on the thread pool by the rule of
// every note search (NoteTextMatcher). A newer request or cancel() stops the
// running search at its next note and drops its result, so `finished` only
// ever carries the matches of the latest request.
class NoteContentSearch : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDelay{250};
    // Whether the note at `path` holds the matcher's query. Runs on a pool
    // thread, so it holds copies only.
    using NoteTest = std::function<bool(const NoteTextMatcher& matcher, const QString& path)>;

    explicit NoteContentSearch(NoteTest test = markdownFileHolds, QObject* parent = nullptr);
    ~NoteContentSearch() override;

    void setDelay(std::chrono::milliseconds delay) { m_delay.setInterval(delay); }
    // Searches `urls`, in order, for `query` a moment from now, replacing any
    // earlier request.
    void request(QList<QUrl> urls, const QString& query);
    // Drops the pending and the running search.
    void cancel();
    // Whether a request's matches have not been handed out yet.
    bool isPending() const { return m_pending; }
    // Starts the pending request on the pool now instead of after the delay,
    // for a caller that waits for its matches (a key that moves or opens).
    // The search never runs on the caller's thread: over tens of thousands of
    // notes it takes seconds.
    void hurry();
    // What a list does after its query, its switch or its items change: with
    // the switch off, drops any search and finishes at once with no matches;
    // with it on and a query, requests a search of the items' notes.
    void follow(const QString& query, bool inContent, const QList<RecentItem>& items);

    // A note file (".md" in any letter case) whose strict UTF-8 text holds the
    // query; a file that cannot be read does not.
    static bool markdownFileHolds(const NoteTextMatcher& matcher, const QString& path);
    // The notes among `urls` that pass `test` for `query`; stops early (with
    // what it found) once `stillWanted` says no.
    static QSet<QUrl> search(const QString& query, const QList<QUrl>& urls, const NoteTest& test,
                             const std::function<bool()>& stillWanted);

signals:
    void finished(const QSet<QUrl>& matches);

private:
    void start();
    void finish(const QSet<QUrl>& matches);

    NoteTest m_test;
    QTimer m_delay;
    QList<QUrl> m_urls;
    QString m_query;
    bool m_pending = false;
    // Counts the requests and cancels; a search whose number is no longer the
    // latest stops and reports nothing.
    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
};
