#include "NavigatorLifecycle.h"

#include "NavigatorFolderWatch.h"
#include "NavigatorViewState.h"

#include "MirelNotesCore/Navigator/NavigatorState.h"
#include "MirelNotesCore/Notes/NoteStore.h"
#include "MirelNotesCore/Platform/AppLogger.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

NavigatorLifecycle::NavigatorLifecycle(NavigatorViewState& state, NavigatorFolderWatch& watch, QWidget& window,
                                       QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_watch(watch)
    , m_window(&window)
{
}

NavigatorLifecycle::~NavigatorLifecycle()
{
    teardownKeyMonitor();
}

void NavigatorLifecycle::show()
{
    m_state.refreshItems({});
    const QUrl shown = m_state.navState().focusedPane().url();
    if (!shown.isEmpty())
        m_state.setSelectedURL(shown);
    else if (const std::optional<QUrl> selected = m_state.selectedURL())
        m_state.loadIntoFocusedPane(*selected, false);
    setupKeyMonitor();
    m_watch.start();
    // The vault is walked in the background; the list follows the new tree
    // when it lands (the state reloads on the store's new sections).
    const QPointer<NavigatorLifecycle> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->m_state.store().refresh();
        },
        Qt::QueuedConnection);
}

void NavigatorLifecycle::hide()
{
    stopWork();
    teardownKeyMonitor();
    AppLogger::log(QStringLiteral("FolderWatcher: stopping (navigator hidden)"), QStringLiteral("fileIO"),
                   LogEntry::Level::info);
    m_watch.stop();
}

// A disposed navigator leaves nothing running behind it.
void NavigatorLifecycle::dispose()
{
    teardownKeyMonitor();
    stopWork();
    m_watch.stop();
}

void NavigatorLifecycle::stopWork()
{
    m_state.cancelPreviewDebounce();
    for (const std::unique_ptr<PreviewPaneNode>& pane : m_state.navState().panes())
        pane->cancelLoad();
    m_state.store().changeScans().cancelDiffScan();
}

// Installed anew at each show, so it runs before filters installed earlier.
void NavigatorLifecycle::setupKeyMonitor()
{
    if (m_keyMonitorInstalled)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_keyMonitorInstalled = true;
}

void NavigatorLifecycle::teardownKeyMonitor()
{
    if (!m_keyMonitorInstalled)
        return;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    m_keyMonitorInstalled = false;
}

bool NavigatorLifecycle::isOurWindow(QObject* target) const
{
    return m_window && target && target == m_window->windowHandle();
}

bool NavigatorLifecycle::isOurs(QObject* target) const
{
    auto* widget = qobject_cast<QWidget*>(target);
    return widget && m_window && widget->window() == m_window;
}

// X11 sends a held key as release/press pairs marked auto-repeat: only the
// real release ends the run of repeated moves.
// Keys of every other window (the shade's editor, a sticky note) pass on
// untouched, even while the navigator stays shown beside them. A key from the
// window system reaches the window before its widgets, and the application's
// own monitors take keys there (the group switcher's Alt+Tab), so the key is
// decided at the window already; a key passed on there is asked again, with
// the same answer, as it goes on through the widgets.
bool NavigatorLifecycle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_keyDown && (isOurs(watched) || isOurWindow(watched)))
        return m_keyDown(*static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyRelease && isOurs(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down))
            m_state.flushKeyRepeatLoad();
    }
    return QObject::eventFilter(watched, event);
}
