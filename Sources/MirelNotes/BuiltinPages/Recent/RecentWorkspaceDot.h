#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QVariantAnimation>

// One workspace's dot in the recent-notes filter bar: the workspace's colour,
// faded while other workspaces are chosen, with a ring while it is chosen.
// Changes of state fade over 0.12 s.
class RecentWorkspaceDot : public QAbstractButton {
    Q_OBJECT

public:
    RecentWorkspaceDot(int group, const QColor& color, QWidget* parent = nullptr);

    const QColor& color() const { return m_color; }

    int group() const { return m_group; }
    void setState(bool chosen, bool dimmed);
    bool isChosen() const { return m_chosen; }
    // The circle's opacity the fade heads for.
    qreal targetOpacity() const { return m_dimmed ? 0.25 : 1.0; }

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_group;
    QColor m_color;
    bool m_chosen = false;
    bool m_dimmed = false;
    qreal m_opacity = 1.0;
    qreal m_ring = 0.0;
    QVariantAnimation m_fade;
};
