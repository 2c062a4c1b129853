#pragma once

#include <QWidget>

#include <optional>

// The thin rule between the hook tab's starred list and its folder tree: 9
// pixels to grab, a 1-pixel line that widens to 3 under the pointer with the
// up-down resize cursor. A drag reports the total vertical travel since the
// press, from the first pixel on; the host turns it into the split ratio.
class SplitDivider : public QWidget {
    Q_OBJECT

public:
    static constexpr int grabHeight = 9;

    explicit SplitDivider(QWidget* parent = nullptr);

    bool isHovering() const { return m_hovering; }
    // The drawn rule, centred in the divider.
    QRect lineRect() const;

    QSize sizeHint() const override;

signals:
    void dragStarted();
    // Pixels moved down (negative: up) since the press.
    void dragMoved(double travel);
    void dragEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_hovering = false;
    std::optional<double> m_pressY; // global y of the press
    bool m_dragging = false;
};
