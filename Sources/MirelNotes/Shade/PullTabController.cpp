#include "PullTabController.h"

#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"

#include "MirelNotes/Platform/WindowSystem.h"
#include "MirelNotesCore/Platform/AppLogger.h"
#include "MirelNotesCore/Settings/AppPreferences.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>

#include <chrono>
#include <utility>

namespace {

// Often enough that the tab has grown by the time a hand that reached it clicks.
constexpr std::chrono::milliseconds pointerWatchInterval(50);

void postToggle()
{
    NotificationCenter::defaultCenter().post(Notifications::shadeWindowShouldToggle);
}

} // namespace

PullTabController::PullTabController(AppPreferences& prefs, ShadeViewFactories::PullTabFactory factory,
                                     WindowSystem& windowSystem, bool compositor, std::function<void()> quit,
                                     QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_factory(std::move(factory))
    , m_quit(std::move(quit))
    , m_compositor(compositor)
{
    m_window.setWindowTitle(QStringLiteral("Mirel Notes Pull Tab"));
    if (compositor)
        m_window.setAttribute(Qt::WA_TranslucentBackground);
    windowSystem.manage(m_window, WindowSystem::Role::pullTab);
    m_pointerWatch.setInterval(pointerWatchInterval);
    connect(&m_pointerWatch, &QTimer::timeout, this, &PullTabController::followPointer);
}

QSize PullTabController::size() const
{
    const PullTabSize tab = ShadeGeometry::pullTabSize(
        {m_prefs.awningPullTab(), m_prefs.awningStyle(), m_prefs.awningTabWidth(), m_prefs.tabGroupVisibleCount()});
    if (tab.clamped) {
        AppLogger::log(QStringLiteral("Pull tab settings out of range (tab width %1, %2 visible groups): clamped to %3 x %4")
                           .arg(m_prefs.awningTabWidth())
                           .arg(m_prefs.tabGroupVisibleCount())
                           .arg(tab.size.width())
                           .arg(tab.size.height()),
                       QStringLiteral("shade"), LogEntry::Level::warning);
    }
    return tab.size.toSize().expandedTo(QSize(1, 1));
}

PullTabArguments PullTabController::arguments(QSize size)
{
    const PaletteColor accent = m_prefs.accentColor();
    PullTabArguments result;
    result.size = size;
    result.awning = m_prefs.awningPullTab();
    result.accent = QColor::fromRgbF(float(accent.r), float(accent.g), float(accent.b), 1);
    result.onTap = postToggle;
    result.prefs = &m_prefs;
    result.setOutline = [this](const QRegion& outline) { setOutline(outline); };
    result.onDragStateChanged = [this](bool active) { setGestureActive(active); };
    result.quit = m_quit;
    return result;
}

std::unique_ptr<QWidget> PullTabController::makeTabHostingView(QSize size)
{
    std::unique_ptr<QWidget> view = m_factory(arguments(size));
    if (view)
        view->setGeometry(QRect(QPoint(0, 0), size));
    return view;
}

void PullTabController::rebuild()
{
    const QSize tabSize = size();
    m_size = tabSize;
    // A click on the view itself may ask for the rebuild (switching groups
    // from the awning): it goes once its event is done, and hides now, which
    // ends any gesture on it.
    if (m_view) {
        m_view->hide();
        m_view->deleteLater();
        m_view = nullptr;
    }
    m_toldEntered.clear();
    m_outline = QRegion();
    applyMask();
    std::unique_ptr<QWidget> view = makeTabHostingView(tabSize);
    m_view = view.release();
    if (m_view) {
        m_view->setParent(&m_window);
        m_view->setGeometry(QRect(QPoint(0, 0), tabSize));
        m_view->show();
    }
    if (m_frame)
        place(QRect(m_frame->topLeft(), tabSize));
}

void PullTabController::place(const QRect& frame)
{
    m_frame = frame;
    m_window.setGeometry(frame);
    if (m_view)
        m_view->setGeometry(QRect(QPoint(0, 0), frame.size()));
}

void PullTabController::show()
{
    m_concealed = false;
    applyMask();
    m_window.show();
    m_window.raise();
    if (!m_compositor)
        m_pointerWatch.start();
}

void PullTabController::hide()
{
    m_pointerWatch.stop();
    tellExit();
    if (!m_gestureActive) {
        m_window.hide();
        return;
    }
    m_concealed = true;
    applyMask();
    m_window.lower();
}

void PullTabController::setGestureActive(bool active)
{
    m_gestureActive = active;
    if (active || !m_concealed)
        return;
    m_window.hide();
    m_concealed = false;
    applyMask();
}

void PullTabController::setOutline(const QRegion& outline)
{
    m_outline = outline;
    applyMask();
}

void PullTabController::applyMask()
{
    // A shape outside the window leaves no pixel to show or to take the pointer.
    if (m_concealed)
        m_window.setMask(QRegion(-1, -1, 1, 1));
    else if (!m_compositor && !m_outline.isEmpty())
        m_window.setMask(m_outline);
    else
        m_window.clearMask();
}

void PullTabController::followPointer()
{
    if (!m_view || m_concealed || !m_window.isVisible())
        return;
    if (m_view->underMouse()) {
        // The shape took the pointer: the window's own crossings follow it now.
        m_toldEntered.clear();
        return;
    }
    const QPoint local = m_window.mapFromGlobal(QCursor::pos());
    const bool inFrame = m_window.rect().contains(local);
    // Told once per stay: each entry repaints the tab and shapes its window anew.
    if (inFrame && !m_outline.contains(local) && m_toldEntered.isEmpty())
        tellEntry(local);
    else if (!inFrame)
        tellExit();
}

// To the view and each of its children under the point, outermost first, as
// the window's own crossing would reach them: an awning tells its tabs apart
// by the child.
void PullTabController::tellEntry(QPoint local)
{
    QList<QPointer<QWidget>> chain;
    for (QWidget* each = m_view->childAt(m_view->mapFrom(&m_window, local)); each && each != m_view;
         each = each->parentWidget())
        chain.prepend(each);
    chain.prepend(m_view.data());
    for (const QPointer<QWidget>& widget : chain) {
        if (!widget)
            continue;
        const QPointF at = widget->mapFrom(&m_window, QPointF(local));
        QEnterEvent entered(at, at, QCursor::pos());
        QCoreApplication::sendEvent(widget, &entered);
    }
    m_toldEntered = chain;
}

void PullTabController::tellExit()
{
    const QList<QPointer<QWidget>> chain = std::exchange(m_toldEntered, {});
    for (auto widget = chain.crbegin(); widget != chain.crend(); ++widget) {
        if (!*widget)
            continue;
        QEvent left(QEvent::Leave);
        QCoreApplication::sendEvent(*widget, &left);
    }
}
