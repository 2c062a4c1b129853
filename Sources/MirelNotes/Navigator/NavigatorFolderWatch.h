#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class AppPreferences;
class FolderWatcher;

// The watcher over the active workspaces' root folders: kept while the roots
// stay the same, restarted when they change, stopped when the navigator hides
// or is disposed of. Its reports are de-duplicated and handed on. A root that
// cannot be watched is told once, not at every show, until it can be watched
// again.
class NavigatorFolderWatch : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(const QStringList& changedPaths)>;

    NavigatorFolderWatch(AppPreferences& prefs, Handler handler, QObject* parent = nullptr);
    ~NavigatorFolderWatch() override;

    // The root of each active workspace that has one, in order, each once.
    static QStringList roots(const AppPreferences& prefs);
    // The first occurrence of each path, in order.
    static QStringList withoutRepeats(const QStringList& paths);
    // "parent/name" per path, just "name" when the parent has no name.
    static QString describe(const QStringList& paths);

    void start();
    // Stops and drops the watcher; the next start() builds a new one.
    void stop();
    FolderWatcher* watcher() const { return m_watcher.get(); }

private:
    void report(const QStringList& changedPaths);
    void tellUnwatchable();

    AppPreferences& m_prefs;
    Handler m_handler;
    std::unique_ptr<FolderWatcher> m_watcher;
    QStringList m_toldUnwatchable;
};
