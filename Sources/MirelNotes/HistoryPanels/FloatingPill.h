#pragma once

#include "MirelNotes/HistoryPanels/DiffNavPill.h"

#include <QWidget>

class QGraphicsOpacityEffect;
class QParallelAnimationGroup;
class QPropertyAnimation;

// Holds a pill over the top or bottom edge of a list or preview and lets it
// come and go with a 0.18 s move from that edge and a fade (an opacity effect
// on this holder; the pill draws its own shadow).
class FloatingPill : public QWidget {
    Q_OBJECT

public:
    enum class Edge { top, bottom };

    FloatingPill(Edge edge, DiffNavPill::Look look, QWidget* parent);

    DiffNavPill& pill() const { return *m_pill; }
    bool isPresent() const { return m_present; }
    // Comes or goes; the move runs only when the state changes.
    void setPresent(bool present);
    // The area of the parent the pill floats over: centred across it, 6 px
    // inside the edge.
    void placeIn(const QRect& area);

    static constexpr int animationMs = 180;

private:
    QPoint restingPos() const;
    QPoint awayPos() const;
    void fitToPill();

    Edge m_edge;
    DiffNavPill* m_pill;
    QGraphicsOpacityEffect* m_fade;
    QParallelAnimationGroup* m_animation;
    QPropertyAnimation* m_move;
    QPropertyAnimation* m_opacity;
    QRect m_area;
    bool m_present = false;
};
