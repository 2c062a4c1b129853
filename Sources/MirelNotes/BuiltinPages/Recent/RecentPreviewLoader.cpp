/*
 * Each request runs the reader on a pool thread and posts its text to the GUI thread, where a
 * request number decides whether it is still wanted.
 */
#include "RecentPreviewLoader.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

RecentPreviewLoader::RecentPreviewLoader(RecentFileReader reader, QObject* parent)
    : QObject(parent)
    , m_reader(std::move(reader))
{
}

void RecentPreviewLoader::load(const QUrl& url)
{
    const quint64 generation = ++m_generation;
    QPointer<RecentPreviewLoader> guard(this);
    // The reader is copied into the task, so the read never touches this object, which may be
    // destroyed meanwhile.
    QThreadPool::globalInstance()->start([guard, generation, url, reader = m_reader] {
        QString text = reader(url.toLocalFile()).value_or(QString());
        // Queued to the application object, so the guard is read on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, generation, url, text = std::move(text)] {
                if (guard && guard->m_generation == generation)
                    emit guard->loaded(url, text);
            },
            Qt::QueuedConnection);
    });
}

void RecentPreviewLoader::cancel()
{
    // A load numbered 3 now meets 4 and is not delivered.
    ++m_generation;
}
