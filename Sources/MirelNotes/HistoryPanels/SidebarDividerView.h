#pragma once

#include <QWidget>

#include <functional>

// The thin strip on a sidebar's left edge that resizes it: a drag reports
// each new width (the start width less the distance moved to the right,
// clamped to 200 ... 600) and commits once when the button is released, or
// when the drag is cut off. The left-right resize cursor shows while the
// pointer is over the strip in the active window. It draws a faint white band
// in every theme.
class SidebarDividerView : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripWidth = 5;

    SidebarDividerView(std::function<void(double width)> onDrag, std::function<void()> onCommit,
                       QWidget* parent = nullptr);

    // The sidebar's width now; the next drag starts from it.
    void setCurrentWidth(double width) { m_startWidth = width; }
    double currentWidth() const { return m_startWidth; }
    bool showsResizeCursor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void endDrag();
    void updateCursor();

    std::function<void(double)> m_onDrag;
    std::function<void()> m_onCommit;
    double m_startWidth = 300;
    double m_panStartWidth = 0;
    double m_panStartX = 0;
    bool m_dragging = false;
    bool m_pointerInside = false;
};
