#include "AppLogger.h"

#include "LogLine.h"
#include "LogRepeats.h"
#include "LogStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTimer>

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

// The counted lines of the whole process; never destroyed, as the category
// cache: a worker may log after main returns.
struct CountedLines {
    QMutex mutex;
    LogRepeats repeats;
};

CountedLines& countedLines()
{
    static CountedLines* const lines = new CountedLines;
    return *lines;
}

void writeCountOwed()
{
    CountedLines& lines = countedLines();
    std::optional<LogRepeats::Line> count;
    {
        QMutexLocker locker(&lines.mutex);
        count = lines.repeats.takeCount();
    }
    if (count)
        AppLogger::log(count->message, count->category, count->level);
}

// The timer runs on the GUI thread, whose loop every part of the run has;
// a worker's thread may have none.
void writeCountLater()
{
    if (!QCoreApplication::instance())
        return; // told with the next other counted line
    QMetaObject::invokeMethod(
        &LogStore::shared(),
        [] { QTimer::singleShot(AppLogger::repeatCountDelayMs, &LogStore::shared(), writeCountOwed); },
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
    const QString line = LogLine::cut(message, LogLine::maxMessageChars);
    std::optional<QString> boundedDetail;
    if (detail)
        boundedDetail = LogLine::cut(*detail, LogLine::maxDetailChars);
    appendOnGuiThread(LogEntry::make(line, category, level, boundedDetail, duration));
    writeSystemLog(category, level, line);
}

void logCounted(const QString& message, const QString& category, LogEntry::Level level)
{
    CountedLines& lines = countedLines();
    QList<LogRepeats::Line> written;
    bool firstRepeat = false;
    {
        QMutexLocker locker(&lines.mutex);
        written = lines.repeats.take({LogLine::cut(message, LogLine::maxMessageChars), category, level});
        firstRepeat = written.isEmpty() && lines.repeats.repeatsOwed() == 1;
    }
    for (const LogRepeats::Line& line : std::as_const(written))
        log(line.message, line.category, line.level);
    if (firstRepeat)
        writeCountLater();
}

void startup(const QString& message)
{
    const QString line =
        LogLine::cut(QStringLiteral("[startup +%1ms] ").arg(msSinceLaunch()) + message, LogLine::maxMessageChars);
    const QString category = QStringLiteral("startup");
    appendOnGuiThread(LogEntry::make(line, category, LogEntry::Level::info));
    writeSystemLog(category, LogEntry::Level::info, line);
}

// The call that starts the clock reads 0, even when the thread was held
// between the start and a read on a busy machine.
qint64 msSinceLaunch()
{
    bool started = false;
    static const QElapsedTimer launch = [&started] {
        QElapsedTimer timer;
        timer.start();
        started = true;
        return timer;
    }();
    return started ? 0 : launch.elapsed();
}

} // namespace AppLogger
