#include "AppWideShortcut.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

AppWideShortcut::AppWideShortcut(QAction& action)
    : QObject(&action)
    , m_action(action)
{
    QCoreApplication::instance()->installEventFilter(this);
}

// The press reaches a window's widgets only when no shortcut of that window
// took it, so the shade, whose menus hold the action, never runs it twice.
// Its window sees it first, then each widget it travels up through: the first
// widget acts, and the press ends there.
bool AppWideShortcut::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || QApplication::activeModalWidget())
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!m_action.isEnabled() || QKeySequence(key->keyCombination()) != m_action.shortcut())
        return false;
    m_action.trigger();
    return true;
}
