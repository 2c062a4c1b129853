#include "ModifierKeyObserver.h"

#include <QCoreApplication>
#include <QKeyEvent>

ModifierKeyObserver::ModifierKeyObserver(QObject* parent)
    : QObject(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ModifierKeyObserver::~ModifierKeyObserver()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

// One key event reaches the filter once per widget it propagates to; the
// state it reports is the same each time.
bool ModifierKeyObserver::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The press or release of Alt itself may report the modifiers from
    // before the key changed: the key says what happened.
    if (key->key() == Qt::Key_Alt)
        setOptionHeld(event->type() == QEvent::KeyPress);
    else
        setOptionHeld(key->modifiers().testFlag(Qt::AltModifier));
    return false;
}

void ModifierKeyObserver::setOptionHeld(bool held)
{
    if (held == m_optionHeld)
        return;
    m_optionHeld = held;
    emit optionHeldChanged(held);
}
