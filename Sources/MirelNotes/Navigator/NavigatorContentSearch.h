#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// The search of note contents behind the navigator's query: a moment after
// the last request, the notes' files (".md" in any letter case) are read off
// the GUI thread and the ones whose text holds the query, by the same rule as
// every other note search (NoteTextMatcher), are reported. Each request carries a generation: an older search stops at
// its next file and its result is dropped, so only the latest query lands.
// Unreadable and non-UTF-8 files are left out.
class NavigatorContentSearch : public QObject {
    Q_OBJECT

public:
    using Report = std::function<void(QSet<QUrl> matches)>;

    NavigatorContentSearch(Report report, QObject* parent = nullptr);
    ~NavigatorContentSearch() override;

    void setDelay(std::chrono::milliseconds delay) { m_timer.setInterval(delay); }
    // Searches `urls` for the query a moment from now, replacing any earlier request.
    void schedule(const QString& query, const QList<QUrl>& urls);
    // Drops the pending and the running search.
    void cancel();

    // The files among `urls` whose text holds `query`; stops early (with
    // what it found) once `stillWanted` says no.
    static QSet<QUrl> search(const QString& query, const QList<QUrl>& urls,
                             const std::function<bool()>& stillWanted);

private:
    void start();

    Report m_report;
    QTimer m_timer;
    QString m_query;
    QList<QUrl> m_urls;
    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
};
