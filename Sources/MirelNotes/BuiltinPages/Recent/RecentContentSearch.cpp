/*
 * Runs a delayed text search on the thread pool and brings its matches back to the GUI thread.
 * request() stores the inputs and starts the timer, whose timeout calls start(), which copies them
 * into a pool task. cancel() outdates a search in two ways: a shared flag stops the reading, and a
 * raised generation makes a late result go unreported.
 */
#include "RecentContentSearch.h"

#include "MirelNotesCore/Notes/NoteTextMatcher.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

QSet<QUrl> searchContents(const QList<QUrl>& urls, const QString& query, const RecentFileReader& reader,
                          const std::atomic_bool& stop)
{
    const NoteTextMatcher matcher(query);
    QSet<QUrl> matches;
    for (const QUrl& url : urls) {
        // A stopped search still returns the matches found so far; the generation check in start()
        // discards them.
        if (stop.load())
            break;
        const std::optional<QString> text = reader(url.toLocalFile());
        if (text && matcher.matchesText(*text))
            matches.insert(url);
    }
    return matches;
}

} // namespace

RecentContentSearch::RecentContentSearch(RecentFileReader reader, QObject* parent)
    : QObject(parent)
    , m_reader(std::move(reader))
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(delayMs);
    connect(&m_delay, &QTimer::timeout, this, &RecentContentSearch::start);
}

RecentContentSearch::~RecentContentSearch()
{
    cancel();
}

void RecentContentSearch::request(QList<QUrl> urls, const QString& query)
{
    cancel();
    m_urls = std::move(urls);
    m_query = query;
    m_delay.start();
}

void RecentContentSearch::cancel()
{
    // Raised even when no search is running: a result already queued to the GUI thread is past the
    // stop flag, and only this number can reject it.
    ++m_generation;
    m_delay.stop();
    if (m_stopRunning)
        m_stopRunning->store(true);
    // The task holds its own share of the flag, so it can still read it after this.
    m_stopRunning.reset();
}

void RecentContentSearch::start()
{
    // Each run gets a new flag; setting a shared one back to false would let an older task carry
    // on.
    auto stop = std::make_shared<std::atomic_bool>(false);
    m_stopRunning = stop;
    QPointer<RecentContentSearch> guard(this);
    const quint64 generation = m_generation;
    // The task gets copies only: the page may be gone before it ends.
    QThreadPool::globalInstance()->start([guard, generation, stop, urls = m_urls, query = m_query, reader = m_reader] {
        QSet<QUrl> matches = searchContents(urls, query, reader, *stop);
        // Queued to the application object, so the guard is read on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, generation, matches = std::move(matches)] {
                // A task started at generation 3 reports nothing once another request has raised
                // the number to 4.
                if (guard && guard->m_generation == generation)
                    emit guard->finished(matches);
            },
            Qt::QueuedConnection);
    });
}
