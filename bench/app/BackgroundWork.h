#pragma once

// Whether the work a view leaves after its first rows is over: no rescan of
// the index runs and no job runs on the global pool (where the store walks
// the vault and builds its lists), and neither did for a quiet spell. Made
// with the index, so that a rescan running when a view opens is seen. From
// start() on it looks every few milliseconds until the work is done, so that
// the last busy moment is seen even while the caller does not ask.
#include "MirelNotesCore/Database/MarkdownDB.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <chrono>

class BackgroundWork {
public:
    // Longer than the index waits after a change before it rescans, so a
    // quiet spell this long means no rescan is due.
    static constexpr std::chrono::milliseconds quietSpell = 3 * MarkdownDB::defaultRescanDelay;

    explicit BackgroundWork(MarkdownDB& db)
    {
        QObject::connect(&db, &MarkdownDB::rescanStarted, &m_context, [this] {
            ++m_rescans;
            m_rescanning = true;
        });
        QObject::connect(&db, &MarkdownDB::rescanFinished, &m_context, [this] { m_rescanning = false; });
        m_look.setInterval(5);
        QObject::connect(&m_look, &QTimer::timeout, &m_context, [this] {
            if (isDone())
                m_look.stop();
        });
    }

    void start()
    {
        m_clock.start();
        m_lastBusyMs = 0;
        m_rescans = 0;
        m_look.start();
    }
    // Looks once; the quiet spell starts over at each look that finds work.
    bool isDone()
    {
        if (m_rescanning || QThreadPool::globalInstance()->activeThreadCount() > 0)
            m_lastBusyMs = m_clock.elapsed();
        return m_clock.elapsed() - m_lastBusyMs > quietSpell.count();
    }
    // From the start to the last look that found work; 0 when none did.
    qint64 lastBusyMs() const { return m_lastBusyMs; }
    int rescans() const { return m_rescans; }

private:
    QObject m_context;
    QElapsedTimer m_clock;
    QTimer m_look;
    qint64 m_lastBusyMs = 0;
    int m_rescans = 0;
    bool m_rescanning = false;
};
