#pragma once

#include <QWidget>

class ChromeDragTracker;

// The empty stretch behind the toolbar row: dragging it moves the shade along
// the top of the screen.
class ToolbarDragArea : public QWidget {
    Q_OBJECT

public:
    explicit ToolbarDragArea(QWidget* parent = nullptr);

    ChromeDragTracker& tracker() const { return *m_tracker; }

private:
    ChromeDragTracker* m_tracker;
};
