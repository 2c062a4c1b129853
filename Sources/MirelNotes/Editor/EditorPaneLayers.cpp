#include "EditorPaneLayers.h"

#include <QEvent>

EditorPaneLayers::EditorPaneLayers(QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(0, 0);
}

void EditorPaneLayers::setBase(QWidget* base)
{
    m_base = base;
    if (m_base) {
        m_base->setParent(this);
        m_base->show();
        m_base->lower();
    }
    arrange();
}

void EditorPaneLayers::setFindBar(QWidget* findBar)
{
    m_findBar = findBar;
    if (m_findBar) {
        m_findBar->setParent(this);
        m_findBar->installEventFilter(this);
        m_findBar->show();
    }
    arrange();
}

void EditorPaneLayers::arrange()
{
    if (m_base)
        m_base->setGeometry(rect());
    if (m_findBar) {
        m_findBar->adjustSize();
        m_findBar->move(width() - findBarRightInset - m_findBar->width(), findBarTopInset);
        m_findBar->raise();
    }
}

void EditorPaneLayers::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// A bar that grows (its replace row) keeps its right edge.
bool EditorPaneLayers::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && watched == m_findBar)
        QMetaObject::invokeMethod(this, &EditorPaneLayers::arrange, Qt::QueuedConnection);
    if (event->type() == QEvent::Resize && watched == m_findBar && m_findBar)
        m_findBar->move(width() - findBarRightInset - m_findBar->width(), findBarTopInset);
    return QWidget::eventFilter(watched, event);
}
