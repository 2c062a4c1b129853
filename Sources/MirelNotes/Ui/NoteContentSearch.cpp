#include "NoteContentSearch.h"

#include "MirelNotesCore/Notes/NoteTextMatcher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

NoteContentSearch::NoteContentSearch(NoteTest test, QObject* parent)
    : QObject(parent)
    , m_test(std::move(test))
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(defaultDelay);
    connect(&m_delay, &QTimer::timeout, this, &NoteContentSearch::start);
}

NoteContentSearch::~NoteContentSearch()
{
    cancel();
}

void NoteContentSearch::request(QList<QUrl> urls, const QString& query)
{
    cancel();
    m_urls = std::move(urls);
    m_query = query;
    m_pending = true;
    m_delay.start();
}

void NoteContentSearch::cancel()
{
    m_delay.stop();
    m_pending = false;
    ++*m_generation;
}

void NoteContentSearch::hurry()
{
    if (!m_delay.isActive())
        return;
    m_delay.stop();
    start();
}

void NoteContentSearch::finish(const QSet<QUrl>& matches)
{
    m_pending = false;
    emit finished(matches);
}

void NoteContentSearch::follow(const QString& query, bool inContent, const QList<RecentItem>& items)
{
    if (!inContent) {
        cancel();
        emit finished({});
        return;
    }
    if (query.isEmpty())
        return;
    QList<QUrl> urls;
    urls.reserve(items.size());
    for (const RecentItem& item : items)
        urls.append(item.url);
    request(std::move(urls), query);
}

bool NoteContentSearch::markdownFileHolds(const NoteTextMatcher& matcher, const QString& path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("md") && matcher.matchesFile(path);
}

QSet<QUrl> NoteContentSearch::search(const QString& query, const QList<QUrl>& urls, const NoteTest& test,
                                     const std::function<bool()>& stillWanted)
{
    const NoteTextMatcher matcher(query);
    QSet<QUrl> matches;
    for (const QUrl& url : urls) {
        if (!stillWanted())
            break;
        if (test(matcher, url.toLocalFile()))
            matches.insert(url);
    }
    return matches;
}

void NoteContentSearch::start()
{
    const quint64 generation = *m_generation;
    const std::shared_ptr<std::atomic<quint64>> current = m_generation;
    const QPointer<NoteContentSearch> self(this);
    // The task gets copies only: the list may be gone before it ends.
    QThreadPool::globalInstance()->start([self, current, generation, query = m_query, urls = m_urls, test = m_test] {
        const auto stillWanted = [&current, generation] { return current->load() == generation; };
        QSet<QUrl> matches = search(query, urls, test, stillWanted);
        if (!stillWanted())
            return;
        // Queued to the application object, so the guard is read on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, current, generation, matches = std::move(matches)] {
                if (self && current->load() == generation)
                    self->finish(matches);
            },
            Qt::QueuedConnection);
    });
}
