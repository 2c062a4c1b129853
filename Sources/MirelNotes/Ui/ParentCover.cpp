#include "ParentCover.h"

#include <QEvent>
#include <QWidget>

ParentCover::ParentCover(QWidget& overlay)
    : QObject(&overlay)
    , m_overlay(overlay)
{
    overlay.installEventFilter(this);
    watchParent();
}

void ParentCover::install(QWidget& overlay)
{
    new ParentCover(overlay);
}

void ParentCover::watchParent()
{
    if (m_parent)
        m_parent->removeEventFilter(this);
    m_parent = m_overlay.parentWidget();
    if (m_parent)
        m_parent->installEventFilter(this);
    cover();
}

void ParentCover::cover()
{
    if (m_parent)
        m_overlay.setGeometry(m_parent->rect());
}

bool ParentCover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_overlay && event->type() == QEvent::ParentChange)
        watchParent();
    else if (watched == m_parent && event->type() == QEvent::Resize)
        cover();
    return QObject::eventFilter(watched, event);
}
