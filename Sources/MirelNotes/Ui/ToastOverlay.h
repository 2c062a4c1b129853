#pragma once

#include <QWidget>

class AppState;
class QParallelAnimationGroup;
class ToastView;

// The toast's layer over a window's content (the shade's content area, whatever
// it shows: the editor, a plug-in page, a board): shows AppState's toast in the
// bottom-right corner of an area (the parent, or a widget inside it), moving
// in from the area's bottom edge and fading in over 0.25 s (ease in and out),
// and out the same way when AppState hides it. It follows the area's place and
// size and stays above the parent's other children, those added later
// included, so that nothing the parent holds covers it. A toast already
// showing when the layer is made comes in at once. The layer leaves room
// around the capsule for its shadow.
class ToastOverlay : public QWidget {
    Q_OBJECT

public:
    explicit ToastOverlay(AppState& state, QWidget* parent = nullptr, QWidget* area = nullptr);

    ToastView* toastView() const { return m_toast; }
    bool isAnimating() const;
    void setAnimationDuration(int milliseconds);
    // Puts the toast 16 px from the area's bottom and right edges (or below
    // the bottom edge while hidden).
    void place();

    static constexpr int edgeInset = 16;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stateChanged();
    void animate(bool in);
    // The area in the parent's coordinates.
    QRect areaRect() const;
    QPoint restingPosition() const;
    QPoint outsidePosition() const;

    AppState& m_state;
    QWidget* m_area;
    ToastView* m_toast;
    QParallelAnimationGroup* m_animation;
    bool m_showing = false;
};
