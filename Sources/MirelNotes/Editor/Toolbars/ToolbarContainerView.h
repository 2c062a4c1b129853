#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

// Carries a floating editor toolbar over the text: a child of the text edit's
// frame (not of its viewport), so it stays in place while the text scrolls
// beneath it. The left 28 pixels are its drag strip: a press there and a drag
// move the container by the grabbed point; presses elsewhere reach the
// toolbar's buttons. The pointer is the arrow over the whole container.
class ToolbarContainerView : public QWidget {
    Q_OBJECT

public:
    static constexpr int handleWidth = 28;

    // The content becomes the only child, filling the container.
    ToolbarContainerView(QWidget* content, QWidget* parent);

    QWidget* contentView() const { return m_content; }
    bool isDragging() const { return m_dragState.has_value(); }

    // The strip's mouse, in global coordinates.
    void beginDrag(const QPoint& globalPoint);
    void dragTo(const QPoint& globalPoint);
    void endDrag();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct DragState {
        QPoint origin; // the frame's origin at the press
        QPoint grab;   // the press, in the container's own coordinates
    };

    QWidget* m_content;
    QWidget* m_strip;
    std::optional<DragState> m_dragState;
};
