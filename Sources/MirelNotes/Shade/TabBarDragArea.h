#pragma once

#include <QWidget>

class ChromeDragTracker;

// The empty stretch of the tab bar after its tabs: dragging it moves the shade
// like the toolbar does. It asks for no size; the tab bar gives it what is left.
class TabBarDragArea : public QWidget {
    Q_OBJECT

public:
    explicit TabBarDragArea(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {}; }
    ChromeDragTracker& tracker() const { return *m_tracker; }

private:
    ChromeDragTracker* m_tracker;
};
