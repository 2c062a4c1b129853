/*
 * Hands dragging to a tracker set up with the toolbar's two notifications, and itself only fills
 * the space given.
 */
#include "TabBarDragArea.h"

#include "ChromeDragTracker.h"

#include "MirelNotes/Ui/Notifications.h"

#include <QSizePolicy>

TabBarDragArea::TabBarDragArea(QWidget* parent)
    : QWidget(parent)
    , m_tracker(new ChromeDragTracker(*this, Notifications::toolbarDragging, Notifications::toolbarDragEnded))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}
