#pragma once

#include "DragGesture.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "TearOffGhost.h"

// What a pull tab or the awning row does with its gestures. With `onTearOff`
// a downward drag shows a ghost note and tears off on release instead of
// resizing the shade.
struct PullTabDragActions {
    bool canShrink = false;
    std::function<void()> onTap;
    // A click with the press's x in the view; takes precedence over `onTap`.
    std::function<void(double x)> onTapAtX;
    // The ghost's colour for a press at x; yellow when absent.
    std::function<QColor(double x)> tearOffColorForX;
    std::function<void(double x, QPointF releasePoint)> onTearOffAtX;
    std::function<void()> quit; // the menu's Quit
    // Whether the theme is dark now, for the menu; light when absent.
    std::function<bool()> isDarkTheme;
};

// The transparent layer over a pull tab that tells clicks from drags and
// posts the shade's drag notifications. Qt's implicit grab keeps the moves
// and the release coming to it while the button is down. A gesture that is
// lost (the overlay hides, dies, or the release never comes) ends as if
// released, but posts only the ended notification of a resize or a sideways
// drag: never a tap or a tear-off.
class PullTabDragOverlay : public QWidget {
    Q_OBJECT

public:
    explicit PullTabDragOverlay(PullTabDragActions actions, QWidget* parent = nullptr);
    ~PullTabDragOverlay() override;

    bool isDragging() const { return m_gesture.isActive(); }
    TearOffGhost* ghost() const { return m_ghost; }

signals:
    // True on the press, false when the gesture ended in any way.
    void dragStateChanged(bool active);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void lose();
    void finish(const std::vector<DragOutput>& outputs);
    // Runs the outputs in order; false when the overlay died on the way.
    bool apply(const std::vector<DragOutput>& outputs);
    void post(const DragOutput& output);
    void showGhost(double pressX, QPointF global);
    void closeGhost();

    PullTabDragActions m_actions;
    DragGesture m_gesture;
    QPointer<TearOffGhost> m_ghost;
};
