/*
 * Draws a coloured dot that can be dragged and that receives dropped text. It carries out neither
 * action itself: it turns mouse and drag events into signals that carry its position, and the
 * receiver acts on them.
 */
#include "WorkspaceDot.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace {

constexpr double hiddenDotOpacity = 0.25;

// A drop is always taken as a copy: to another X11 program a move means
// "delete your text", and the dots only ever read the text.
void acceptAsCopy(QDropEvent& event)
{
    // Without text the event is refused, and the callers then emit nothing.
    if (!event.mimeData()->hasText()) {
        event.ignore();
        return;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
}

} // namespace

WorkspaceDot::WorkspaceDot(qint64 position, QWidget* parent)
    : QWidget(parent)
    , m_position(position)
{
    setFixedSize(diameter, diameter);
    setAcceptDrops(true);
    setCursor(Qt::OpenHandCursor);
}

void WorkspaceDot::setLook(const QColor& color, bool visible)
{
    m_color = color;
    m_opacity = visible ? 1 : hiddenDotOpacity;
    update();
}

void WorkspaceDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}

void WorkspaceDot::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPoint = event->position().toPoint();
}

void WorkspaceDot::mouseMoveEvent(QMouseEvent* event)
{
    // A release does not clear the press point, so the held button is checked as well.
    if (!m_pressPoint || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - *m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the signal, so one press asks for one drag at most.
    m_pressPoint.reset();
    emit dragRequested(m_position);
}

void WorkspaceDot::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends moves and the drop only after an accepted enter.
    acceptAsCopy(*event);
    if (event->isAccepted())
        emit textEntered(m_position, event->mimeData()->text());
}

void WorkspaceDot::dragMoveEvent(QDragMoveEvent* event)
{
    acceptAsCopy(*event);
}

void WorkspaceDot::dropEvent(QDropEvent* event)
{
    acceptAsCopy(*event);
    if (event->isAccepted())
        emit textDropped(m_position, event->mimeData()->text());
}
