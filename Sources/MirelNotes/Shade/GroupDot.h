#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <optional>

// One tab group's dot in the toolbar: 12 px and opaque for the active group,
// else 8 px and faint, brightening and growing by a fifth under the pointer;
// both changes ease over 0.15 s. A click asks to switch to the group; a press
// moved past the drag distance asks to start dragging it.
class GroupDot : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 16;

    explicit GroupDot(QWidget* parent = nullptr);

    // Restyled in place as groups move: a dot is never rebuilt while dragged.
    // The colour index is the workspace's own, which moves with it.
    void setGroup(qint64 index, qint64 colorIndex, const QString& name, bool active, bool dragged);
    qint64 index() const { return m_index; }
    bool isActive() const { return m_active; }
    bool isHovering() const { return m_hovering; }
    bool isDragged() const { return m_dragged; }
    // What is drawn now: the diameter, opacity and colour of the circle.
    double diameter() const;
    double opacity() const;
    QColor color() const;

signals:
    void clicked(qint64 index);
    void dragStarted(qint64 index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void animate(QVariantAnimation& animation, double from, bool on);

    qint64 m_index = 0;
    qint64 m_colorIndex = 0;
    bool m_active = false;
    bool m_hovering = false;
    bool m_dragged = false;
    bool m_styled = false; // the first look is taken at once, not eased into
    std::optional<QPoint> m_pressAt;
    double m_activeAmount = 0; // 0 inactive … 1 active
    double m_hoverAmount = 0;  // 0 resting … 1 hovered
    QVariantAnimation m_activeMix;
    QVariantAnimation m_hoverMix;
};
