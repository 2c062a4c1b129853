#pragma once

#include "MirelNotes/BuiltinPages/Recent/RecentFileReader.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>

// The recent-notes page's search of file contents: a request waits 0.25 s for
// the next one (a burst of keystrokes runs one search), then reads every file
// on the thread pool. A newer request or cancel() stops the running search
// between files and drops its result, so `finished` only ever carries the
// matches of the latest request.
class RecentContentSearch : public QObject {
    Q_OBJECT

public:
    static constexpr int delayMs = 250;

    explicit RecentContentSearch(RecentFileReader reader, QObject* parent = nullptr);
    ~RecentContentSearch() override;

    // `urls` are searched in order for `query`, by the rule of every note search (NoteTextMatcher).
    void request(QList<QUrl> urls, const QString& query);
    void cancel();

signals:
    void finished(const QSet<QUrl>& matches);

private:
    void start();

    RecentFileReader m_reader;
    QTimer m_delay;
    QList<QUrl> m_urls;
    QString m_query;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic_bool> m_stopRunning;
};
