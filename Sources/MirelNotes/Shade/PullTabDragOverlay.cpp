/*
 * Turns mouse events into calls on a DragGesture and runs the outputs it hands back. A press or a
 * move goes straight to apply(), while a release or a lost gesture goes through finish(), which
 * first removes the ghost and reports the end of the drag. post() then maps an output to a
 * notification, an operation on the ghost window or one of the callbacks. Callbacks and observers
 * may destroy the overlay, so a QPointer to itself is checked between these steps.
 */
#include "PullTabDragOverlay.h"

#include "PullTabMenu.h"
#include "TearOffGhost.h"

#include "MirelNotes/Platform/PlatformSession.h"
#include "MirelNotes/Platform/WindowSystem.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"
#include "MirelNotes/Ui/Notifications.h"

#include <QMouseEvent>

namespace {

const QColor ghostYellow(255, 204, 0);

} // namespace

// The gesture is set up from m_actions, since the parameter has been moved from by then; m_actions
// must therefore stay declared before m_gesture. The gesture learns only whether a tear-off action
// exists, and hands back an output when it is due.
PullTabDragOverlay::PullTabDragOverlay(PullTabDragActions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_gesture(m_actions.canShrink, bool(m_actions.onTearOffAtX))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
}

PullTabDragOverlay::~PullTabDragOverlay()
{
    // Done here because m_gesture and m_ghost are still alive; a ghost on screen would otherwise
    // be left behind, as the QPointer does not own it.
    lose();
}

void PullTabDragOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::RightButton) {
        // While a left drag runs, a right press is swallowed: a popup would take the pointer away
        // and end the drag.
        if (!m_gesture.isActive())
            PullTabMenu::popUp(m_actions.quit, event->globalPosition().toPoint(),
                               m_actions.isDarkTheme && m_actions.isDarkTheme(), PullTabMenu::dragViewTitle);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // The outputs of the press run before the signal. If one of them destroyed the overlay, there
    // is no object left to emit from.
    if (!apply(m_gesture.press(event->globalPosition(), event->position().x())))
        return;
    emit dragStateChanged(true);
}

void PullTabDragOverlay::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like any other; a second
    // right press does not open the menu again.
    event->accept();
    if (event->button() == Qt::LeftButton)
        mousePressEvent(event);
}

void PullTabDragOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_gesture.isActive())
        return;
    event->accept();
    // The release went somewhere else (a popup or another client took the pointer).
    if (!(event->buttons() & Qt::LeftButton)) {
        lose();
        return;
    }
    apply(m_gesture.move(event->globalPosition()));
}

void PullTabDragOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && m_gesture.isActive())
        finish(m_gesture.release(event->globalPosition()));
}

bool PullTabDragOverlay::event(QEvent* event)
{
    if (event->type() == QEvent::Hide || event->type() == QEvent::UngrabMouse)
        lose();
    return QWidget::event(event);
}

// Ends a gesture that will get no release, with the outputs cancel() gives for that case. It does
// nothing when no gesture is active, so callers need not check first.
void PullTabDragOverlay::lose()
{
    if (m_gesture.isActive())
        finish(m_gesture.cancel());
}

void PullTabDragOverlay::finish(const std::vector<DragOutput>& outputs)
{
    // The gesture is over before anything runs: an action may rebuild the tab
    // and so destroy this overlay.
    closeGhost();
    const QPointer<PullTabDragOverlay> alive(this);
    emit dragStateChanged(false);
    // A slot of the signal may have deleted the overlay; the outputs are then dropped, because
    // post() would use its members.
    if (alive)
        apply(outputs);
}

bool PullTabDragOverlay::apply(const std::vector<DragOutput>& outputs)
{
    const QPointer<PullTabDragOverlay> alive(this);
    for (const DragOutput& output : outputs) {
        // Checked before each output, so those left after the overlay's death are skipped. An
        // empty list returns true, and a press without outputs still reports its drag.
        if (!alive)
            return false;
        post(output);
    }
    return bool(alive);
}

void PullTabDragOverlay::post(const DragOutput& output)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    switch (output.kind) {
    case DragOutput::Kind::resizeStep:
        center.post(Notifications::shadeResizeDragging, {{NotificationUserInfo::deltaY, output.delta}});
        break;
    case DragOutput::Kind::horizontalStep:
        center.post(Notifications::pullTabHorizDragging, {{NotificationUserInfo::deltaX, output.delta}});
        break;
    case DragOutput::Kind::showGhost:
        showGhost(output.x, output.point);
        break;
    case DragOutput::Kind::moveGhost:
        if (m_ghost)
            m_ghost->moveCentredOn(output.point);
        break;
    case DragOutput::Kind::tearOff: {
        // Copied: the action may destroy this overlay and its actions with it.
        const auto tearOff = m_actions.onTearOffAtX;
        if (tearOff)
            tearOff(output.x, output.point);
        break;
    }
    case DragOutput::Kind::resizeEnded:
        center.post(Notifications::shadeResizeEnded, QVariantMap());
        break;
    case DragOutput::Kind::horizontalEnded:
        center.post(Notifications::pullTabHorizDragEnded);
        break;
    case DragOutput::Kind::tap: {
        // Copied for the same reason as the tear-off action: the call may destroy the overlay
        // while the function is still running.
        const auto tapAtX = m_actions.onTapAtX;
        const auto tap = m_actions.onTap;
        if (tapAtX)
            tapAtX(output.x);
        else if (tap)
            tap();
        break;
    }
    }
}

void PullTabDragOverlay::showGhost(double pressX, QPointF global)
{
    closeGhost();
    const QColor color = m_actions.tearOffColorForX ? m_actions.tearOffColorForX(pressX) : ghostYellow;
    const bool compositor = WindowSystem(PlatformSession::kind()).hasCompositor();
    // An invalid colour from the callback falls back to yellow, just as a missing callback does.
    // The ghost gets no parent here, so closeGhost() has to delete it.
    m_ghost = new TearOffGhost(color.isValid() ? color : ghostYellow, compositor);
    m_ghost->moveCentredOn(global);
    m_ghost->show();
    m_ghost->raise();
}

// May be called at any time: deleting null does nothing, and the QPointer becomes null by itself
// once the ghost is gone.
void PullTabDragOverlay::closeGhost()
{
    delete m_ghost;
}
