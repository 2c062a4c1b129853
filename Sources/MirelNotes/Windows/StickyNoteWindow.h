#pragma once

#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

// A sticky note's frameless top-level window. It moves when dragged by its
// title bar or Ctrl-dragged anywhere (the editor included: the press never
// reaches it) and resizes from a thin border. Moves and resizes go to the
// window manager (startSystemMove/startSystemResize) and are done here by
// hand when it refuses (no window manager, or one without the protocol).
class StickyNoteWindow : public QWidget {
    Q_OBJECT

public:
    // The border that resizes the window, inside its frame.
    static constexpr int resizeBorder = 3;
    // How long the size must rest before a resize counts as ended.
    static constexpr int resizeSettleMs = 250;

    explicit StickyNoteWindow(bool translucent);
    ~StickyNoteWindow() override;

    void setContent(QWidget* content);

    // A move the user starts from a press at `globalPress`.
    void beginMove(QPoint globalPress);
    bool isHandDragging() const { return m_handDrag.has_value(); }
    // Forgets a resize that has not settled yet (a frame animation's).
    void cancelPendingResizeEnd() { m_resizeSettle.stop(); }

    // Ctrl+Up that no focused widget took.
    std::function<void()> onCmdUpArrow;
    // Asked before the window closes; false keeps it open.
    std::function<bool()> mayClose;

signals:
    // The frame's origin changed while the window shows.
    void moved();
    // A resize while the window shows has settled.
    void resizeEnded();
    // The window is closing; emitted once.
    void closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct HandDrag {
        QPoint anchor;      // the press, relative to the frame's origin
        Qt::Edges edges;    // none: a move
        QRect startFrame;
        QPoint startPress;
    };

    bool ownsEvent(QObject* watched) const;
    bool filterMouse(QObject* watched, QMouseEvent& event);
    void filterKey(const QKeyEvent& event);
    Qt::Edges edgesAt(QPoint local) const;
    void beginResize(Qt::Edges edges, QPoint globalPress);
    void dragTo(QPoint global);
    void setOpenHand(bool on);

    std::optional<HandDrag> m_handDrag;
    bool m_pushedCursor = false;
    bool m_closed = false;
    QTimer m_resizeSettle;
};
