#include "EdgeResizeOverlay.h"

#include "EdgeGripPainter.h"
#include "MirelNotes/Ui/NotificationCenter.h"
#include "MirelNotes/Ui/Notifications.h"

#include <QEvent>
#include <QMouseEvent>

namespace {

Qt::CursorShape cursorFor(ShadeGeometry::Edge edge)
{
    switch (edge) {
    case ShadeGeometry::Edge::left:
    case ShadeGeometry::Edge::right:
        return Qt::SizeHorCursor;
    case ShadeGeometry::Edge::bottom:
        return Qt::SizeVerCursor;
    case ShadeGeometry::Edge::bottomLeft:
        return Qt::SizeBDiagCursor;
    case ShadeGeometry::Edge::bottomRight:
        return Qt::SizeFDiagCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace

EdgeResizeOverlay::EdgeResizeOverlay(QWidget& host, EdgeDragTarget target, bool developerHighlight)
    : QWidget(&host)
    , m_host(host)
    , m_target(std::move(target))
    , m_painter(new EdgeGripPainter(developerHighlight, &host))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    host.installEventFilter(this);
    fitHost();
    raiseAboveContent();
}

EdgeResizeOverlay::~EdgeResizeOverlay()
{
    delete m_painter;
}

void EdgeResizeOverlay::setActive(bool active)
{
    setVisible(active);
    if (m_painter)
        m_painter->setVisible(active);
}

void EdgeResizeOverlay::raiseAboveContent()
{
    raise();
    if (m_painter)
        m_painter->raise();
}

bool EdgeResizeOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_host && event->type() == QEvent::Resize)
        fitHost();
    return false;
}

void EdgeResizeOverlay::fitHost()
{
    const QRect area(QPoint(0, 0), m_host.size());
    setGeometry(area);
    setMask(ShadeGeometry::hitRegion(area.size()));
    if (m_painter)
        m_painter->setGeometry(area);
}

void EdgeResizeOverlay::hover(std::optional<ShadeGeometry::Edge> edge)
{
    if (edge)
        setCursor(cursorFor(*edge));
    else
        unsetCursor();
    if (m_painter)
        m_painter->setHovered(edge);
}

void EdgeResizeOverlay::mousePressEvent(QMouseEvent* event)
{
    const std::optional<ShadeGeometry::Edge> edge = ShadeGeometry::edgeAt(event->position(), size());
    if (event->button() != Qt::LeftButton || !edge || isDragging()) {
        event->ignore();
        return;
    }
    m_edge = edge;
    m_startFrame = m_target.frame();
    m_topLine = m_target.topLine();
    m_startPointer = event->globalPosition();
    if (m_painter)
        m_painter->setActive(edge);
}

void EdgeResizeOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (isDragging() && !event->buttons().testFlag(Qt::LeftButton))
        endDrag(); // the release went elsewhere (a grab of another client): the drag is over
    if (!isDragging()) {
        hover(ShadeGeometry::edgeAt(event->position(), size()));
        return;
    }
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const QPointF travel = event->globalPosition() - m_startPointer;
    m_target.setFrame(ShadeGeometry::edgeDragFrame(*m_edge, m_startFrame, travel, shift, m_topLine));
}

void EdgeResizeOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    // Wherever the pointer is: the press's implicit grab brings the release here.
    if (event->button() == Qt::LeftButton)
        endDrag();
}

void EdgeResizeOverlay::leaveEvent(QEvent*)
{
    if (!isDragging())
        hover(std::nullopt);
}

void EdgeResizeOverlay::hideEvent(QHideEvent*)
{
    // Hidden mid-drag (window mode, a closing shade): the grab is gone too.
    endDrag();
    hover(std::nullopt);
}

void EdgeResizeOverlay::endDrag()
{
    if (!isDragging())
        return;
    m_edge.reset();
    if (m_painter)
        m_painter->setActive(std::nullopt);
    NotificationCenter::defaultCenter().post(Notifications::shadeEdgeResizeEnded);
}
