/*
 * Paints the torn-off card into a small window of fixed size. The geometry functions are static
 * and share the window's coordinates: cardRect() and elementRects() give the upright shapes, and
 * turn() rotates them about the window's centre. The compositor flag chooses once, in the
 * constructor, between a translucent window and a masked one, and paintEvent() follows the same
 * choice.
 */
#include "TearOffGhost.h"

#include "ChromeShadow.h"

#include <QPainter>
#include <QTransform>

namespace {

constexpr double cardRadius = 4;
constexpr double cardOpacity = 0.9;
constexpr double inkOpacity = 0.22;
constexpr double textIndent = 10;

struct Element {
    double offset; // from the card's top to the element's far edge
    double widthShare;
    double widthLess;
    double height;
};

constexpr Element elements[] = {
    {20, 0.52, 0, 4}, {36, 0.82, 10, 2.5}, {48, 0.68, 10, 2.5}, {60, 0.76, 10, 2.5}, {72, 0.55, 10, 2.5},
};

QTransform turn()
{
    const QPointF centre(TearOffGhost::ghostSize.width() / 2.0, TearOffGhost::ghostSize.height() / 2.0);
    // Qt applies the last call first: the centre moves to the origin, the turn happens there, and
    // the centre moves back.
    return QTransform().translate(centre.x(), centre.y()).rotate(TearOffGhost::turnDegrees).translate(-centre.x(), -centre.y());
}

} // namespace

TearOffGhost::TearOffGhost(QColor color, bool compositor)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                           | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus)
    , m_color(color)
    , m_compositor(compositor)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle(QStringLiteral("Mirel Notes Tear-off"));
    setFixedSize(ghostSize);
    // Without translucency the area around the card would be opaque, so the mask cuts it off.
    if (compositor)
        setAttribute(Qt::WA_TranslucentBackground);
    else
        setMask(QRegion(turnedCard().toFillPolygon().toPolygon()));
}

QRectF TearOffGhost::cardRect()
{
    // Leaves a card of 152 × 92. Turned by 4 degrees it reaches about 79 pixels sideways and 51 up
    // and down from the centre, inside the window's 90 and 60.
    return QRectF(QPointF(0, 0), QSizeF(ghostSize)).adjusted(inset, inset, -inset, -inset);
}

QList<QRectF> TearOffGhost::elementRects()
{
    const QRectF card = cardRect();
    QList<QRectF> rects;
    for (const Element& element : elements) {
        // The title bar is 152 * 0.52 - 0 = 79.04 wide, and its top lies at 14 + 20 - 4 = 30.
        const double width = card.width() * element.widthShare - element.widthLess;
        rects.append(QRectF(card.left() + textIndent, card.top() + element.offset - element.height, width,
                            element.height));
    }
    return rects;
}

QPainterPath TearOffGhost::turnedCard()
{
    QPainterPath card;
    card.addRoundedRect(cardRect(), cardRadius, cardRadius);
    return turn().map(card);
}

void TearOffGhost::moveCentredOn(QPointF global)
{
    // A pointer at (500, 300) puts the window's corner at (410, 240).
    move((global - QPointF(ghostSize.width() / 2.0, ghostSize.height() / 2.0)).toPoint());
}

void TearOffGhost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_compositor) {
        ChromeShadow::clear(painter, rect());
        ChromeShadow::paint(painter, turnedCard(), {0, 4}, 12, 0.35);
    }
    QColor card = m_color;
    card.setAlphaF(cardOpacity);
    painter.fillPath(turnedCard(), card);
    // Set only now because turnedCard() is already rotated; the elements are upright and still
    // need the turn.
    painter.setTransform(turn());
    for (const QRectF& element : elementRects())
        painter.fillRect(element, QColor::fromRgbF(0, 0, 0, inkOpacity));
}
