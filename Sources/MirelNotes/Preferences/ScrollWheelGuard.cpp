#include "ScrollWheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

QAbstractScrollArea* enclosingScrollArea(QWidget& widget)
{
    for (QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(ancestor))
            return area;
    }
    return nullptr;
}

} // namespace

ScrollWheelGuard::ScrollWheelGuard(QWidget& scope)
    : QObject(&scope)
    , m_scope(scope)
{
    qApp->installEventFilter(this);
}

bool ScrollWheelGuard::takesValueFromWheel(const QWidget& widget)
{
    if (qobject_cast<const QAbstractSlider*>(&widget))
        return !qobject_cast<const QScrollBar*>(&widget);
    return qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget);
}

bool ScrollWheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel && event->type() != QEvent::Polish)
        return false;
    QWidget* control = guardedControl(watched);
    if (!control)
        return false;
    if (event->type() == QEvent::Polish) {
        // A wheel over a control with wheel focus would focus it first, and
        // then it would take the wheel: only a click or Tab chooses it.
        if (control->focusPolicy() & Qt::WheelFocus)
            control->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (control->hasFocus())
        return false;
    scrollAround(*control, *static_cast<QWheelEvent*>(event));
    return true;
}

QWidget* ScrollWheelGuard::guardedControl(QObject* watched) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !takesValueFromWheel(*widget) || !m_scope.isAncestorOf(widget))
        return nullptr;
    return widget;
}

void ScrollWheelGuard::scrollAround(QWidget& control, const QWheelEvent& wheel)
{
    QAbstractScrollArea* area = enclosingScrollArea(control);
    if (!area)
        return;
    QWidget* viewport = area->viewport();
    QWheelEvent forwarded(viewport->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(), wheel.pixelDelta(),
                          wheel.angleDelta(), wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                          wheel.source(), wheel.pointingDevice());
    QCoreApplication::sendEvent(viewport, &forwarded);
}
