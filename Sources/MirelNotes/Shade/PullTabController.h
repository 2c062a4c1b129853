#pragma once

#include "ShadeGeometry.h"
#include "MirelNotes/Shade/ShadeViewFactories.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <optional>

class AppPreferences;
class WindowSystem;

// The pull tab's own top-level window under the closed shade: its size from
// the awning settings, its view from the factory, its place from the shade
// controller. With a compositor the window is translucent; without one it is
// shaped to the outline its view reports, and the controller watches the
// pointer itself so that the whole frame still takes it (`followPointer`).
class PullTabController : public QObject {
    Q_OBJECT

public:
    // `quit` is the application's way out, for the tab's menu.
    PullTabController(AppPreferences& prefs, ShadeViewFactories::PullTabFactory factory, WindowSystem& windowSystem,
                      bool compositor, std::function<void()> quit = {}, QObject* parent = nullptr);

    QWidget& window() { return m_window; }
    // The size the settings give now; an absurd setting is clamped and logged.
    QSize size() const;
    // The size of the view built last.
    QSize tabSize() const { return m_size; }
    // Replaces the view by a new one of the current size (the window keeps its place).
    void rebuild();
    QWidget* view() const { return m_view; }
    // A new view of that size for the window, framed at (0, 0).
    std::unique_ptr<QWidget> makeTabHostingView(QSize size);
    // Frames the window; does not change whether it shows.
    void place(const QRect& frame);
    // The frame last placed, also while hidden; none before the first.
    std::optional<QRect> frame() const { return m_frame; }
    void show();
    // Hides the window; during a gesture it stays mapped until the gesture ends.
    void hide();
    // The part of the window the view paints; the window's shape without a compositor.
    void setOutline(const QRegion& outline);

    // A drag that started on the tab is running. X11 ends a pointer grab when
    // its window is unmapped, and the first step of a vertical pull hides the
    // tab: while the flag is set, hiding keeps the window mapped, empty and
    // click-through, stacked low; it is hidden for real when the gesture ends.
    void setGestureActive(bool active);
    bool isGestureActive() const { return m_gestureActive; }
    // Hidden in all but name: mapped for a running gesture's sake.
    bool isConcealed() const { return m_concealed; }

private:
    PullTabArguments arguments(QSize size);
    void applyMask();
    // A shaped window takes the pointer only inside its shape, and a compact
    // tab's shape is its 6-px stub: the frame around it would let clicks
    // through to the window below. While the pointer is in the frame but off
    // the shape, the view is told it entered, so it grows, and its shape with
    // it, under the pointer; it is told the pointer left when it goes before
    // the grown shape took it.
    void followPointer();
    void tellEntry(QPoint local);
    void tellExit();

    AppPreferences& m_prefs;
    ShadeViewFactories::PullTabFactory m_factory;
    std::function<void()> m_quit;
    bool m_compositor;
    QWidget m_window;
    QPointer<QWidget> m_view;
    std::optional<QRect> m_frame;
    QSize m_size;
    QRegion m_outline;
    bool m_gestureActive = false;
    bool m_concealed = false;
    QTimer m_pointerWatch;
    // The view and its children told of an entry the window's shape did not
    // see, outermost first.
    QList<QPointer<QWidget>> m_toldEntered;
};
