#include "NavigatorContentSearch.h"

#include "MirelNotesCore/Notes/NoteTextMatcher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

NavigatorContentSearch::NavigatorContentSearch(Report report, QObject* parent)
    : QObject(parent)
    , m_report(std::move(report))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(std::chrono::milliseconds(250));
    connect(&m_timer, &QTimer::timeout, this, &NavigatorContentSearch::start);
}

NavigatorContentSearch::~NavigatorContentSearch()
{
    cancel();
}

void NavigatorContentSearch::schedule(const QString& query, const QList<QUrl>& urls)
{
    m_query = query;
    m_urls = urls;
    ++*m_generation;
    m_timer.start();
}

void NavigatorContentSearch::cancel()
{
    m_timer.stop();
    ++*m_generation;
}

QSet<QUrl> NavigatorContentSearch::search(const QString& query, const QList<QUrl>& urls,
                                          const std::function<bool()>& stillWanted)
{
    const NoteTextMatcher matcher(query);
    QSet<QUrl> matches;
    for (const QUrl& url : urls) {
        if (!stillWanted())
            break;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).suffix().toLower() != QLatin1String("md"))
            continue;
        if (matcher.matchesFile(path))
            matches.insert(url);
    }
    return matches;
}

void NavigatorContentSearch::start()
{
    const quint64 generation = *m_generation;
    const std::shared_ptr<std::atomic<quint64>> current = m_generation;
    const QPointer<NavigatorContentSearch> self(this);
    QThreadPool::globalInstance()->start([self, current, generation, query = m_query, urls = m_urls] {
        const auto stillWanted = [&current, generation] { return current->load() == generation; };
        QSet<QUrl> matches = search(query, urls, stillWanted);
        if (!stillWanted())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, current, generation, matches = std::move(matches)]() mutable {
                if (self && current->load() == generation && self->m_report)
                    self->m_report(std::move(matches));
            },
            Qt::QueuedConnection);
    });
}
