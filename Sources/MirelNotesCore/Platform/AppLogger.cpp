#include "AppLogger.h"

#include "LogStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <map>
#include <memory>

namespace {

// QLoggingCategory keeps only a pointer to its name, so each name lives in the
// same node as its category and both stay until the process ends.
struct CachedCategory {
    explicit CachedCategory(const QString& category)
        : name(QByteArray(AppLogger::subsystem) + '.' + category.toUtf8())
        , logging(name.constData())
    {
    }
    QByteArray name;
    QLoggingCategory logging;
};

// The cache and its lock are never destroyed: an object destroyed after main
// returns (a store released by a static, a worker at quit) may still log, and
// must not find a destroyed map or mutex.
const QLoggingCategory& loggingCategory(const QString& category)
{
    static QMutex* const mutex = new QMutex;
    static auto* const cache = new std::map<QString, std::unique_ptr<CachedCategory>>;
    QMutexLocker locker(mutex);
    auto& slot = (*cache)[category];
    if (!slot)
        slot = std::make_unique<CachedCategory>(category);
    return slot->logging;
}

void writeSystemLog(const QString& category, LogEntry::Level level, const QString& message)
{
    const QLoggingCategory& cat = loggingCategory(category);
    switch (level) {
    case LogEntry::Level::info:
    case LogEntry::Level::success:
        qCInfo(cat).noquote() << message;
        break;
    case LogEntry::Level::warning:
    case LogEntry::Level::error:
        qCWarning(cat).noquote() << message;
        break;
    case LogEntry::Level::cancelled:
        qCDebug(cat).noquote() << message;
        break;
    }
}

void appendOnGuiThread(const LogEntry& entry)
{
    LogStore& store = LogStore::shared();
    if (!QCoreApplication::instance()) {
        store.append(entry);
        return;
    }
    QMetaObject::invokeMethod(&store, [entry] { LogStore::shared().append(entry); },
                              Qt::QueuedConnection);
}

} // namespace

namespace AppLogger {

void logOnce(const QString& message, const QString& category, LogEntry::Level level,
             const std::optional<QString>& detail)
{
    // Never destroyed, as the category cache: a worker may log after main returns.
    static QMutex* const mutex = new QMutex;
    static QSet<QString>* const logged = new QSet<QString>;
    const QString key = category + u'\n' + message;
    {
        QMutexLocker locker(mutex);
        if (logged->contains(key))
            return;
        logged->insert(key);
    }
    log(message, category, level, detail);
}

void log(const QString& message, const QString& category, LogEntry::Level level,
         const std::optional<QString>& detail, std::optional<double> duration)
{
    appendOnGuiThread(LogEntry::make(message, category, level, detail, duration));
    writeSystemLog(category, level, message);
}

void startup(const QString& message)
{
    const QString line = QStringLiteral("[startup +%1ms] ").arg(msSinceLaunch()) + message;
    const QString category = QStringLiteral("startup");
    appendOnGuiThread(LogEntry::make(line, category, LogEntry::Level::info));
    writeSystemLog(category, LogEntry::Level::info, line);
}

qint64 msSinceLaunch()
{
    static const QElapsedTimer launch = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return launch.elapsed();
}

} // namespace AppLogger
