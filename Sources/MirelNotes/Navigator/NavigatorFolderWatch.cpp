#include "NavigatorFolderWatch.h"

#include "MirelNotesCore/Navigator/FolderWatcher.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QDir>
#include <QFileInfo>

namespace {

void navigatorWatchLog(const QString& message)
{
    AppLogger::log(message, QStringLiteral("fileIO"), LogEntry::Level::info);
}

} // namespace

NavigatorFolderWatch::NavigatorFolderWatch(AppPreferences& prefs, Handler handler, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_handler(std::move(handler))
{
}

NavigatorFolderWatch::~NavigatorFolderWatch() = default;

QStringList NavigatorFolderWatch::roots(const AppPreferences& prefs)
{
    QStringList roots;
    const QList<WorkspaceConfig> workspaces = prefs.workspaces();
    for (qsizetype i = 0; i < workspaces.size(); ++i) {
        if (!workspaces.at(i).isActive)
            continue;
        const std::optional<QString> root = prefs.rootPath(i);
        if (root && !roots.contains(*root))
            roots.append(*root);
    }
    return roots;
}

QStringList NavigatorFolderWatch::withoutRepeats(const QStringList& paths)
{
    QStringList unique;
    for (const QString& path : paths) {
        if (!unique.contains(path))
            unique.append(path);
    }
    return unique;
}

QString NavigatorFolderWatch::describe(const QStringList& paths)
{
    QStringList entries;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString parent = QFileInfo(info.path()).fileName();
        entries.append(parent.isEmpty() ? info.fileName() : parent + u'/' + info.fileName());
    }
    return entries.join(QStringLiteral(", "));
}

void NavigatorFolderWatch::start()
{
    const QStringList wanted = roots(m_prefs);
    if (m_watcher && m_watcher->paths() == wanted)
        return;
    if (m_watcher) {
        navigatorWatchLog(QStringLiteral("FolderWatcher: stopping (restart)"));
        m_watcher->stop();
        m_watcher.reset();
    }
    if (wanted.isEmpty())
        return;
    QStringList names;
    for (const QString& root : wanted)
        names.append(QFileInfo(root).fileName());
    navigatorWatchLog(QStringLiteral("FolderWatcher: starting — %1 path(s): %2")
                          .arg(wanted.size())
                          .arg(names.join(QStringLiteral(", "))));
    m_watcher = std::make_unique<FolderWatcher>(wanted, [this](const QStringList& changed) { report(changed); });
    m_watcher->start();
    tellUnwatchable();
}

void NavigatorFolderWatch::tellUnwatchable()
{
    const QStringList& unwatchable = m_watcher->unwatchable();
    for (const QString& root : unwatchable) {
        if (!m_toldUnwatchable.contains(root))
            AppLogger::log(QStringLiteral("FolderWatcher: cannot watch %1").arg(root), QStringLiteral("navigator"),
                           LogEntry::Level::warning);
    }
    m_toldUnwatchable = unwatchable;
}

void NavigatorFolderWatch::stop()
{
    if (!m_watcher)
        return;
    m_watcher->stop();
    m_watcher.reset();
}

void NavigatorFolderWatch::report(const QStringList& changedPaths)
{
    const QStringList unique = withoutRepeats(changedPaths);
    navigatorWatchLog(QStringLiteral("FolderWatcher: event — ") + describe(unique));
    if (m_handler)
        m_handler(unique);
}
