#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

// The note that follows the pointer while a tab is torn off the awning: a
// card in the group's colour with a title bar and four lines, turned a little
// clockwise. It floats above everything, on every desktop, and lets every
// click through. With a compositor it is translucent and casts a shadow;
// without one the window is cut to the turned card.
class TearOffGhost : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize ghostSize{180, 120};
    static constexpr double inset = 14;
    static constexpr double turnDegrees = 4;

    TearOffGhost(QColor color, bool compositor);

    // The card in the window's coordinates, before turning.
    static QRectF cardRect();
    // The title bar, then the four lines, in the same coordinates.
    static QList<QRectF> elementRects();
    // The turned card's outline in window coordinates.
    static QPainterPath turnedCard();

    // Centres the window on the pointer.
    void moveCentredOn(QPointF global);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    bool m_compositor;
};
