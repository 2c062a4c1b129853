/*
 * Leaves dragging to a ChromeDragTracker, created with this widget and two notification names.
 */
#include "ToolbarDragArea.h"

#include "ChromeDragTracker.h"

#include "MirelNotes/Ui/Notifications.h"

ToolbarDragArea::ToolbarDragArea(QWidget* parent)
    : QWidget(parent)
    , m_tracker(new ChromeDragTracker(*this, Notifications::toolbarDragging, Notifications::toolbarDragEnded))
{
}
