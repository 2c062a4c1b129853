#include "ChromeDragTracker.h"

#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/NotificationUserInfo.h"

#include <QMouseEvent>
#include <QWidget>

ChromeDragTracker::ChromeDragTracker(QWidget& view, QString stepName, QString endName)
    : QObject(&view)
    , m_stepName(std::move(stepName))
    , m_endName(std::move(endName))
{
    view.installEventFilter(this);
}

ChromeDragTracker::~ChromeDragTracker()
{
    end();
}

bool ChromeDragTracker::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        press(*static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        if (!isTracking())
            return false;
        move(*static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        if (!isTracking() || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        end();
        return true;
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
    case QEvent::UngrabMouse:
        end();
        return false;
    default:
        return false;
    }
}

void ChromeDragTracker::press(const QMouseEvent& event)
{
    // A second press without a release means the first gesture was lost.
    end();
    m_startX = event.globalPosition().x();
}

void ChromeDragTracker::move(const QMouseEvent& event)
{
    const double deltaX = event.globalPosition().x() - *m_startX;
    NotificationCenter::defaultCenter().post(m_stepName, {{NotificationUserInfo::deltaX, deltaX}});
}

void ChromeDragTracker::end()
{
    if (!m_startX)
        return;
    m_startX.reset();
    NotificationCenter::defaultCenter().post(m_endName);
}
