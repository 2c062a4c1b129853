#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class NavigatorFolderWatch;
class NavigatorViewState;
class QKeyEvent;
class QWidget;

// What the navigator does when it is shown, hidden or disposed of: the list
// reloads and the watcher starts on show; on hide and on disposal pending
// loads and scans stop and the watcher goes. From show to hide one
// application event filter sees the key events aimed at the navigator's
// window, ahead of the application's own monitors: releasing an arrow key
// loads the selected note at once.
class NavigatorLifecycle : public QObject {
    Q_OBJECT

public:
    NavigatorLifecycle(NavigatorViewState& state, NavigatorFolderWatch& watch, QWidget& window,
                       QObject* parent = nullptr);
    ~NavigatorLifecycle() override;

    void show();
    void hide();
    // The window is about to be disposed of.
    void dispose();

    void setupKeyMonitor();
    void teardownKeyMonitor();
    bool hasKeyMonitor() const { return m_keyMonitorInstalled; }
    // Sees each key press aimed at the navigator's window; true swallows it.
    void setKeyDownHandler(std::function<bool(const QKeyEvent&)> handler) { m_keyDown = std::move(handler); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopWork();
    bool isOurs(QObject* target) const;
    bool isOurWindow(QObject* target) const;

    NavigatorViewState& m_state;
    NavigatorFolderWatch& m_watch;
    QPointer<QWidget> m_window;
    bool m_keyMonitorInstalled = false;
    std::function<bool(const QKeyEvent&)> m_keyDown;
};
